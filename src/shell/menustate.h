#pragma once

#include "menuscreen.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The main view's state: which screen is shown and whether the side menu is open, with the
// operations of the menu button, the dimming layer, the menu's rows and the calendar's avatar.
// A new state starts with the menu closed on the calendar.
//   MenuState { id: menu }
//   MenuButton { onClicked: menu.toggleMenu() }
class MenuState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showingMenu READ showingMenu WRITE setShowingMenu NOTIFY showingMenuChanged)
    Q_PROPERTY(MenuScreens::MenuScreen activeScreen READ activeScreen WRITE setActiveScreen NOTIFY activeScreenChanged)
    // The widest the active screen is drawn, centred in the window; 0 means the whole window.
    Q_PROPERTY(double maximumScreenWidth READ maximumScreenWidth NOTIFY activeScreenChanged)
    // The menu's rows as {title, symbol, screen} maps.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    // The key that opens and closes the menu like the menu button.
    Q_PROPERTY(QString shortcut READ shortcut CONSTANT)

public:
    static constexpr double boundedScreenWidth = 760;

    explicit MenuState(QObject *parent = nullptr);

    bool showingMenu() const { return m_showingMenu; }
    void setShowingMenu(bool showing);
    MenuScreen activeScreen() const { return m_activeScreen; }
    void setActiveScreen(MenuScreen screen);
    double maximumScreenWidth() const;
    static QVariantList entries();
    static QString shortcut() { return QStringLiteral("F9"); }

    // A screen's menu button and the keyboard shortcut.
    Q_INVOKABLE void toggleMenu();
    // The dimming layer and Escape.
    Q_INVOKABLE void closeMenu();
    // A menu row: shows its screen (the shown one stays as it is) and closes the menu.
    Q_INVOKABLE void choose(MenuScreens::MenuScreen screen);
    // The avatar of the calendar screen: the profile, leaving the menu as it is.
    Q_INVOKABLE void showProfile();

signals:
    void showingMenuChanged();
    void activeScreenChanged();

private:
    bool m_showingMenu = false;
    MenuScreen m_activeScreen = MenuScreen::Calendar;
};
