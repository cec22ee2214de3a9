/*
 * Exercises the desktop-facing parts of the application: command-line parsing into a
 * LaunchRequest, window placement and state handling in WindowGeometry, saving geometry through
 * Preferences, and how WindowRequests routes a clicked reminder. Each data-driven check pairs a
 * *_data method that fills QTest columns with a test of the same name, which fetches them row by
 * row. Preferences sit on an in-memory backend, so no test reads or writes real stored settings.
 * The window tests create real QWindow objects and read the window's screen, so they need a
 * platform that provides one.
 */
#include "commandline.h"
#include "eventstore.h"
#include "memorypreferencebackend.h"
#include "notificationcenter.h"
#include "notificationscheduler.h"
#include "preferences.h"
#include "windowgeometry.h"
#include "windowrequests.h"

#include <QScreen>
#include <QSignalSpy>
#include <QDir>
#include <QTest>
#include <QWindow>

using Action = LaunchRequest::Action;

class TestDesktopIntegration : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data()
    {
        // Every row supplies the argument list without the program name, the action expected, and
        // the day expected, which stays an invalid QDate unless a date was given.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QDate>("day");
        QTest::newRow("nothing") << QStringList{} << Action::Run << QDate();
        QTest::newRow("a date") << QStringList{QStringLiteral("2026-03-14")} << Action::Run << QDate(2026, 3, 14);
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << Action::ShowHelp << QDate();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << Action::ShowVersion << QDate();
        QTest::newRow("not a date") << QStringList{QStringLiteral("tomorrow")} << Action::Fail << QDate();
        // This is well-formed as text but names a day February does not have, so it must fail
        // rather than roll over into March.
        QTest::newRow("no such day") << QStringList{QStringLiteral("2026-02-30")} << Action::Fail << QDate();
        QTest::newRow("two dates") << QStringList{QStringLiteral("2026-03-14"), QStringLiteral("2026-03-15")}
                                   << Action::Fail << QDate();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << Action::Fail << QDate();
        // A non-date argument ending in .ics is taken as a file to open, so the action is Run and
        // no day is set.
        QTest::newRow("a calendar file") << QStringList{QStringLiteral("invite.ics")} << Action::Run << QDate();
        // The helper splits on single spaces, so no argument built with it can contain a space.
        const auto args = [](const char *line) { return QString::fromLatin1(line).split(u' '); };
        QTest::newRow("export") << args("--export all.ics") << Action::Export << QDate();
        QTest::newRow("export a range") << args("--export a.ics --from 2026-03-01 --to 2026-03-31 --calendar Google")
                                        << Action::Export << QDate();
        QTest::newRow("import") << args("--import in.ics") << Action::Import << QDate();
        // Import accepts the calendar name given here in lower case, while "Work" in the next row
        // is rejected, so import allows only this one target calendar.
        QTest::newRow("import into Local") << args("--import in.ics --calendar local") << Action::Import << QDate();
        QTest::newRow("import elsewhere") << args("--import in.ics --calendar Work") << Action::Fail << QDate();
        // The range options are valid only together with --export, and later rows also reject them
        // with --import, when --to ends before --from, or when a value is not an ISO day.
        QTest::newRow("range without export") << args("--from 2026-03-01") << Action::Fail << QDate();
        QTest::newRow("not a day") << args("--export a.ics --from March") << Action::Fail << QDate();
        QTest::newRow("ends before it starts") << args("--export a.ics --from 2026-03-02 --to 2026-03-01")
                                               << Action::Fail << QDate();
        QTest::newRow("import with a range") << args("--import in.ics --to 2026-03-01") << Action::Fail << QDate();
        QTest::newRow("both") << args("--import in.ics --export out.ics") << Action::Fail << QDate();
        QTest::newRow("export and a date") << args("--export out.ics 2026-03-01") << Action::Fail << QDate();
    }

    void fileCommandsCarryTheirValues()
    {
        // The first element is the program name, which the parser skips just as it would skip
        // argv[0].
        const LaunchRequest request = parseCommandLine(
                QString::fromLatin1("dayloom --export out.ics --from 2026-03-01 --to 2026-03-31 --calendar Google")
                        .split(u' '));
        // A relative file name is resolved against the current working directory, so "out.ics"
        // becomes an absolute path.
        QCOMPARE(request.file, QDir::current().absoluteFilePath(QStringLiteral("out.ics")));
        QCOMPARE(request.from, QDate(2026, 3, 1));
        QCOMPARE(request.to, QDate(2026, 3, 31));
        QCOMPARE(request.calendar, QStringLiteral("Google"));
        const LaunchRequest opened = parseCommandLine({QStringLiteral("dayloom"), QStringLiteral("file:///tmp/invite.ics")});
        QCOMPARE(opened.file, QStringLiteral("/tmp/invite.ics"));
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QDate, day);
        // The program name is prepended here so that the data rows can list only the real
        // arguments.
        const LaunchRequest request = parseCommandLine(QStringList{QStringLiteral("dayloom")} + arguments);
        QCOMPARE(request.action, action);
        QCOMPARE(request.day, day);
        // Outcomes that end without opening a window must carry text for the user; Run, Export and
        // Import are not checked here.
        if (action == Action::Fail || action == Action::ShowHelp || action == Action::ShowVersion)
            QVERIFY(!request.output.isEmpty());
        if (action == Action::ShowHelp)
            QVERIFY2(request.output.startsWith(u"Usage: dayloom [options] [date|file]"_qs), qPrintable(request.output));
    }

    void startupTimingOptionsGoWithADate()
    {
        // With no options, both timing flags default to off.
        const LaunchRequest plain = parseCommandLine({QStringLiteral("dayloom")});
        QVERIFY(!plain.startupTiming && !plain.quitAfterStartup);
        // Both timing flags may come before a date and still yield a Run request for that day.
        const LaunchRequest timed = parseCommandLine({QStringLiteral("dayloom"), QStringLiteral("--startup-timing"),
                                                      QStringLiteral("--quit-after-startup"), QStringLiteral("2026-03-14")});
        QCOMPARE(timed.action, LaunchRequest::Action::Run);
        QVERIFY(timed.startupTiming && timed.quitAfterStartup);
        QCOMPARE(timed.day, QDate(2026, 3, 14));
    }

    void placementOnTheScreensOfNow_data()
    {
        using Screen = WindowGeometry::Screen;
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QList<Screen>>("screens");
        QTest::addColumn<QRect>("expected");
        // Two screens side by side: the second starts at x 1920, where the first ends, and is 50
        // pixels shorter.
        const Screen left{QStringLiteral("DP-1"), QRect(0, 0, 1920, 1050)};
        const Screen right{QStringLiteral("HDMI-1"), QRect(1920, 0, 1280, 1000)};
        QTest::newRow("fits where it was") << QRect(100, 80, 1200, 800) << left.name << QList{left, right}
                                           << QRect(100, 80, 1200, 800);
        QTest::newRow("on the second screen") << QRect(2000, 50, 1000, 700) << right.name << QList{left, right}
                                              << QRect(2000, 50, 1000, 700);
        // With the right screen gone, x is pulled back so the right edge meets the left screen's
        // edge: 1920 - 1000 = 920, while y 50 already fits and stays.
        QTest::newRow("its screen is gone") << QRect(2000, 50, 1000, 700) << right.name << QList{left}
                                            << QRect(920, 50, 1000, 700);
        // The screen name matches nothing and the rectangle lies far outside, so it is clamped
        // onto the only screen: x rises from -5000 to 0 and y falls to 1050 - 700 = 350.
        QTest::newRow("far off every screen") << QRect(-5000, 9000, 1000, 700) << QStringLiteral("gone")
                                              << QList{left} << QRect(0, 350, 1000, 700);
        // A size larger than the screen shrinks to the screen's full 1920 x 1050 area.
        QTest::newRow("larger than the screen") << QRect(0, 0, 3000, 2000) << left.name << QList{left}
                                                << QRect(0, 0, 1920, 1050);
        // A size below the minimum passed to placement grows to 900 x 640 while its position
        // stays.
        QTest::newRow("smaller than the minimum") << QRect(10, 10, 300, 200) << left.name << QList{left}
                                                  << QRect(10, 10, 900, 640);
    }

    void placementOnTheScreensOfNow()
    {
        QFETCH(QRect, saved);
        QFETCH(QString, screenName);
        QFETCH(QList<WindowGeometry::Screen>, screens);
        QFETCH(QRect, expected);
        // The saved geometry is built with false as its second field, and 900 x 640 is the minimum
        // size applied to every row.
        QCOMPARE(WindowGeometry::placement({saved, false, screenName}, screens, QSize(900, 640)), expected);
    }

    // A later launch or a clicked reminder brings the window forward as it was: maximised or full
    // screen stays so, and only a minimised window changes.
    void bringingToFrontKeepsMaximisedAndFullScreen_data()
    {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<Qt::WindowStates>("after");
        QTest::newRow("normal") << Qt::WindowStates() << Qt::WindowStates();
        QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen) << Qt::WindowStates(Qt::WindowFullScreen);
        QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized) << Qt::WindowStates();
        QTest::newRow("minimised from maximised") << (Qt::WindowMinimized | Qt::WindowMaximized)
                                                  << Qt::WindowStates(Qt::WindowMaximized);
    }

    void bringingToFrontKeepsMaximisedAndFullScreen()
    {
        QFETCH(Qt::WindowStates, before);
        QFETCH(Qt::WindowStates, after);
        QCOMPARE(WindowGeometry::frontStates(before), after);
        // Rows that start minimised are checked only through frontStates, not on a real window.
        if (before.testFlag(Qt::WindowMinimized))
            return;
        QWindow window;
        window.setMinimumSize(QSize(900, 640));
        // The states are set before the window is shown, so it first appears in the state under
        // test.
        window.setWindowStates(before);
        window.setVisible(true);
        // QTRY_COMPARE polls until the state matches or it times out, since the windowing system
        // may apply the change after setVisible returns.
        QTRY_COMPARE(window.windowStates(), before);
        WindowGeometry::bringToFront(window);
        QCOMPARE(window.windowStates(), after);
        QVERIFY(window.isVisible());
    }

    void storedGeometryReadsBackAndBadValuesAreIgnored()
    {
        Preferences preferences(std::make_unique<MemoryPreferenceBackend>());
        // A negative x and the true second field check that an off-origin position and that flag
        // both survive a round trip.
        const SavedWindowGeometry geometry{QRect(-20, 30, 1400, 900), true, QStringLiteral("eDP-1")};
        WindowGeometry::save(preferences, geometry);
        QCOMPARE(WindowGeometry::load(preferences), geometry);
        // A list that is too short and has a non-numeric field must make load return nothing
        // rather than a partial geometry.
        preferences.setStringList(WindowGeometry::preferenceKey, {QStringLiteral("1"), QStringLiteral("x")});
        QVERIFY(!WindowGeometry::load(preferences));
        // A list of full length is still rejected when one number is negative and the last field,
        // which the saved geometry fills with a screen name, is empty.
        preferences.setStringList(WindowGeometry::preferenceKey,
                                  {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("10"),
                                   QStringLiteral("normal"), QString()});
        QVERIFY(!WindowGeometry::load(preferences));
    }

    // Nothing remembered: the default size fits the screen it opens on.
    void theFirstWindowFitsASmallScreen()
    {
        Preferences preferences(std::make_unique<MemoryPreferenceBackend>());
        QWindow window;
        // The window starts far larger than any ordinary screen, so a pass shows restoreAndTrack
        // shrank it with nothing saved.
        window.resize(5000, 4000);
        WindowGeometry::restoreAndTrack(window, preferences);
        const QSize available = window.screen()->availableGeometry().size();
        QVERIFY2(window.width() <= available.width() && window.height() <= available.height(),
                 qPrintable(QStringLiteral("%1x%2 on a screen of %3x%4")
                                .arg(window.width()).arg(window.height()).arg(available.width()).arg(available.height())));
    }

    // A clicked reminder opens its event while the event exists, and its day once it is gone.
    void aClickedReminderShowsItsEventOrItsDay()
    {
        // A fixed time zone and locale keep the test's midnight boundary the same on every
        // machine.
        const Calendar newYork(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));
        Preferences preferences(std::make_unique<MemoryPreferenceBackend>());
        EventStore store(preferences);
        store.setCalendar(newYork);
        CalendarEvent lecture;
        lecture.id = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
        lecture.startTime = newYork.instantAt(QDate(2026, 3, 14), QTime(0, 10));
        lecture.endTime = lecture.startTime.addingSeconds(3600);
        // The event's date is the start of the New York day holding its start time, which is 14
        // March.
        lecture.date = newYork.startOfDay(lecture.startTime);
        store.setEvents({lecture});

        // Fired 30 minutes before a start ten minutes after midnight: the day before, by the clock.
        const NotificationRequest reminder{NotificationScheduler::prefix + lecture.id + QStringLiteral(".30"),
                                           QStringLiteral("Lecture"), QString(), true,
                                           lecture.startTime.addingSeconds(-30 * 60)};
        WindowRequests requests;
        // The spies record each emitted signal, and its arguments are read back below through
        // constFirst.
        QSignalSpy raised(&requests, &WindowRequests::raiseRequested);
        QSignalSpy eventRequested(&requests, &WindowRequests::eventRequested);
        QSignalSpy dayRequested(&requests, &WindowRequests::dayRequested);
        requests.showReminder(reminder, store, newYork);
        // While the event is stored, the reminder asks for the event by id rather than for a day.
        QCOMPARE(eventRequested.count(), 1);
        QCOMPARE(eventRequested.constFirst().constFirst().toString(), lecture.id);
        QCOMPARE(raised.count(), 1);

        // With the store emptied, the same reminder can no longer find its event and falls back to
        // a day.
        store.setEvents({});
        requests.showReminder(reminder, store, newYork);
        QCOMPARE(dayRequested.count(), 1);
        // The reminder fires at 23:40 on the 13th, yet the 14th is expected, so the day reported
        // is that of the event's start and not of the firing time.
        QCOMPARE(dayRequested.constFirst().constFirst().toDate(), QDate(2026, 3, 14));
        // The requested day is also kept as pending, so it can still be read after the signal has
        // been emitted.
        QCOMPARE(requests.pendingDay(), QDate(2026, 3, 14));

        // Another application's notification is not ours to show.
        requests.showReminder({QStringLiteral("other.thing"), {}, {}, true, {}}, store, newYork);
        // Three calls have now been made, so a count of two means one of the last two raised
        // nothing.
        QCOMPARE(raised.count(), 2);
    }
};

// QTEST_MAIN supplies main and runs every private slot of the class as a test.
QTEST_MAIN(TestDesktopIntegration)
#include "test_desktopintegration.moc"
