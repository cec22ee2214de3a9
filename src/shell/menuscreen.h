#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The screens of the main view, in the order of the side menu:
//   MenuScreen.Calendar, MenuScreen.Profile, MenuScreen.Settings in QML.
namespace MenuScreens {
Q_NAMESPACE
QML_NAMED_ELEMENT(MenuScreen)

enum class MenuScreen { Calendar, Profile, Settings };
Q_ENUM_NS(MenuScreen)

}

using MenuScreen = MenuScreens::MenuScreen;

// One row of the side menu: its title (English, translated when shown), its symbol and the screen
// it shows.
struct MenuEntry
{
    const char *title;
    QString symbol;
    MenuScreen screen;
};

// The menu's rows in display order, one per screen.
const QList<MenuEntry> &menuEntries();
