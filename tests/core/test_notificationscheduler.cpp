/*
 * Tests NotificationScheduler, which turns calendar events into reminder requests on a
 * NotificationCenter. A fake center keeps requests in memory, counts list and remove calls, can
 * refuse given identifiers and "delivers" due requests by comparing against the shared FixedClock;
 * ManualPauseTimer captures the debounce callback so a test decides when the pause ends. Before
 * each test, init() sets up fresh preferences with no default reminder, a new fake center and a
 * New York calendar, and puts the clock at 2024-03-05 08:00. The rebuild() helper runs a one-off
 * scheduler's rebuild coroutine to completion, after which the tests read what the center holds.
 */
#include "clock.h"
#include "notificationscheduler.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"
#include "translations.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A notification center that keeps its requests in memory and records how it was used.
class FakeNotificationCenter final : public NotificationCenter
{
public:
    // Kept in insertion order; add() overwrites a same-identifier entry in place, so replacing a
    // request keeps its position.
    QList<NotificationRequest> pending;
    // Authorized by default so that most tests see requests added; the permission test overrides
    // it.
    NotificationAuthorization authorization = NotificationAuthorization::Authorized;
    // Identifiers listed here make add() report false and store nothing.
    QSet<QString> refused;
    QList<NotificationRequest> shown; // by deliverDueRequests()
    // Must be set before deliverDueRequests() runs; init() points it at the test's FixedClock.
    const Clock *clock = nullptr;
    int listCalls = 0;
    int removeCalls = 0;

    QCoro::Task<QList<NotificationRequest>> pendingRequests() override
    {
        ++listCalls;
        co_return std::as_const(pending); // a non-const lvalue would be moved out by QCoro 0.8
    }
    void removePendingRequests(const QStringList &identifiers) override
    {
        ++removeCalls;
        // Removes only exact identifier matches; any prefix logic lives in the scheduler, not
        // here.
        pending.removeIf([&](const NotificationRequest &r) { return identifiers.contains(r.identifier); });
    }
    QCoro::Task<bool> add(NotificationRequest request) override
    {
        if (refused.contains(request.identifier))
            co_return false;
        const auto same = std::find_if(pending.begin(), pending.end(),
                                       [&](const NotificationRequest &r) { return r.identifier == request.identifier; });
        if (same != pending.end())
            *same = request;
        else
            pending.append(request);
        co_return true;
    }
    // Moves each request whose fire time is not after now into shown, in pending order; a request
    // due exactly now counts as due.
    void deliverDueRequests() override
    {
        pending.removeIf([this](const NotificationRequest &r) {
            if (r.fireTime > clock->now())
                return false;
            shown.append(r);
            return true;
        });
    }
    QCoro::Task<NotificationAuthorization> authorizationStatus() override { co_return authorization; }
    QCoro::Task<bool> requestAuthorization() override { co_return true; }

    // Identifiers in pending order, so comparisons check both which requests remain and their
    // order.
    QStringList identifiers() const
    {
        QStringList ids;
        for (const NotificationRequest &request : pending)
            ids.append(request.identifier);
        return ids;
    }
};

// A pause that ends when the test says so.
class ManualPauseTimer final : public PauseTimer
{
public:
    // Counts start() calls; each reschedule restarting the pause adds one.
    int starts = 0;
    std::chrono::milliseconds lastPause{0};

    // A new start replaces any stored callback, so only the last one survives, as with a restarted
    // timer.
    void start(std::chrono::milliseconds pause, std::function<void()> elapsed) override
    {
        ++starts;
        lastPause = pause;
        m_elapsed = std::move(elapsed);
    }
    // The callback is taken out before it runs, so a start() made from inside it is kept and
    // isWaiting() is false after a plain elapse.
    void elapse() { std::exchange(m_elapsed, {})(); }
    bool isWaiting() const { return bool(m_elapsed); }

private:
    std::function<void()> m_elapsed;
};

// The zone name is passed to QTimeZone as a UTF-8 IANA id.
Calendar zoneCalendar(const QString &zone)
{
    return Calendar(QTimeZone(zone.toUtf8()), 1, QLocale(QLocale::English, QLocale::UnitedStates));
}

// Parses "yyyy-MM-dd HH:mm" and resolves it in the given calendar's zone, so the same string means
// different instants in different zones.
Instant at(const Calendar &calendar, const QString &wallClock)
{
    const QDateTime dt = QDateTime::fromString(wallClock, QStringLiteral("yyyy-MM-dd HH:mm"));
    return calendar.instantAt(dt.date(), dt.time());
}

QString eventId(int n)
{
    // Zero-pads n into the last 12 digits, e.g. 7 gives "00000000-0000-0000-0000-000000000007", so
    // ids are distinct and sort by n.
    return QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// One-hour event; an empty reminder list leaves the default-reminder preference in charge.
CalendarEvent makeEvent(int n, const Calendar &calendar, const QString &start, QList<int> reminders = {})
{
    CalendarEvent e;
    e.id = eventId(n);
    e.title = QStringLiteral("Event %1").arg(n);
    e.startTime = at(calendar, start);
    // End is exactly 3600 seconds after the start, whatever the wall clock does.
    e.endTime = e.startTime.addingSeconds(3600);
    e.date = calendar.startOfDay(e.startTime);
    e.reminderMinutes = std::move(reminders);
    return e;
}

// "fire wall clock | identifier | title | body" of each request, for readable comparisons.
QStringList describe(const QList<NotificationRequest> &requests, const Calendar &calendar)
{
    QStringList lines;
    for (const NotificationRequest &r : requests)
        lines.append(calendar.localDateTime(r.fireTime).toString(QStringLiteral("yyyy-MM-dd HH:mm")) + u" | "
                     + r.identifier + u" | " + r.title + u" | " + r.body);
    return lines;
}

}

class TestNotificationScheduler : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<FakeNotificationCenter> m_center;
    Calendar m_calendar = zoneCalendar(QStringLiteral("America/New_York"));
    // Starts at an empty Instant; init() sets the real time before any test uses it.
    FixedClock m_clock{Instant()};

    // The scheduler owns the timer, so the out-pointer stays valid only while the returned
    // scheduler lives.
    std::unique_ptr<NotificationScheduler> scheduler(ManualPauseTimer **timer = nullptr)
    {
        auto manual = std::make_unique<ManualPauseTimer>();
        if (timer)
            *timer = manual.get();
        return std::make_unique<NotificationScheduler>(*m_center, *m_preferences, m_clock, m_calendar,
                                                       std::move(manual));
    }

    // Waits for the rebuild coroutine, then drops the scheduler; the results remain in the fake
    // center.
    void rebuild(const QList<CalendarEvent> &events)
    {
        auto s = scheduler();
        QCoro::waitFor(s->rebuild(events));
    }

private slots:
    // Installed once so texts like "1 hour" use the English plural forms the expectations quote.
    void initTestCase()
    {
        // English with its plural forms ("1 hour"), as the application shows it.
        Translations::install(*QCoreApplication::instance(), QStringLiteral("en"), {});
    }

    void init()
    {
        m_preferences = std::make_unique<Preferences>(
                std::make_unique<SqlitePreferenceBackend>(m_dir.filePath(QStringLiteral("prefs.sqlite"))));
        // Clears a default left by an earlier test in the shared preferences file.
        m_preferences->remove(NotificationScheduler::defaultReminderKey);
        m_center = std::make_unique<FakeNotificationCenter>();
        m_center->clock = &m_clock;
        m_calendar = zoneCalendar(QStringLiteral("America/New_York"));
        m_clock.set(at(m_calendar, QStringLiteral("2024-03-05 08:00")));
    }

    // Each row gives zone, current time, event start, all-day flag, own reminders, default
    // reminder, title and location, plus the expected "fire time | identifier | title | body"
    // lines.
    void remindersOfOneEvent_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("isAllDay");
        QTest::addColumn<QList<int>>("reminders");
        QTest::addColumn<int>("defaultReminder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("expected");

        const QString ny = QStringLiteral("America/New_York");
        const QString id = u"dayloom." + eventId(1);
        // Start 10:00 with a default of 15 gives a fire time of 09:45 and an identifier ending
        // ".15".
        QTest::newRow("default reminder") << ny << "2024-03-05 08:00" << "2024-03-05 10:00" << false << QList<int>{}
                                          << 15 << "Lecture" << ""
                                          << QStringList{u"2024-03-05 09:45 | " + id
                                                         + u".15 | Lecture | Starts at 10:00 AM - in 15 minutes"};
        // 1440 minutes before 10:00 on 6 March is 10:00 on 5 March, so it comes before the
        // 60-minute reminder at 09:00 on 6 March.
        QTest::newRow("own reminders win over the default, soonest first")
                << ny << "2024-03-05 08:00" << "2024-03-06 10:00" << false << QList<int>{60, 1440} << 15 << "Exam"
                << ""
                << QStringList{u"2024-03-05 10:00 | " + id + u".1440 | Exam | Starts at 10:00 AM - in 1440 minutes",
                               u"2024-03-06 09:00 | " + id + u".60 | Exam | Starts at 10:00 AM - in 1 hour"};
        // Now is 10:30 on 5 March, so the 1440 reminder due at 10:00 that day is dropped; a
        // default of 0 adds nothing.
        QTest::newRow("a reminder already past is left out")
                << ny << "2024-03-05 10:30" << "2024-03-06 10:00" << false << QList<int>{60, 1440} << 0 << "Exam"
                << "" << QStringList{u"2024-03-06 09:00 | " + id + u".60 | Exam | Starts at 10:00 AM - in 1 hour"};
        // The fire time equals now (09:45), and it is excluded, so a reminder must be strictly in
        // the future.
        QTest::newRow("a reminder due now is not ahead")
                << ny << "2024-03-05 09:45" << "2024-03-05 10:00" << false << QList<int>{15} << 0 << "Exam" << ""
                << QStringList{};
        // All-day reminders count back from 09:00 local: 180 minutes gives 06:00 and 15 gives
        // 08:45, and the location is appended to the body.
        QTest::newRow("all-day events are announced from 09:00, with the location")
                << ny << "2024-03-05 08:00" << "2024-03-06 00:00" << true << QList<int>{15, 180} << 0 << "Trip"
                << "Room 4"
                << QStringList{u"2024-03-06 06:00 | " + id + u".180 | Trip | All day - in 3 hours - Room 4",
                               u"2024-03-06 08:45 | " + id + u".15 | Trip | All day - in 15 minutes - Room 4"};
        // 09:00 minus 300 minutes reads 04:00 even though the 02:00 hour was skipped that night,
        // as both times are after the change.
        QTest::newRow("all-day on the day the clocks go forward")
                << ny << "2024-03-09 08:00" << "2024-03-10 00:00" << true << QList<int>{300} << 0 << "Fair" << ""
                << QStringList{u"2024-03-10 04:00 | " + id + u".300 | Fair | All day - in 5 hours"};
        // In 1979 Athens moved its clocks from 09:00 straight to 10:00.
        QTest::newRow("all-day on a day without 09:00")
                << QStringLiteral("Europe/Athens") << "1979-03-31 12:00" << "1979-04-01 00:00" << true
                << QList<int>{45} << 0 << "Easter" << ""
                << QStringList{u"1979-04-01 08:15 | " + id + u".45 | Easter | All day - in 45 minutes"};
        // An empty title is shown as "Event".
        QTest::newRow("empty title") << ny << "2024-03-05 08:00" << "2024-03-05 10:00" << false << QList<int>{30}
                                     << 0 << "" << "Lab"
                                     << QStringList{u"2024-03-05 09:30 | " + id
                                                    + u".30 | Event | Starts at 10:00 AM - in 30 minutes - Lab"};
        QTest::newRow("no reminders and no default") << ny << "2024-03-05 08:00" << "2024-03-05 10:00" << false
                                                     << QList<int>{} << 0 << "Exam" << "" << QStringList{};
        // A negative default adds nothing, the same as a default of 0.
        QTest::newRow("a negative default is no default") << ny << "2024-03-05 08:00" << "2024-03-05 10:00" << false
                                                          << QList<int>{} << -15 << "Exam" << "" << QStringList{};
    }

    void remindersOfOneEvent()
    {
        QFETCH(QString, zone);
        QFETCH(QString, now);
        QFETCH(QString, start);
        QFETCH(bool, isAllDay);
        QFETCH(QList<int>, reminders);
        QFETCH(int, defaultReminder);
        QFETCH(QString, title);
        QFETCH(QString, location);
        QFETCH(QStringList, expected);

        m_calendar = zoneCalendar(zone);
        m_clock.set(at(m_calendar, now));
        // Written per row because both the zero and the negative default rows depend on it.
        m_preferences->setInteger(NotificationScheduler::defaultReminderKey, defaultReminder);
        CalendarEvent e = makeEvent(1, m_calendar, start, reminders);
        e.isAllDay = isAllDay;
        e.title = title;
        e.location = location;

        rebuild({e});

        QCOMPARE(describe(m_center->pending, m_calendar), expected);
        // Every request created by the scheduler asks for the default sound.
        for (const NotificationRequest &request : std::as_const(m_center->pending))
            QVERIFY(request.playsDefaultSound);
    }

    // 60 is the cap here: of 100 one-hour-apart events, only the reminders for the 60 earliest
    // starts are added.
    void onlyTheSixtySoonestAreAdded()
    {
        QList<CalendarEvent> events;
        // Start times in a scrambled order, one hour apart.
        for (int i = 0; i < 100; ++i) {
            // 37 and 100 share no factor, so i*37 % 100 hits each hour from 0 to 99 exactly once
            // in a scrambled order (i=1 gives 37, i=3 gives 11).
            const int hour = (i * 37) % 100;
            CalendarEvent e = makeEvent(i, m_calendar, QStringLiteral("2024-03-06 00:00"), {15});
            e.startTime = e.startTime.addingSeconds(hour * 3600.0);
            events.append(e);
        }
        rebuild(events);

        QCOMPARE(m_center->pending.size(), 60);
        const Instant firstStart = at(m_calendar, QStringLiteral("2024-03-06 00:00"));
        for (int k = 0; k < 60; ++k)
            QCOMPARE(m_center->pending[k].fireTime, firstStart.addingSeconds(k * 3600.0 - 15 * 60));
    }

    // The sort is stable: requests with the same fire time keep the order of the event list.
    void equalFireTimesKeepTheOrderOfTheList()
    {
        m_preferences->setInteger(NotificationScheduler::defaultReminderKey, 60);
        // All three fire at 09:45: events 1 and 3 through the default, event 2 through its own.
        const QList<CalendarEvent> events{makeEvent(1, m_calendar, QStringLiteral("2024-03-05 10:45")),
                                          makeEvent(2, m_calendar, QStringLiteral("2024-03-05 10:00"), {15}),
                                          makeEvent(3, m_calendar, QStringLiteral("2024-03-05 10:45"))};
        rebuild(events);

        const QString p = QStringLiteral("dayloom.");
        QCOMPARE(m_center->identifiers(), (QStringList{p + eventId(1) + u".60", p + eventId(2) + u".15",
                                                      p + eventId(3) + u".60"}));
    }

    // Only identifiers starting with the application's exact lowercase prefix and dot are removed,
    // including the bare prefix; others survive.
    void replacesOnlyTheApplicationsOwnRequests()
    {
        const auto request = [](const char *identifier) {
            return NotificationRequest{QString::fromLatin1(identifier), {}, {}, true, Instant::fromSeconds(1e9)};
        };
        m_center->pending = {request("dayloom.OLD.15"), request("other.app.1"), request("xdayloom.1"),
                            request("Dayloom.capitalised"), request("dayloom.")};

        rebuild({makeEvent(1, m_calendar, QStringLiteral("2024-03-05 10:00"), {15})});

        // All old requests of the application go in one remove call.
        QCOMPARE(m_center->removeCalls, 1);
        // The new request is appended after the surviving foreign ones.
        QCOMPARE(m_center->identifiers(), (QStringList{QStringLiteral("other.app.1"), QStringLiteral("xdayloom.1"),
                                                      QStringLiteral("Dayloom.capitalised"),
                                                      u"dayloom." + eventId(1) + u".15"}));
    }

    // Only Provisional and Authorized allow adding; the other two add nothing.
    void withoutPermissionOldRemindersGoAndNoneAreAdded_data()
    {
        QTest::addColumn<NotificationAuthorization>("authorization");
        QTest::addColumn<int>("added");
        QTest::newRow("not determined") << NotificationAuthorization::NotDetermined << 0;
        QTest::newRow("denied") << NotificationAuthorization::Denied << 0;
        QTest::newRow("provisional") << NotificationAuthorization::Provisional << 1;
        QTest::newRow("authorized") << NotificationAuthorization::Authorized << 1;
    }

    void withoutPermissionOldRemindersGoAndNoneAreAdded()
    {
        QFETCH(NotificationAuthorization, authorization);
        QFETCH(int, added);
        m_center->authorization = authorization;
        m_center->pending = {{QStringLiteral("dayloom.OLD.15"), {}, {}, true, Instant::fromSeconds(1e9)}};

        rebuild({makeEvent(1, m_calendar, QStringLiteral("2024-03-05 10:00"), {15})});

        QCOMPARE(m_center->pending.size(), added);
        // The old request of the application is removed whatever the authorization.
        QVERIFY(!m_center->identifiers().contains(QStringLiteral("dayloom.OLD.15")));
    }

    void aRefusedRequestIsSkipped()
    {
        m_center->refused = {u"dayloom." + eventId(1) + u".15"};
        rebuild({makeEvent(1, m_calendar, QStringLiteral("2024-03-05 10:00"), {15, 30})});
        // A refused add is skipped and the event's other reminder is still added.
        QCOMPARE(m_center->identifiers(), QStringList{u"dayloom." + eventId(1) + u".30"});
    }

    // Ten reschedules in a row each restart the 700 ms pause and nothing is listed until it
    // elapses.
    void aBurstOfSavesRebuildsOnceWithTheLastList()
    {
        ManualPauseTimer *timer = nullptr;
        auto s = scheduler(&timer);
        for (int n = 1; n <= 10; ++n)
            s->reschedule({makeEvent(n, m_calendar, QStringLiteral("2024-03-05 10:00"), {15})});

        QCOMPARE(timer->starts, 10);
        QCOMPARE(timer->lastPause, std::chrono::milliseconds(700));
        QCOMPARE(m_center->listCalls, 0);
        timer->elapse();
        // One rebuild after the pause, using only the last list passed, so only event 10's
        // reminder remains.
        QCOMPARE(m_center->listCalls, 1);
        QCOMPARE(m_center->identifiers(), QStringList{u"dayloom." + eventId(10) + u".15"});
    }

    // Built without a timer, so the scheduler uses its own; QTRY waits up to 2000 ms for the
    // single rebuild.
    void theDefaultTimerRebuildsOnceAfterThePause()
    {
        NotificationScheduler s(*m_center, *m_preferences, m_clock, m_calendar);
        for (int n = 1; n <= 10; ++n)
            s.reschedule({makeEvent(n, m_calendar, QStringLiteral("2024-03-05 10:00"), {15})});
        QCOMPARE(m_center->listCalls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_center->listCalls, 1, 2000);
        QCOMPARE(m_center->identifiers(), QStringList{u"dayloom." + eventId(10) + u".15"});
    }

    // Requests left from the last run that came due while the application was closed: shown
    // once, and only those that the current events still ask for, before the first rebuild.
    void lateRemindersAreCheckedAgainstTheCurrentListThenShownOnce()
    {
        const Calendar &c = m_calendar;
        m_clock.set(at(c, QStringLiteral("2024-03-05 08:00")));
        // Reminders fire at 07:45 (kept, moved), 07:30 (deleted) and 09:45 (ahead), so at 08:00
        // the first three are overdue.
        const CalendarEvent kept = makeEvent(1, c, QStringLiteral("2024-03-05 08:00"), {15});
        const CalendarEvent deleted = makeEvent(2, c, QStringLiteral("2024-03-05 07:45"), {15});
        const CalendarEvent moved = makeEvent(3, c, QStringLiteral("2024-03-05 08:00"), {15});
        const CalendarEvent ahead = makeEvent(4, c, QStringLiteral("2024-03-05 10:00"), {15});
        NotificationRequest other{QStringLiteral("other.app.1"), QStringLiteral("Theirs"), QString(), true,
                                  at(c, QStringLiteral("2024-03-05 07:00"))};
        {
            // What the last run registered.
            auto before = scheduler();
            m_clock.set(at(c, QStringLiteral("2024-03-05 06:00")));
            QCoro::waitFor(before->rebuild({kept, deleted, moved, ahead}));
            m_center->pending.append(other);
            // Back to 08:00, as if the application restarted after the reminders came due.
            m_clock.set(at(c, QStringLiteral("2024-03-05 08:00")));
        }
        // Same id with a new title: the late request is shown with the current title.
        CalendarEvent renamed = kept;
        renamed.title = QStringLiteral("Renamed");
        // Moved to 11:00, so its old 07:45 reminder no longer matches and is not shown; deleted is
        // absent from the list and is not shown either.
        CalendarEvent later = moved;
        later.startTime = at(c, QStringLiteral("2024-03-05 11:00"));
        const QList<CalendarEvent> now{renamed, later, ahead};

        ManualPauseTimer *timer = nullptr;
        auto s = scheduler(&timer);
        // Only starts the pause; the late delivery below happens before any rebuild.
        s->reschedule(now);
        QCoro::waitFor(s->deliverLateReminders(now));
        // The foreign request is shown as it was registered, with an empty body.
        QCOMPARE(describe(m_center->shown, c),
                 (QStringList{u"2024-03-05 07:45 | dayloom." + eventId(1)
                                      + u".15 | Renamed | Starts at 8:00 AM - in 15 minutes",
                              u"2024-03-05 07:00 | other.app.1 | Theirs | "_qs}));

        timer->elapse();
        QCOMPARE(m_center->identifiers(),
                 (QStringList{u"dayloom." + eventId(4) + u".15", u"dayloom." + eventId(3) + u".15"}));
        m_center->deliverDueRequests();
        // The late requests were removed from pending when shown, and neither new one is due at
        // 08:00, so nothing is shown twice.
        QCOMPARE(m_center->shown.size(), 2); // nothing twice
    }

    void remindersInFrontShowAsBannerListAndSound()
    {
        auto s = scheduler();
        const NotificationPresentationOptions options = QCoro::waitFor(s->willPresent({}));
        // The options are compared as a whole raw flag value, so any change to the combination
        // fails the test.
        QCOMPARE(options.toInt(), 26);
    }
};

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestNotificationScheduler)
#include "test_notificationscheduler.moc"
