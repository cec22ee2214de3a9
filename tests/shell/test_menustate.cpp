/*
 * Tests MenuState by driving it with the same calls the controls make: toggling and closing the
 * menu, choosing a screen, and showing the profile. Each test builds a fresh state. Signal spies
 * check that a change signal fires only when its value really changes. The data-driven test runs
 * once per row, each row pairing the screen shown with the screen chosen.
 */
#include "menustate.h"

#include <QSignalSpy>
#include <QTest>

// The main view's states: which screen shows and whether the menu is open, and what each
// control announces.
class TestMenuState : public QObject
{
    Q_OBJECT

private slots:
    void startsClosedOnTheCalendar()
    {
        MenuState state;
        QVERIFY(!state.showingMenu());
        QCOMPARE(state.activeScreen(), MenuScreen::Calendar);
        // Zero on the calendar screen; the table below expects 760 on the profile and settings
        // screens.
        QCOMPARE(state.maximumScreenWidth(), 0.0);
    }

    void menuButtonTogglesAndCloseOnlyCloses()
    {
        MenuState state;
        QSignalSpy menu(&state, &MenuState::showingMenuChanged);
        // Closing a menu that is already closed emits nothing.
        state.closeMenu();
        QCOMPARE(menu.count(), 0);
        state.toggleMenu();
        QVERIFY(state.showingMenu());
        state.toggleMenu();
        QVERIFY(!state.showingMenu());
        state.toggleMenu();
        state.closeMenu();
        state.closeMenu();
        QVERIFY(!state.showingMenu());
        // Three toggles each changed the state, the first close changed it, and the second close
        // did not: 3 + 1 = 4.
        QCOMPARE(menu.count(), 4);
    }

    void choosingAScreenShowsItAndClosesTheMenu_data()
    {
        QTest::addColumn<MenuScreen>("shown");
        QTest::addColumn<MenuScreen>("chosen");
        QTest::addColumn<int>("screenChanges");
        QTest::addColumn<double>("maximumWidth");
        QTest::newRow("calendar to profile") << MenuScreen::Calendar << MenuScreen::Profile << 1 << 760.0;
        QTest::newRow("calendar to settings") << MenuScreen::Calendar << MenuScreen::Settings << 1 << 760.0;
        QTest::newRow("settings to calendar") << MenuScreen::Settings << MenuScreen::Calendar << 1 << 0.0;
        // Choosing the screen already shown emits no screen change, but the menu still closes.
        QTest::newRow("the shown one stays") << MenuScreen::Profile << MenuScreen::Profile << 0 << 760.0;
    }

    void choosingAScreenShowsItAndClosesTheMenu()
    {
        QFETCH(MenuScreen, shown);
        QFETCH(MenuScreen, chosen);
        QFETCH(int, screenChanges);
        QFETCH(double, maximumWidth);
        MenuState state;
        state.setActiveScreen(shown);
        // The menu is opened before the spies exist, so the single menu signal counted is the one
        // from closing it.
        state.toggleMenu();
        QSignalSpy screen(&state, &MenuState::activeScreenChanged);
        QSignalSpy menu(&state, &MenuState::showingMenuChanged);
        state.choose(chosen);
        QCOMPARE(state.activeScreen(), chosen);
        QVERIFY(!state.showingMenu());
        QCOMPARE(screen.count(), screenChanges);
        QCOMPARE(menu.count(), 1);
        QCOMPARE(state.maximumScreenWidth(), maximumWidth);
    }

    void theAvatarShowsTheProfileAndLeavesTheMenuAlone()
    {
        // Runs from both a closed and an open menu to show that showProfile never touches it.
        for (const bool open : {false, true}) {
            MenuState state;
            state.setShowingMenu(open);
            QSignalSpy menu(&state, &MenuState::showingMenuChanged);
            state.showProfile();
            QCOMPARE(state.activeScreen(), MenuScreen::Profile);
            QCOMPARE(state.showingMenu(), open);
            QCOMPARE(menu.count(), 0);
        }
    }

    void entriesNameTheirScreensInMenuOrder()
    {
        const QVariantList entries = MenuState::entries();
        QStringList titles;
        for (int i = 0; i < entries.size(); ++i) {
            const QVariantMap entry = entries.at(i).toMap();
            titles.append(entry.value(QStringLiteral("title")).toString());
            // Each entry's screen value equals its position, so the menu order follows the order
            // of the MenuScreen values.
            QCOMPARE(entry.value(QStringLiteral("screen")).toInt(), i);
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("Calendar"), QStringLiteral("Profile"), QStringLiteral("Settings")}));
    }
};

QTEST_GUILESS_MAIN(TestMenuState)
#include "test_menustate.moc"
