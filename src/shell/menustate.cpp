/*
 * Holds the side menu's open state and the active screen; each setter emits only on a real change.
 * entries builds the menu's rows for QML from a fixed table.
 */
#include "menustate.h"

#include <QVariantMap>

const QList<MenuEntry> &menuEntries()
{
    // Built once. The titles are only marked for translation under the MenuState context; entries
    // translates them with tr at call time.
    static const QList<MenuEntry> entries = {
        {QT_TRANSLATE_NOOP("MenuState", "Calendar"), QStringLiteral("calendar"), MenuScreen::Calendar},
        {QT_TRANSLATE_NOOP("MenuState", "Profile"), QStringLiteral("person.crop.circle"), MenuScreen::Profile},
        {QT_TRANSLATE_NOOP("MenuState", "Settings"), QStringLiteral("gearshape"), MenuScreen::Settings},
    };
    return entries;
}

MenuState::MenuState(QObject *parent) : QObject(parent) {}

void MenuState::setShowingMenu(bool showing)
{
    if (showing == m_showingMenu)
        return;
    m_showingMenu = showing;
    emit showingMenuChanged();
}

void MenuState::setActiveScreen(MenuScreen screen)
{
    if (screen == m_activeScreen)
        return;
    m_activeScreen = screen;
    emit activeScreenChanged();
}

double MenuState::maximumScreenWidth() const
{
    return m_activeScreen == MenuScreen::Calendar ? 0 : boundedScreenWidth;
}

QVariantList MenuState::entries()
{
    QVariantList list;
    for (const MenuEntry &entry : menuEntries()) {
        // The screen goes out as an int so QML can compare it with the MenuScreen enum values.
        list.append(QVariantMap{{QStringLiteral("title"), tr(entry.title)},
                                {QStringLiteral("symbol"), entry.symbol},
                                {QStringLiteral("screen"), int(entry.screen)}});
    }
    return list;
}

void MenuState::toggleMenu()
{
    setShowingMenu(!m_showingMenu);
}

void MenuState::closeMenu()
{
    setShowingMenu(false);
}

void MenuState::choose(MenuScreen screen)
{
    // Choosing from the menu also closes it, while showProfile leaves the menu as it is.
    setActiveScreen(screen);
    setShowingMenu(false);
}

void MenuState::showProfile()
{
    setActiveScreen(MenuScreen::Profile);
}
