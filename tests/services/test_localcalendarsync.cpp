/*
 * Tests the bridge between a root of source/name calendar folders full of .ics files and the app's
 * event store, with a frozen clock and New York as the only zone. Each test builds a Harness: a
 * temporary root, an access-answer file and SQLite-backed preferences. Its open() then wires a
 * VdirCalendarDatabase, an EventStore and a LocalCalendarSync, and attaches the bridge so that
 * store edits reach the files. Passes start only through refresh(), start(), browse(), readAhead()
 * or a database change signal, because the change quiet period is a minute. The tests then compare
 * store contents, preference values, signal counts and the bytes of rewritten files, and where an
 * external lister is installed, its listing of the same folder.
 */
#include "localcalendarsync.h"
#include "clock.h"
#include "eventstore.h"
#include "palette.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"
#include "translations.h"
#include "uuid.h"
#include "vdircalendardatabase.h"

#include <libical/ical.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include "icsfiles.h"

namespace {

// The zone passed to the database and to the calendar below, so every wall time in these tests is
// a New York time, with the spring change on 10 March 2024.
const QTimeZone kNewYorkZone("America/New_York");
// The calendar the store and the bridge use for days; its days begin at New York midnight, which
// is why all-day events below start at 05:00 UTC in winter.
const Calendar kNewYork(kNewYorkZone, 1, QLocale(QLocale::English, QLocale::UnitedStates));

Instant newYork(QDate date, QTime time = QTime(0, 0))
{
    // The New York wall time becomes an Instant through the calendar; for example 4 March 2024
    // 09:00 gives 14:00 UTC, since standard time (UTC-5) still holds then.
    return kNewYork.instantAt(date, time);
}

// The window of a pass at this moment runs from 30 January 17:00 UTC to 28 February 2025.
const Instant kNow = utc("2024-02-29T17:00:00Z");

QByteArray timedEvent(const QByteArray &uid, const QByteArray &start, const QByteArray &end, const QByteArray &title)
{
    // The arguments are spliced in as they are, so callers pass plain tokens: a UTC stamp such as
    // 20240305T150000Z and a title without line breaks.
    return calendarText("BEGIN:VEVENT\nUID:" + uid + "\nDTSTART:" + start + "\nDTEND:" + end + "\nSUMMARY:" + title
                        + "\nEND:VEVENT\n");
}

// Monday 4 March 2024 15:00 UTC and the four Mondays after it.
const QByteArray kFiveMondays = calendarText("BEGIN:VEVENT\nUID:five\nDTSTART:20240304T150000Z\nDTEND:20240304T160000Z\n"
                                             "RRULE:FREQ=WEEKLY;COUNT=5\nSUMMARY:Lecture\nEND:VEVENT\n");

QStringList startsOf(const EventList &events)
{
    // Keeps the store's order, so a comparison with an expected list also checks that events are
    // sorted by start.
    QStringList starts;
    for (const CalendarEvent &event : events)
        starts << utcText(event.startTime);
    return starts;
}

// What khal, an independent reader of the same folders, lists between two days: "start title"
// per occurrence. None when khal is not installed.
std::optional<QStringList> khalListing(const QString &folder, const QString &scratch, const QString &from,
                                       const QString &to)
{
    // Returns nullopt when the program is missing, so callers skip that comparison instead of
    // failing.
    const QString khal = QStandardPaths::findExecutable(u"khal"_qs);
    if (khal.isEmpty())
        return std::nullopt;
    const QString config = scratch + u"/khal.conf"_qs;
    // The config points the lister at the one calendar folder, keeps its cache in the scratch
    // folder, and sets New York as both default and local zone, so its times match wallListing's.
    writeFile(config, ("[calendars]\n[[c]]\npath = " + folder.toUtf8() + "\ntype = calendar\n[sqlite]\npath = "
                       + scratch.toUtf8() + "/khal.db\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                       "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                       "default_timezone = America/New_York\nlocal_timezone = America/New_York\n"));
    QProcess process;
    // The empty day format and the "{start} {title}" format give one line per occurrence, shaped
    // like wallListing's "yyyy-MM-dd HH:mm title".
    process.start(khal, {u"-c"_qs, config, u"list"_qs, u"--format"_qs, u"{start} {title}"_qs, u"--day-format"_qs,
                         QString(), from, to});
    process.waitForFinished(30000);
    // Empty lines, such as an empty day heading, are dropped by SkipEmptyParts.
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The first of a series: Monday 4 March 2024, 09:00 to 09:30 in New York, five days before the
// clocks go forward.
const CalendarEvent kStandup = [] {
    // A fixed id and the New York times of the first member; tests copy it and give each copy a
    // fresh id before adding it.
    CalendarEvent event;
    event.id = u"5E0C8F3A-1111-4A4A-9C9C-000000000001"_qs;
    event.title = u"Standup"_qs;
    event.startTime = newYork(QDate(2024, 3, 4), QTime(9, 0));
    event.endTime = newYork(QDate(2024, 3, 4), QTime(9, 30));
    // date holds the New York midnight that starts the event's day.
    event.date = newYork(QDate(2024, 3, 4));
    return event;
}();

QStringList wallListing(const EventList &events)
{
    QStringList lines;
    for (const CalendarEvent &event : events) {
        // Converts into New York, so times on both sides of 10 March read as wall clock: a 09:00
        // member stays 09:00 although its UTC hour changes.
        const QDateTime start = event.startTime.toDateTime().toTimeZone(kNewYorkZone);
        lines << start.toString(u"yyyy-MM-dd HH:mm"_qs) + u' ' + event.title;
    }
    // Sorted so that the comparison with the external listing does not depend on the store's
    // order.
    lines.sort();
    return lines;
}

QStringList titlesOf(const EventList &events)
{
    // Titles in the store's order; tests sort them only where the order may change.
    QStringList titles;
    for (const CalendarEvent &event : events)
        titles << event.title;
    return titles;
}

// Stores a value of whichever type the variant holds.
void storeValue(Preferences &preferences, const QString &key, const QVariant &value)
{
    // An invalid variant stands for a key never stored and removes it; a type other than the three
    // written here aborts the run, since no row should use one.
    if (!value.isValid())
        preferences.remove(key);
    else if (value.metaType() == QMetaType::fromType<QStringList>())
        preferences.setStringList(key, value.toStringList());
    else if (value.metaType() == QMetaType::fromType<QString>())
        preferences.setString(key, value.toString());
    else if (value.metaType() == QMetaType::fromType<bool>())
        preferences.setBool(key, value.toBool());
    else
        qFatal("unexpected stored type");
}

// A vdir root, preferences, the calendar database, the event store and the bridge, all in one
// temporary folder. Change notifications wait a minute unless a test asks for them, so that passes
// run only when a test starts them.
class Harness
{
public:
    // answer goes into the access-answer file that the database reads; an empty answer leaves the
    // file missing, which the tests treat as never asked.
    explicit Harness(const QByteArray &answer = "granted")
    {
        // The root exists from the start, so the database finds it even when a test adds no
        // calendar.
        QDir().mkpath(rootPath());
        if (!answer.isEmpty())
            writeFile(answerPath(), answer + '\n');
        // The preferences live in a file in the same temporary folder, so they survive each open()
        // and the bridge rebuilt there reads them back.
        preferences = std::make_unique<Preferences>(
                std::make_unique<SqlitePreferenceBackend>(m_dir.filePath(QStringLiteral("prefs.sqlite"))));
    }

    // Calendar identifiers such as "Local/c" are paths relative to this root.
    QString rootPath() const { return m_dir.filePath(QStringLiteral("calendars")); }
    QString answerPath() const { return m_dir.filePath(QStringLiteral("state/calendar-access")); }
    // A folder beside the root, created by tests that check that odd identifiers never lead a
    // write out of the root.
    QString outsidePath() const { return m_dir.filePath(QStringLiteral("outside")); }

    // The calendar folder source/name, with optional metadata files.
    QString addCalendar(const QString &source, const QString &name, const QByteArray &type = {}, bool readOnly = false)
    {
        // dayloom-type holds a type such as birthday, subscription or caldav; an empty
        // dayloom-read-only file marks the calendar read-only.
        const QString folder = QDir(rootPath()).filePath(source + u'/' + name);
        QDir().mkpath(folder);
        if (!type.isEmpty())
            writeFile(folder + QStringLiteral("/dayloom-type"), type);
        if (readOnly)
            writeFile(folder + QStringLiteral("/dayloom-read-only"), {});
        return folder;
    }

    QString addEvent(const QString &calendarId, const QString &fileName, const QByteArray &ics)
    {
        // Returns the full path, so a test can rewrite or delete the file later and read back what
        // the bridge wrote.
        const QString path = QDir(rootPath()).filePath(calendarId + u'/' + fileName);
        writeFile(path, ics);
        return path;
    }

    // Opens the database, the store and the bridge afresh on the same files and preferences.
    void open(bool enabled = true, bool attach = true)
    {
        // The on flag is stored before the bridge is built, so its constructor reads it;
        // open(false) leaves whatever was stored before.
        if (enabled)
            preferences->setBool(LocalCalendarSync::enabledKey, true);
        // The bridge goes first and the store next, because the bridge was built on references to
        // the store and the database that are about to be replaced.
        sync.reset();
        store.reset();
        // A new database on the same root and answer file, so it sees everything earlier steps
        // wrote.
        database = std::make_unique<VdirCalendarDatabase>(rootPath(), answerPath(), kNewYorkZone);
        // A minute's quiet period keeps file changes from starting passes on their own;
        // databaseChangesStartAPass shortens it.
        database->setChangeQuietPeriod(60000);
        // With hasPrompt false no prompt is set, the case the bridge reports as having no window
        // to ask in.
        if (hasPrompt) {
            database->setAccessPrompt([this]() -> QCoro::Task<bool> {
                // Counts each request for access and answers with reply, so tests can check how
                // often the bridge asked.
                ++prompts;
                co_return reply;
            });
        }
        // The store shares the preferences and keeps what it recovers in a folder of its own under
        // the temporary directory.
        store = std::make_unique<EventStore>(*preferences, nullptr, m_dir.filePath(QStringLiteral("Recovered")));
        // The store uses the same calendar as the bridge, so both agree on day boundaries.
        store->setCalendar(kNewYork);
        sync = std::make_unique<LocalCalendarSync>(*preferences, *database, kNewYork);
        // Without attach the store has no hooks into the bridge, and its edits do not reach the
        // files.
        if (attach)
            sync->attach(*store);
    }

    // Blocks until one whole pass of the bridge has finished, so the test can check the store
    // right after.
    void refresh() { QCoro::waitFor(sync->refresh()); }

    // Index into the store's current list; tests use indices after sorting by start, such as 2 for
    // the third Monday.
    const CalendarEvent &event(qsizetype index) const { return store->events().at(index); }

    // Read by the next open(); prompts counts the requests the access prompt received.
    bool hasPrompt = true;
    bool reply = true;
    int prompts = 0;

private:
    // Declared before the pointers below, so it is destroyed after them and the folder is removed
    // only once the database, store and preferences are gone.
    QTemporaryDir m_dir;

public:
    // Destroyed in reverse order, bridge first and preferences last, so nothing outlives what it
    // refers to.
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<VdirCalendarDatabase> database;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<LocalCalendarSync> sync;
};

}

// QtTest runs the private slots in the order they are declared, feeding each test the rows of its
// _data slot.
class TestLocalCalendarSync : public QObject
{
    Q_OBJECT

private:
    // Frozen at kNow, so the import window is the same in every test.
    FixedClock m_clock{kNow};

private slots:
    void initTestCase()
    {
        // Standard locations point to test folders, so nothing touches the user's real data.
        QStandardPaths::setTestModeEnabled(true);
        // Every component that reads the time through Clock sees kNow; cleanupTestCase clears it
        // before m_clock goes.
        Clock::setShared(&m_clock);
        // The summaries of unreadable files are compared in English, with its plural forms.
        Translations::install(*QCoreApplication::instance(), QStringLiteral("en"), {});
    }
    void cleanupTestCase() { Clock::setShared(nullptr); }

    void occurrenceKeysTruncateTowardZero()
    {
        // Instants count from a reference date, so a Unix time is shifted by
        // kReferenceDateUnixSeconds before it is built.
        const auto unix = [](double seconds) { return Instant::fromSeconds(seconds - kReferenceDateUnixSeconds); };
        // Keys are the file identifier, a bar and whole Unix seconds of the start; the .9 is
        // dropped, so 4 March 2024 15:00:00.9 UTC gives 1709564400.
        QCOMPARE(LocalCalendarSync::occurrenceKey(u"Local/c/e.ics"_qs, unix(1709564400.9)), u"Local/c/e.ics|1709564400"_qs);
        // -0.5 gives 0, truncating toward zero where flooring would give -1.
        QCOMPARE(LocalCalendarSync::occurrenceKey(u"a"_qs, unix(-0.5)), u"a|0"_qs);
        // -86400.5 gives -86400, not -86401.
        QCOMPARE(LocalCalendarSync::occurrenceKey(u"a"_qs, unix(-86400.5)), u"a|-86400"_qs);
    }

    void allDayTimesRunFromMidnightToMidnight_data()
    {
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<Instant>("start");
        QTest::addColumn<Instant>("end");
        QTest::addColumn<Instant>("expectedStart");
        QTest::addColumn<Instant>("expectedEnd");
        const QDate day1(2024, 3, 5);
        // 5 March 2024 is a winter Tuesday, so its New York midnight is 05:00 UTC.
        const Instant midnight = newYork(day1);
        // An end one second before day 2's close widens to the midnight after day 2, an exclusive
        // end.
        QTest::newRow("day 1 00:00 to day 2 23:59:59")
                << true << midnight << newYork(day1.addDays(1), QTime(23, 59, 59)) << midnight << newYork(day1.addDays(2));
        QTest::newRow("exclusive midnight end") << true << midnight << newYork(day1.addDays(2)) << midnight
                                                << newYork(day1.addDays(2));
        // An end at or before the start still yields one whole day, so an all-day event never has
        // zero or negative length.
        QTest::newRow("end equal to the start is one day") << true << midnight << midnight << midnight
                                                           << newYork(day1.addDays(1));
        QTest::newRow("end before the start is one day") << true << midnight << midnight.addingSeconds(-3600)
                                                         << midnight << newYork(day1.addDays(1));
        // A start inside the day moves back to that day's midnight.
        QTest::newRow("start inside the day") << true << newYork(day1, QTime(10, 0)) << newYork(day1, QTime(10, 0))
                                              << midnight << newYork(day1.addDays(1));
        const QDate spring(2024, 3, 10); // 23 hours long in New York
        // 10 March lasts 23 hours, so the end is the next midnight, not the start plus 24 hours.
        QTest::newRow("the day clocks go forward")
                << true << newYork(spring) << newYork(spring, QTime(23, 59, 59)) << newYork(spring)
                << newYork(spring.addDays(1));
        // Timed occurrences pass through as they are, even with zero length and a late hour.
        QTest::newRow("timed events keep their times")
                << false << newYork(day1, QTime(23, 0)) << newYork(day1, QTime(23, 0)) << newYork(day1, QTime(23, 0))
                << newYork(day1, QTime(23, 0));
    }

    void allDayTimesRunFromMidnightToMidnight()
    {
        QFETCH(bool, allDay);
        QFETCH(Instant, start);
        QFETCH(Instant, end);
        QFETCH(Instant, expectedStart);
        QFETCH(Instant, expectedEnd);
        DeviceEvent occurrence;
        occurrence.isAllDay = allDay;
        occurrence.start = start;
        occurrence.end = end;
        // importedTimes is static and depends only on the occurrence and the calendar, so no
        // harness is needed.
        const auto times = LocalCalendarSync::importedTimes(occurrence, kNewYork);
        QCOMPARE(utcText(times.start), utcText(expectedStart));
        QCOMPARE(utcText(times.end), utcText(expectedEnd));
    }

    void constructionRestoresAndWritesBackChoices_data()
    {
        QTest::addColumn<QVariant>("storedChosen");
        QTest::addColumn<QVariant>("storedNewEvent");
        QTest::addColumn<bool>("hasChosen");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("newEvent");
        // Nothing stored: no choice, no calendar for new events, and nothing written back.
        QTest::newRow("fresh installation") << QVariant() << QVariant() << false << QStringList{} << QString();
        // Identifiers are only ever compared with the database's, so odd ones are kept as they are.
        const QStringList odd{u"../../outside"_qs, u"Local/c"_qs, u"a|b"_qs};
        QTest::newRow("stored choices") << QVariant(odd) << QVariant(u"Local/c"_qs) << true << odd << u"Local/c"_qs;
        // A string where a list belongs and a bool where a string belongs count as missing, each
        // with a warning.
        QTest::newRow("values of another type read as absent")
                << QVariant(u"Local/c"_qs) << QVariant(true) << false << QStringList{} << QString();
    }

    void constructionRestoresAndWritesBackChoices()
    {
        QFETCH(QVariant, storedChosen);
        QFETCH(QVariant, storedNewEvent);
        QFETCH(bool, hasChosen);
        QFETCH(QStringList, chosen);
        QFETCH(QString, newEvent);
        Harness harness;
        // Stored before open(), so the bridge's constructor is the first to read them.
        storeValue(*harness.preferences, LocalCalendarSync::chosenKey, storedChosen);
        storeValue(*harness.preferences, LocalCalendarSync::newEventKey, storedNewEvent);
        // Only the row with wrongly typed values warns; the expected messages must be set up
        // before open() runs the constructor.
        if (storedChosen.metaType() == QMetaType::fromType<QString>()) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"stored choice of calendars .*Local/c"_qs));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"stored calendar for new events .*true"_qs));
        }
        // open(false) sets no on flag, so the bridge is built but off.
        harness.open(false);

        QVERIFY(!harness.sync->isEnabled());
        QCOMPARE(harness.sync->hasChosenCalendars(), hasChosen);
        QCOMPARE(harness.sync->chosenIdList(), chosen);
        QCOMPARE(harness.sync->newEventCalendarText(), newEvent);
        // Afterwards a valid choice is stored again as a string list, and a missing or wrong one
        // leaves no list behind.
        QCOMPARE(harness.preferences->stringList(LocalCalendarSync::chosenKey),
                 hasChosen ? std::optional(chosen) : std::nullopt);
        // The key for new events stays only when a valid calendar for new events was read.
        QCOMPARE(harness.preferences->contains(LocalCalendarSync::newEventKey), !newEvent.isEmpty());
    }

    void accessFollowsTheDatabase_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("hasAccess");
        QTest::addColumn<bool>("isDenied");
        // An empty answer writes no answer file.
        QTest::newRow("never asked") << QByteArray() << false << false;
        QTest::newRow("refused") << QByteArray("denied") << false << true;
        QTest::newRow("granted") << QByteArray("granted") << true << false;
    }

    void accessFollowsTheDatabase()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, hasAccess);
        QFETCH(bool, isDenied);
        Harness harness(answer);
        harness.addCalendar(u"Local"_qs, u"c"_qs);
        harness.open();
        QCOMPARE(harness.sync->hasAccess(), hasAccess);
        QCOMPARE(harness.sync->isDenied(), isDenied);
        // The calendar list is filled only with access.
        QCOMPARE(harness.sync->calendars().size(), hasAccess ? 1 : 0);

        // Losing access keeps the list for the settings screen.
        QSignalSpy accessChanged(harness.sync.get(), &LocalCalendarSync::hasAccessChanged);
        // Forgetting the answer in the database and then asking the bridge to look again is how a
        // loss of access is simulated.
        harness.database->resetAuthorization();
        harness.sync->refreshAccess();
        QVERIFY(!harness.sync->hasAccess());
        // hasAccessChanged fires only when access really changes, so rows that never had access
        // see no signal.
        QCOMPARE(accessChanged.size(), hasAccess ? 1 : 0);
        QCOMPARE(harness.sync->calendars().size(), hasAccess ? 1 : 0);
    }

    void calendarsAreSortedWithoutBirthdays()
    {
        Harness harness;
        harness.addCalendar(u"iCloud"_qs, u"home"_qs);
        // A birthday calendar, left out of the list below.
        harness.addCalendar(u"iCloud"_qs, u"birthdays"_qs, "birthday");
        harness.addCalendar(u"Local"_qs, u"beta"_qs);
        // Read-only, so the last field of its CalendarInfo, the one calendarList shows as canEdit,
        // is false.
        harness.addCalendar(u"Local"_qs, u"Alpha"_qs, {}, true);
        harness.addCalendar(u"Work"_qs, u"team"_qs);
        harness.open();
        // Case-sensitive and not localised: upper case sorts before lower case.
        const QList<CalendarInfo> expected{
            {u"Local/Alpha"_qs, u"Alpha"_qs, u"Local"_qs, false},
            {u"Local/beta"_qs, u"beta"_qs, u"Local"_qs, true},
            {u"Work/team"_qs, u"team"_qs, u"Work"_qs, true},
            {u"iCloud/home"_qs, u"home"_qs, u"iCloud"_qs, true},
        };
        // Four of the five remain, and their order is the one the existing comment describes.
        QCOMPARE(harness.sync->calendars(), expected);
        // calendarList gives the same four as variant maps, here read by the id, source and
        // canEdit keys.
        QCOMPARE(harness.sync->calendarList().size(), 4);
        const QVariantMap last = harness.sync->calendarList()[3].toMap();
        QCOMPARE(last.value(u"id"_qs).toString(), u"iCloud/home"_qs);
        QCOMPARE(last.value(u"source"_qs).toString(), u"iCloud"_qs);
        QCOMPARE(last.value(u"canEdit"_qs).toBool(), true);
    }

    void defaultCalendarsPreferLocalAndICloud_data()
    {
        QTest::addColumn<QStringList>("calendars"); // source/name:type
        QTest::addColumn<QStringList>("expected");
        // Mine/m has an empty type after its colon.
        QTest::newRow("local and iCloud sources")
                << QStringList{u"Local/c"_qs, u"iCloud/home"_qs, u"Work/team"_qs, u"Mine/m:"_qs}
                << QStringList{u"Local/c"_qs, u"iCloud/home"_qs};
        // Without a Local or iCloud source, every calendar except birthday and subscription types
        // is a default.
        QTest::newRow("otherwise all but birthdays and subscriptions")
                << QStringList{u"Work/team"_qs, u"Work/birthdays:birthday"_qs, u"Feeds/holidays:subscription"_qs,
                               u"Google/g"_qs}
                << QStringList{u"Google/g"_qs, u"Work/team"_qs};
    }

    void defaultCalendarsPreferLocalAndICloud()
    {
        QFETCH(QStringList, calendars);
        QFETCH(QStringList, expected);
        Harness harness;
        for (const QString &entry : calendars)
            harness.addCalendar(entry.section(u'/', 0, 0), entry.section(u'/', 1).section(u':', 0, 0),
                                entry.section(u':', 1).toUtf8());
        harness.open();
        // Sorted first, since the defaults come back in no set order.
        QStringList ids = harness.sync->defaultCalendarIDs().values();
        ids.sort();
        QCOMPARE(ids, expected);
        // Nothing is stored as chosen, so a calendar is shown exactly when it is a default.
        QVERIFY(!harness.sync->hasChosenCalendars());
        for (const QString &entry : calendars) {
            const QString id = entry.section(u':', 0, 0);
            QCOMPARE(harness.sync->isCalendarShown(id), expected.contains(id));
        }
    }

    void choosingCalendarsKeepsTheNewEventCalendarShown()
    {
        Harness harness;
        harness.addCalendar(u"Local"_qs, u"c"_qs);
        harness.addCalendar(u"Work"_qs, u"team"_qs);
        // Work/team is not a default here because a Local calendar exists, so its event is not
        // imported at first.
        harness.addEvent(u"Work/team"_qs, u"review.ics"_qs,
                         timedEvent("review", "20240305T150000Z", "20240305T160000Z", "Review"));
        harness.open();
        QSignalSpy chosenChanged(harness.sync.get(), &LocalCalendarSync::chosenIDsChanged);
        QSignalSpy newEventChanged(harness.sync.get(), &LocalCalendarSync::newEventCalendarIDChanged);

        // Choosing a hidden calendar for new events shows it, and imports it.
        harness.sync->setNewEventCalendar(u"Work/team"_qs);
        // Work/team joins the defaults, and the result becomes a stored choice.
        QCOMPARE(harness.sync->chosenIdList(), (QStringList{u"Local/c"_qs, u"Work/team"_qs}));
        QCOMPARE(harness.preferences->string(LocalCalendarSync::newEventKey), u"Work/team"_qs);
        QCOMPARE(chosenChanged.size(), 1);
        QCOMPARE(newEventChanged.size(), 1);
        // QTRY waits for the pass the choice starts.
        QTRY_COMPARE(titlesOf(harness.store->events()), QStringList{u"Review"_qs});

        // Hiding it clears the new-event choice and removes its events.
        harness.sync->setCalendar(u"Work/team"_qs, false);
        QCOMPARE(harness.sync->chosenIdList(), QStringList{u"Local/c"_qs});
        QCOMPARE(harness.preferences->stringList(LocalCalendarSync::chosenKey), QStringList{u"Local/c"_qs});
        QCOMPARE(harness.sync->newEventCalendarID(), std::nullopt);
        QVERIFY(!harness.preferences->contains(LocalCalendarSync::newEventKey));
        // The second emission is the choice being cleared.
        QCOMPARE(newEventChanged.size(), 2);
        QTRY_VERIFY(harness.store->events().isEmpty());

        // Hiding another calendar leaves the choice alone.
        harness.sync->chooseNewEventCalendar(u"Local/c"_qs);
        // Work/team is already hidden; hiding it again must not touch the Local/c choice.
        harness.sync->setCalendar(u"Work/team"_qs, false);
        QCOMPARE(harness.sync->newEventCalendarID(), u"Local/c"_qs);
        harness.sync->chooseNewEventCalendar(QString());
        QCOMPARE(harness.sync->newEventCalendarID(), std::nullopt);
    }

    void startAsksOnlyWhenItShould_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("hasPrompt");
        QTest::addColumn<bool>("reply");
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<bool>("userTurnedOff");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("denied");
        QTest::addColumn<QString>("lastError");
        // Never asked, with a prompt available: one prompt, and its reply decides on or off.
        QTest::newRow("never asked, allowed") << QByteArray() << true << true << false << false << 1 << true << false
                                              << QString();
        QTest::newRow("never asked, refused") << QByteArray() << true << false << false << false << 1 << false << true
                                              << QString();
        // No prompt available: nothing is asked or turned on, and the error tells the user why.
        QTest::newRow("no window to ask in")
                << QByteArray() << false << true << false << false << 0 << false << false
                << u"There is no window in which to ask for access to your calendars."_qs;
        // A stored refusal is not asked again and still reads as denied.
        QTest::newRow("refused before") << QByteArray("denied") << true << true << false << false << 0 << false
                                        << true << QString();
        // The user's off flag stops both the prompt and the turning on.
        QTest::newRow("turned off by the user") << QByteArray() << true << true << false << true << 0 << false
                                                << false << QString();
        QTest::newRow("on, with access") << QByteArray("granted") << true << true << true << false << 0 << true
                                         << false << QString();
        // A stored grant turns the bridge on without asking, even though it was off before.
        QTest::newRow("granted, but off") << QByteArray("granted") << true << true << false << false << 0 << true
                                          << false << QString();
    }

    void startAsksOnlyWhenItShould()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, hasPrompt);
        QFETCH(bool, reply);
        QFETCH(bool, enabledBefore);
        QFETCH(bool, userTurnedOff);
        QFETCH(int, prompts);
        QFETCH(bool, enabled);
        QFETCH(bool, denied);
        QFETCH(QString, lastError);
        Harness harness(answer);
        harness.addEvent(u"Local/c"_qs, u"e.ics"_qs, timedEvent("e", "20240305T150000Z", "20240305T160000Z", "Dentist"));
        harness.hasPrompt = hasPrompt;
        harness.reply = reply;
        if (userTurnedOff)
            harness.preferences->setBool(LocalCalendarSync::userOffKey, true);
        harness.open(enabledBefore);
        QSignalSpy enabledChanged(harness.sync.get(), &LocalCalendarSync::isEnabledChanged);

        // start() is the launch step: it may ask, turn on and import, all before the wait returns.
        QCoro::waitFor(harness.sync->start());
        QCOMPARE(harness.prompts, prompts);
        QCOMPARE(harness.sync->isEnabled(), enabled);
        // isEnabledChanged fires once, and only when start changed the state.
        QCOMPARE(enabledChanged.size(), enabled != enabledBefore ? 1 : 0);
        QCOMPARE(harness.preferences->boolValue(LocalCalendarSync::enabledKey), enabled);
        QCOMPARE(harness.sync->isDenied(), denied);
        QCOMPARE(harness.sync->lastErrorText(), lastError);
        // Turning on imports at once, so Dentist is in the store as soon as start finishes.
        QCOMPARE(titlesOf(harness.store->events()), enabled ? QStringList{u"Dentist"_qs} : QStringList{});
        // start leaves the user's off flag as it found it.
        QCOMPARE(harness.preferences->boolValue(LocalCalendarSync::userOffKey), userTurnedOff);
    }

    void turnOffThenRestartAsksNothing()
    {
        // No answer file, so the first start asks.
        Harness harness{QByteArray()};
        harness.addEvent(u"Local/c"_qs, u"e.ics"_qs, timedEvent("e", "20240305T150000Z", "20240305T160000Z", "Dentist"));
        harness.open(false);
        QCoro::waitFor(harness.sync->start());
        QCOMPARE(harness.prompts, 1);
        // An event made in the app, with no file key, which turning off must keep.
        CalendarEvent local;
        local.id = Uuid::create();
        local.title = u"Local only"_qs;
        harness.store->add(local);
        QCOMPARE(harness.store->events().size(), 2);

        // Turning off removes every imported event and keeps the app's own.
        harness.sync->turnOff();
        QVERIFY(!harness.sync->isEnabled());
        QCOMPARE(titlesOf(harness.store->events()), QStringList{u"Local only"_qs});

        // Even with the answer forgotten, a restart asks nothing and imports nothing.
        harness.open(false);
        harness.database->resetAuthorization();
        QCoro::waitFor(harness.sync->start());
        QCOMPARE(harness.prompts, 1);
        QVERIFY(!harness.sync->isEnabled());
        QCOMPARE(harness.store->events().size(), 1);

        // The settings button asks again and clears the flag.
        QCoro::waitFor(harness.sync->turnOn());
        QCOMPARE(harness.prompts, 2);
        QVERIFY(harness.sync->isEnabled());
        QVERIFY(!harness.preferences->boolValue(LocalCalendarSync::userOffKey));
        // Dentist is imported again beside the local event.
        QCOMPARE(harness.store->events().size(), 2);
    }

    void importsTheOccurrencesOfTheWindow_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("ends");
        QTest::addColumn<QStringList>("titles");
        // All five Mondays fall in the window, each with its own start and end.
        QTest::newRow("five occurrences of a weekly event")
                << kFiveMondays << false
                << QStringList{u"2024-03-04T15:00:00Z"_qs, u"2024-03-11T15:00:00Z"_qs, u"2024-03-18T15:00:00Z"_qs,
                               u"2024-03-25T15:00:00Z"_qs, u"2024-04-01T15:00:00Z"_qs}
                << QStringList{u"2024-03-04T16:00:00Z"_qs, u"2024-03-11T16:00:00Z"_qs, u"2024-03-18T16:00:00Z"_qs,
                               u"2024-03-25T16:00:00Z"_qs, u"2024-04-01T16:00:00Z"_qs}
                << QStringList(5, u"Lecture"_qs);
        // 22 and 29 January lie before the window; 29 January is moved into it and 19 February out
        // of it; 12 February is excluded.
        QTest::newRow("overrides moved in and out, EXDATE")
                << calendarText("BEGIN:VEVENT\nUID:s\nDTSTART:20240122T150000Z\nDTEND:20240122T160000Z\n"
                                "RRULE:FREQ=WEEKLY;COUNT=6\nEXDATE:20240212T150000Z\nSUMMARY:Seminar\nEND:VEVENT\n"
                                "BEGIN:VEVENT\nUID:s\nRECURRENCE-ID:20240129T150000Z\nDTSTART:20240201T150000Z\n"
                                "DTEND:20240201T160000Z\nSUMMARY:Seminar (moved in)\nEND:VEVENT\n"
                                "BEGIN:VEVENT\nUID:s\nRECURRENCE-ID:20240219T150000Z\nDTSTART:20240110T150000Z\n"
                                "DTEND:20240110T160000Z\nSUMMARY:Seminar (moved out)\nEND:VEVENT\n")
                << false << QStringList{u"2024-02-01T15:00:00Z"_qs, u"2024-02-05T15:00:00Z"_qs, u"2024-02-26T15:00:00Z"_qs}
                << QStringList{u"2024-02-01T16:00:00Z"_qs, u"2024-02-05T16:00:00Z"_qs, u"2024-02-26T16:00:00Z"_qs}
                << QStringList{u"Seminar (moved in)"_qs, u"Seminar"_qs, u"Seminar"_qs};
        // The starts move from 14:00 to 13:00 UTC after 10 March, the shape of a fixed New York
        // wall time across the change.
        QTest::newRow("a zone with daylight saving") << fixture(u"new-york-dst.ics"_qs) << false
                << QStringList{u"2024-03-01T14:00:00Z"_qs, u"2024-03-08T14:00:00Z"_qs, u"2024-03-15T13:00:00Z"_qs}
                << QStringList{u"2024-03-01T15:00:00Z"_qs, u"2024-03-08T15:00:00Z"_qs, u"2024-03-15T14:00:00Z"_qs}
                << QStringList(3, u"Breakfast"_qs);
        // Dates import as New York midnights, 05:00 UTC in winter, with DTEND as the exclusive
        // end; without a SUMMARY the title is "(No title)".
        QTest::newRow("two whole days") << calendarText("BEGIN:VEVENT\nUID:d\nDTSTART;VALUE=DATE:20240305\n"
                                                        "DTEND;VALUE=DATE:20240307\nEND:VEVENT\n")
                                        << true << QStringList{u"2024-03-05T05:00:00Z"_qs}
                                        << QStringList{u"2024-03-07T05:00:00Z"_qs} << QStringList{u"(No title)"_qs};
        // A DTEND equal to DTSTART still lasts one day, as importedTimes provides.
        QTest::newRow("a whole day ending at its start")
                << calendarText("BEGIN:VEVENT\nUID:d\nDTSTART;VALUE=DATE:20240305\nDTEND;VALUE=DATE:20240305\n"
                                "SUMMARY:Holiday\nEND:VEVENT\n")
                << true << QStringList{u"2024-03-05T05:00:00Z"_qs} << QStringList{u"2024-03-06T05:00:00Z"_qs}
                << QStringList{u"Holiday"_qs};
    }

    void importsTheOccurrencesOfTheWindow()
    {
        QFETCH(QByteArray, ics);
        QFETCH(bool, allDay);
        QFETCH(QStringList, starts);
        QFETCH(QStringList, ends);
        QFETCH(QStringList, titles);
        Harness harness;
        harness.addEvent(u"Local/c"_qs, u"e.ics"_qs, ics);
        harness.open();
        // One full pass before the checks; open() alone imports nothing here.
        harness.refresh();

        const EventList &events = harness.store->events();
        QCOMPARE(startsOf(events), starts);
        QCOMPARE(titlesOf(events), titles);
        QSet<QString> keys;
        for (qsizetype i = 0; i < events.size(); ++i) {
            const CalendarEvent &event = events[i];
            QCOMPARE(utcText(event.endTime), ends[i]);
            QCOMPARE(event.isAllDay, allDay);
            // Each occurrence's key joins the file's identifier with its own start, so members of
            // a series get distinct keys.
            QCOMPARE(event.localEventId, LocalCalendarSync::occurrenceKey(u"Local/c/e.ics"_qs, event.startTime));
            // date is the New York start of the day that holds the start.
            QCOMPARE(event.date, kNewYork.startOfDay(event.startTime));
            // Each store id is a canonical UUID, separate from the file's UID.
            QVERIFY(Uuid::isCanonical(event.id));
            // With no colour file the palette default is Peacock, and the category defaults to
            // Event.
            QCOMPARE(event.colorName, u"Peacock"_qs);
            QCOMPARE(event.category, u"Event"_qs);
            // Imported events are not dirty: nothing is waiting to be written.
            QVERIFY(!event.isDirty);
            QCOMPARE(event.googleEventId, std::nullopt);
            keys.insert(*event.localEventId);
        }
        // The set has as many keys as there are events, so no two occurrences share one.
        QCOMPARE(keys.size(), events.size());
    }

    // A calendar folder's "color" file gives its new events the nearest palette colour.
    void newEventsTakeTheirCalendarsColour()
    {
        Harness harness;
        const QString tomato = harness.addCalendar(u"Local"_qs, u"red"_qs);
        // The trailing alpha pair is accepted, as the expected Tomato below shows.
        writeFile(tomato + QStringLiteral("/color"), "#D50000FF\n");
        harness.addCalendar(u"Local"_qs, u"plain"_qs);
        harness.addEvent(u"Local/red"_qs, u"r.ics"_qs, timedEvent("r", "20240304T150000Z", "20240304T160000Z", "Red"));
        harness.addEvent(u"Local/plain"_qs, u"p.ics"_qs, timedEvent("p", "20240305T150000Z", "20240305T160000Z", "Plain"));
        // Stored before open(), so the bridge restores both as chosen.
        harness.preferences->setStringList(LocalCalendarSync::chosenKey, {u"Local/red"_qs, u"Local/plain"_qs});
        harness.open();
        harness.refresh();
        QMap<QString, QString> colours;
        for (const CalendarEvent &event : harness.store->events())
            colours.insert(event.title, event.colorName);
        QCOMPARE(colours, (QMap<QString, QString>{{u"Red"_qs, u"Tomato"_qs}, {u"Plain"_qs, u"Peacock"_qs}}));
        // Text that is no colour falls back to Peacock.
        QCOMPARE(nearestColourName(u"not a colour"_qs), u"Peacock"_qs);
        QCOMPARE(nearestColourName(u"#2A44A8"_qs), u"Blueberry"_qs);
    }

    void importKeepsLocalFieldsAndSavesOnlyChanges()
    {
        Harness harness;
        const QString path = harness.addEvent(u"Local/c"_qs, u"e.ics"_qs,
                                              timedEvent("e", "20240305T150000Z", "20240305T160000Z", "Dentist"));
        harness.open();
        QSignalSpy changed(harness.store.get(), &EventStore::eventsChanged);
        harness.refresh();
        // The first pass changes the store once.
        QCOMPARE(changed.size(), 1);
        harness.refresh();
        QCOMPARE(changed.size(), 1); // nothing changed, nothing saved

        // Changes fields the files do not carry: colour, category, instructor, reminders and
        // attachment.
        CalendarEvent recoloured = harness.event(0);
        recoloured.colorName = u"Tomato"_qs;
        recoloured.category = u"Exam"_qs;
        recoloured.instructor = u"Dr. Okafor"_qs;
        recoloured.reminderMinutes = {15, 60};
        recoloured.attachment = EventAttachment{u"Notes"_qs, u"https://example.com/notes"_qs};
        harness.store->setEventAt(0, recoloured);

        // Another program moves the event: a new start gives a new key, yet it is the same event.
        writeFile(path, calendarText("BEGIN:VEVENT\nUID:e\nDTSTART:20240305T170000Z\nDTEND:20240305T180000Z\n"
                                     "SUMMARY:Dentist (later)\nDESCRIPTION:Bring the card\nLOCATION:Main St\nEND:VEVENT\n"));
        // The pass takes title, notes, location, times and key from the file; the rest of the
        // expected event is the edited copy, so the id and the app's fields survive.
        harness.refresh();
        QCOMPARE(harness.store->events().size(), 1);
        CalendarEvent expected = recoloured;
        expected.title = u"Dentist (later)"_qs;
        expected.notes = u"Bring the card"_qs;
        expected.location = u"Main St"_qs;
        expected.startTime = utc("2024-03-05T17:00:00Z");
        expected.endTime = utc("2024-03-05T18:00:00Z");
        // The key follows the new 17:00 start.
        expected.localEventId = LocalCalendarSync::occurrenceKey(u"Local/c/e.ics"_qs, expected.startTime);
        QCOMPARE(harness.event(0), expected);
    }

    // A pass after one file changed hands the store its other events as the very objects it held,
    // so that the store neither copies nor compares nor saves them again.
    void anEditLeavesTheOtherEventsShared()
    {
        Harness harness;
        const QString path = harness.addEvent(u"Local/c"_qs, u"e.ics"_qs,
                                              timedEvent("e", "20240305T150000Z", "20240305T160000Z", "Dentist"));
        harness.addEvent(u"Local/c"_qs, u"f.ics"_qs, timedEvent("f", "20240306T150000Z", "20240306T160000Z", "Gym"));
        harness.open();
        harness.refresh();
        // Returns a pointer into the store's list, so the test can compare an event's address and
        // not only its value.
        const auto titled = [&](const QString &title) {
            const EventList &events = harness.store->events();
            const auto found = std::find_if(events.cbegin(), events.cend(), [&](const CalendarEvent &e) { return e.title == title; });
            return found == events.cend() ? nullptr : &*found;
        };
        const CalendarEvent *untouched = titled(u"Gym"_qs);
        QVERIFY(untouched);

        writeFile(path, timedEvent("e", "20240305T150000Z", "20240305T160000Z", "Dentist (moved room)"));
        harness.refresh();
        QCOMPARE(harness.store->events().size(), 2);
        QVERIFY(titled(u"Dentist (moved room)"_qs));
        // The same address is what shows the untouched event was handed back as it was.
        QCOMPARE(titled(u"Gym"_qs), untouched);
    }

    // The store changed by someone else while no file changed: the pass puts back what the files
    // hold, from the read it kept.
    void aPassRepairsTheStoreWhenNoFileChanged()
    {
        Harness harness;
        harness.addEvent(u"Local/c"_qs, u"e.ics"_qs, timedEvent("e", "20240305T150000Z", "20240305T160000Z", "Dentist"));
        harness.addEvent(u"Local/c"_qs, u"f.ics"_qs, kFiveMondays);
        harness.open();
        harness.refresh();
        QStringList imported = titlesOf(harness.store->events());
        imported.sort();
        // One Dentist and five Lectures.
        QCOMPARE(imported.size(), 6);

        // Drops one event and renames another, as a change made elsewhere with no file changed.
        EventList damaged = harness.store->events();
        damaged.removeAt(0);
        CalendarEvent renamed = damaged.at(0);
        renamed.title = u"Renamed elsewhere"_qs;
        damaged.replace(0, renamed);
        harness.store->setEvents(damaged);
        harness.refresh();
        QStringList repaired = titlesOf(harness.store->events());
        repaired.sort();
        // Compared sorted, since the repaired store may list them in another order.
        QCOMPARE(repaired, imported);
    }

    void vanishedEventsLeaveWhenTheyOverlapTheWindow()
    {
        Harness harness;
        harness.addEvent(u"Local/c"_qs, u"kept.ics"_qs, timedEvent("k", "20240305T150000Z", "20240305T160000Z", "Kept"));
        const QString doomed = harness.addEvent(u"Local/c"_qs, u"doomed.ics"_qs,
                                                timedEvent("d", "20240306T150000Z", "20240306T160000Z", "Doomed"));
        harness.open();
        harness.refresh();
        QCOMPARE(harness.store->events().size(), 2);

        CalendarEvent beforeWindow; // imported long ago and recoloured since; its file is gone too
        beforeWindow.id = Uuid::create();
        beforeWindow.title = u"Old"_qs;
        beforeWindow.colorName = u"Tomato"_qs;
        // Starts 29 January and ends one second before the window opens at 30 January 17:00 UTC,
        // so it lies wholly before the window; its key's seconds are that 15:00 start.
        beforeWindow.startTime = utc("2024-01-29T15:00:00Z");
        beforeWindow.endTime = utc("2024-01-30T16:59:59Z");
        beforeWindow.localEventId = u"Local/c/old.ics|1706540400"_qs;
        // A zero-length event with no key, made in the app.
        CalendarEvent local;
        local.id = Uuid::create();
        local.title = u"Local"_qs;
        local.startTime = utc("2024-03-06T15:00:00Z");
        local.endTime = local.startTime;
        harness.store->setEvents(harness.store->events().toList() + QList<CalendarEvent>{beforeWindow, local});

        QVERIFY(QFile::remove(doomed));
        harness.refresh();
        // Doomed overlapped the window and its file is gone, so it left; Old, wholly before the
        // window, stays though its file is gone too; Local has no key.
        QCOMPARE(titlesOf(harness.store->events()), (QStringList{u"Kept"_qs, u"Old"_qs, u"Local"_qs}));

        // Without access every imported event goes; local ones stay.
        harness.database->resetAuthorization();
        harness.refresh();
        QCOMPARE(titlesOf(harness.store->events()), QStringList{u"Local"_qs});
    }

    // Dates far from today are read when the user browses them; the last few ranges browsed
    // stay, and older ones let go of what the user did not change.
    void browsedDatesAreMirroredWithinABound()
    {
        Harness harness;
        harness.addEvent(u"Local/c"_qs, u"old.ics"_qs, timedEvent("o", "20220815T150000Z", "20220815T160000Z", "Old summer"));
        harness.addEvent(u"Local/c"_qs, u"weekly.ics"_qs,
                         calendarText("BEGIN:VEVENT\nUID:w\nDTSTART:20240304T150000Z\nDTEND:20240304T160000Z\n"
                                      "RRULE:FREQ=WEEKLY\nSUMMARY:Weekly\nEND:VEVENT\n"));
        harness.open();
        harness.refresh();
        // Titles of events whose New York start date falls in the given month.
        const auto startsIn = [&](int year, int month) {
            QStringList titles;
            for (const CalendarEvent &event : harness.store->events()) {
                const QDate day = kNewYork.dateOf(event.startTime);
                if (day.year() == year && day.month() == month)
                    titles.append(event.title);
            }
            return titles;
        };
        const auto browse = [&](QDate day) {
            // browse takes a wall time; QTRY waits until any read it started is over.
            harness.sync->browse(QDateTime(day, QTime(12, 0), kNewYorkZone));
            QTRY_VERIFY(!harness.sync->isSyncing());
        };
        // Neither month is in the window, so both are empty before browsing.
        QVERIFY(startsIn(2022, 8).isEmpty());
        QVERIFY(startsIn(2027, 3).isEmpty());

        browse(QDate(2022, 8, 20)); // 18 months back
        QCOMPARE(startsIn(2022, 8), QStringList{u"Old summer"_qs});
        browse(QDate(2027, 3, 10)); // 3 years ahead: the series without end is there
        // March 2027 has five Mondays, 1 to 29 March.
        QCOMPARE(startsIn(2027, 3), QStringList(5, u"Weekly"_qs));

        QSignalSpy changed(harness.store.get(), &EventStore::eventsChanged);
        browse(QDate(2024, 6, 1)); // inside the import window: nothing to read
        QCOMPARE(changed.size(), 0);

        // Recolours one March 2027 Monday, so it counts as changed by the user.
        CalendarEvent recoloured = *std::find_if(harness.store->events().cbegin(), harness.store->events().cend(),
                                                 [&](const CalendarEvent &e) {
                                                     const QDate day = kNewYork.dateOf(e.startTime);
                                                     return day.year() == 2027 && day.month() == 3;
                                                 });
        recoloured.colorName = u"Tomato"_qs;
        const qsizetype index = std::find_if(harness.store->events().cbegin(), harness.store->events().cend(),
                                             [&](const CalendarEvent &e) { return e.id == recoloured.id; })
                - harness.store->events().cbegin();
        harness.store->setEventAt(index, recoloured);
        // Browsing kMaxBrowsedRanges months of 2030 pushes both earlier ranges out of the bound.
        for (int month = 1; month <= LocalCalendarSync::kMaxBrowsedRanges; ++month)
            browse(QDate(2030, month, 15));
        // August 2022 held nothing changed by the user, so all of it goes.
        QVERIFY(startsIn(2022, 8).isEmpty());
        // Of March 2027 only the recoloured Monday stays.
        QCOMPARE(startsIn(2027, 3), QStringList{u"Weekly"_qs});
        // March 2030 still holds its four Mondays, 4 to 25 March.
        QCOMPARE(startsIn(2030, 3).size(), 4);

        // A whole pass lets go of them too, and keeps the one the user changed.
        harness.open();
        harness.refresh();
        // The full pass lets go of the browsed 2030 events.
        QCOMPARE(startsIn(2030, 3).size(), 0);
        QCOMPARE(startsIn(2027, 3), QStringList{u"Weekly"_qs});
    }

    void unreadableFilesAreSkipped()
    {
        Harness harness;
        harness.addEvent(u"Local/c"_qs, u"malformed.ics"_qs, fixture(u"malformed.ics"_qs));
        harness.addEvent(u"Local/c"_qs, u"no-start.ics"_qs, fixture(u"no-start.ics"_qs));
        harness.addEvent(u"Local/c"_qs, u"good.ics"_qs, timedEvent("g", "20240305T150000Z", "20240305T160000Z", "Good"));
        // Each skipped file must log this warning; QTest reports any expected message that never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Skipped the calendar file .*malformed\\.ics"_qs));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Skipped the calendar file .*no-start\\.ics"_qs));
        harness.open();
        QSignalSpy told(harness.sync.get(), &LocalCalendarSync::unreadableFilesChanged);
        harness.refresh();
        QCOMPARE(titlesOf(harness.store->events()), QStringList{u"Good"_qs});
        // The summary belongs to one calendar and names its files; a calendar with none gives an
        // empty string.
        QCOMPARE(harness.sync->unreadableText(u"Local/c"_qs), u"2 files could not be read: malformed.ics, no-start.ics"_qs);
        QCOMPARE(harness.sync->unreadableText(u"Local/other"_qs), QString());
        // One signal for the pass that found both files.
        QCOMPARE(told.size(), 1);

        // Mended, the file is read and the message goes.
        harness.addEvent(u"Local/c"_qs, u"malformed.ics"_qs, timedEvent("m", "20240306T150000Z", "20240306T160000Z", "Mended"));
        harness.refresh();
        // With one file left the singular form is used.
        QCOMPARE(harness.sync->unreadableText(u"Local/c"_qs), u"1 file could not be read: no-start.ics"_qs);
        // Beyond three names the rest are counted: five files show three names and "2 more".
        QCOMPARE(LocalCalendarSync::unreadableSummary({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}),
                 u"5 files could not be read: a, b, c and 2 more"_qs);
    }

    void writeBackRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<Instant>("start");
        QTest::addColumn<Instant>("end");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QString>("libicalStart");
        QTest::addColumn<int>("count");
        // The file's TZID is kept: 19:00 UTC on 12 March is 15:00 in New York after the change
        // (UTC-4), and 20:15 UTC is 16:15.
        QTest::newRow("timed, in the file's zone")
                << fixture(u"new-york-meeting.ics"_qs) << 0 << false << utc("2024-03-12T19:00:00Z")
                << utc("2024-03-12T20:15:00Z")
                << QByteArrayList{"DTSTART;TZID=America/New_York:20240312T150000",
                                  "DTEND;TZID=America/New_York:20240312T161500"}
                << u"2024-03-12T19:00:00Z"_qs << 1;
        // Moved to 8 to 10 March; written as dates with the exclusive end, and no UTC start is
        // checked for dates.
        QTest::newRow("whole days") << calendarText("BEGIN:VEVENT\nUID:days\nDTSTART;VALUE=DATE:20240305\n"
                                                    "DTEND;VALUE=DATE:20240307\nSUMMARY:Fair\nEND:VEVENT\n")
                                    << 0 << true << newYork(QDate(2024, 3, 8)) << newYork(QDate(2024, 3, 10))
                                    << QByteArrayList{"DTSTART;VALUE=DATE:20240308", "DTEND;VALUE=DATE:20240310"}
                                    << QString() << 1;
        // The third Monday moved to 19 March 17:00 UTC becomes an override whose RECURRENCE-ID is
        // the original 18 March 15:00 start, and the file still yields five events.
        QTest::newRow("one occurrence of a series")
                << kFiveMondays << 2 << false << utc("2024-03-19T17:00:00Z") << utc("2024-03-19T18:30:00Z")
                << QByteArrayList{"RECURRENCE-ID:20240318T150000Z", "DTSTART:20240319T170000Z", "DTEND:20240319T183000Z"}
                << u"2024-03-19T17:00:00Z"_qs << 5;
    }

    void writeBackRoundTrips()
    {
        QFETCH(QByteArray, ics);
        QFETCH(int, index);
        QFETCH(bool, allDay);
        QFETCH(Instant, start);
        QFETCH(Instant, end);
        QFETCH(QByteArrayList, lines);
        QFETCH(QString, libicalStart);
        QFETCH(int, count);
        Harness harness;
        const QString path = harness.addEvent(u"iCloud/work"_qs, u"item.ics"_qs, ics);
        // The UID as written in the fixture, to check that the rewrite keeps it.
        const QString uid = QString::fromUtf8(ics).section(u"UID:"_qs, 1).section(u'\n', 0, 0).trimmed();
        harness.open();
        harness.refresh();
        QCOMPARE(harness.store->events().size(), count);

        CalendarEvent edited = harness.event(index);
        edited.title = u"Moved"_qs;
        edited.location.clear();
        edited.startTime = start;
        edited.endTime = end;
        edited.date = kNewYork.startOfDay(start);
        // update reaches the bridge through the hooks from open(), and the file is written before
        // it returns, so the checks can follow at once.
        harness.store->update(edited);
        QCOMPARE(harness.sync->lastError(), std::nullopt);
        const CalendarEvent &stored = harness.event(index);
        QVERIFY(!stored.isDirty);
        // A clean event whose key follows the new start.
        QCOMPARE(stored.localEventId, LocalCalendarSync::occurrenceKey(u"iCloud/work/item.ics"_qs, start));

        // Any vdir reader finds one calendar, the original UID and file name, and the new times.
        const QByteArray text = readAll(path);
        for (const QByteArray &line : lines)
            QVERIFY2(text.contains(QByteArray(line + "\r\n")), text.constData());
        QVERIFY(text.contains("SUMMARY:Moved\r\n"));
        // A cleared location drops the property instead of writing it empty.
        QVERIFY(!text.contains("LOCATION"));
        const ParsedFile parsed = parseWithLibical(text);
        QCOMPARE(parsed.calendars, 1);
        QCOMPARE(QSet<QString>(parsed.uids.cbegin(), parsed.uids.cend()), QSet<QString>{uid});
        if (!allDay)
            QVERIFY(parsed.startsUtc.contains(libicalStart));
        // The folder holds only the rewritten file, with nothing left beside it.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{u"item.ics"_qs});

        // The next import reads the same times back and changes nothing.
        const QList<CalendarEvent> before = harness.store->events().toList();
        harness.refresh();
        // The next pass changes nothing in the store.
        QCOMPARE(harness.store->events(), before);
    }

    void deletingOneOccurrenceLeavesTheOthers()
    {
        Harness harness;
        const QString path = harness.addEvent(u"Local/c"_qs, u"e.ics"_qs, kFiveMondays);
        harness.open();
        harness.refresh();
        const QList<CalendarEvent> before = harness.store->events().toList();
        harness.store->remove(before[2]);
        QCOMPARE(harness.sync->lastError(), std::nullopt);
        // The removed occurrence becomes an EXDATE for its original start, 18 March 15:00 UTC.
        QVERIFY(readAll(path).contains("EXDATE:20240318T150000Z\r\n"));

        harness.refresh();
        // The other four come back the same and in order.
        QCOMPARE(harness.store->events(), (QList<CalendarEvent>{before[0], before[1], before[3], before[4]}));
    }

    void staleOccurrenceKeysChangeNothing()
    {
        Harness harness;
        const QString path = harness.addEvent(u"Local/c"_qs, u"e.ics"_qs, kFiveMondays);
        harness.open();
        harness.refresh();
        const CalendarEvent third = harness.event(2);
        // Another program drops the third Monday before the store hears of it.
        QByteArray withoutThird = kFiveMondays;
        // Inserts the exclusion before the RRULE line, as another program might write it.
        withoutThird.replace("RRULE", "EXDATE:20240318T150000Z\r\nRRULE");
        writeFile(path, withoutThird);

        CalendarEvent edited = third;
        edited.title = u"Changed"_qs;
        harness.store->update(edited);
        // The key names 18 March, which the file no longer yields, so the write fails and the edit
        // stays dirty in the store.
        QCOMPARE(harness.sync->lastError(), LocalCalendarSync::notFoundMessage);
        QVERIFY(harness.event(2).isDirty);
        harness.store->remove(third);
        // The removal writes nothing either: the file keeps exactly the bytes the other program
        // wrote.
        QCOMPARE(readAll(path), withoutThird);

        // A key whose second never was an occurrence finds nothing either.
        CalendarEvent shifted = harness.event(0);
        // Appending "1" turns 1709564400 into 17095644001, a second that starts no occurrence.
        shifted.localEventId = *shifted.localEventId + u'1';
        shifted.title = u"Changed"_qs;
        // writeEvent can be called directly and returns nullopt when it writes nothing.
        QCOMPARE(harness.sync->writeEvent(shifted), std::nullopt);
        QCOMPARE(harness.sync->lastError(), LocalCalendarSync::notFoundMessage);
        QCOMPARE(readAll(path), withoutThird);
    }

    void readOnlyCalendarsRefuseWriteBack()
    {
        Harness harness;
        harness.addCalendar(u"iCloud"_qs, u"shared"_qs, {}, true);
        const QString path = harness.addEvent(u"iCloud/shared"_qs, u"e.ics"_qs,
                                              timedEvent("e", "20240305T150000Z", "20240305T160000Z", "Shared"));
        // The read-only calendar is also the choice for new events.
        harness.preferences->setString(LocalCalendarSync::newEventKey, u"iCloud/shared"_qs);
        harness.open();
        harness.refresh();
        const CalendarEvent imported = harness.event(0);

        CalendarEvent edited = imported;
        edited.title = u"Changed"_qs;
        harness.store->update(edited);
        // The edit is refused: the message is set, the event stays dirty and keeps its key.
        QCOMPARE(harness.sync->lastError(), LocalCalendarSync::readOnlyChangeMessage);
        QVERIFY(harness.event(0).isDirty);
        QCOMPARE(harness.event(0).localEventId, imported.localEventId);

        harness.store->remove(imported);
        // The deletion is refused too: the event stays in the store and the file keeps its bytes.
        QCOMPARE(harness.sync->lastError(), LocalCalendarSync::readOnlyDeletionMessage);
        QCOMPARE(harness.store->events().size(), 1);
        QCOMPARE(readAll(path), timedEvent("e", "20240305T150000Z", "20240305T160000Z", "Shared"));

        // A read-only calendar chosen for new events receives none and reports nothing.
        QSignalSpy errorChanged(harness.sync.get(), &LocalCalendarSync::lastErrorChanged);
        CalendarEvent fresh = imported;
        fresh.id = Uuid::create();
        // A fresh id and no key make it a new event, not an edit.
        fresh.localEventId.reset();
        QCOMPARE(harness.sync->createEvent(fresh), std::nullopt);
        QCOMPARE(errorChanged.size(), 0);
    }

    void failedWritesNameTheReason()
    {
        Harness harness;
        // libical cannot read one line of this file, so the database refuses to rewrite it.
        const QByteArray unreadable = calendarText("BEGIN:VEVENT\nUID:u\nDTSTART:20240305T150000Z\n"
                                                   "this line is no property\nSUMMARY:Kept\nEND:VEVENT\n");
        harness.addEvent(u"Local/c"_qs, u"odd.ics"_qs, unreadable);
        const QString fine = harness.addEvent(u"Local/c"_qs, u"fine.ics"_qs,
                                              timedEvent("f", "20240306T150000Z", "20240306T160000Z", "Fine"));
        harness.open();
        harness.refresh();
        // Both are imported: reading passes over the stray line that the rewrite refuses.
        QCOMPARE(titlesOf(harness.store->events()), (QStringList{u"Kept"_qs, u"Fine"_qs}));
        const QString reason = u"The event's file has lines that could not be understood, so it was left unchanged."_qs;

        CalendarEvent odd = harness.event(0);
        odd.title = u"Changed"_qs;
        harness.store->update(odd);
        // A fixed prefix for saves and another for deletions, each followed by the same reason.
        QCOMPARE(harness.sync->lastError(), LocalCalendarSync::saveFailedPrefix + reason);
        harness.store->remove(odd);
        QCOMPARE(harness.sync->lastError(), LocalCalendarSync::deleteFailedPrefix + reason);
        // The refused deletion leaves both events in the store.
        QCOMPARE(harness.store->events().size(), 2);

        // A success clears the message.
        CalendarEvent renamed = harness.event(1);
        renamed.title = u"Fine, renamed"_qs;
        harness.store->update(renamed);
        // lastError holds only the latest outcome.
        QCOMPARE(harness.sync->lastError(), std::nullopt);

        // An event whose file is gone cannot be written, and counts as deleted.
        QVERIFY(QFile::remove(fine));
        renamed.title = u"Lost"_qs;
        harness.store->update(renamed);
        // The edit fails as not found and stays dirty.
        QCOMPARE(harness.sync->lastError(), LocalCalendarSync::notFoundMessage);
        QVERIFY(harness.event(1).isDirty);
        harness.store->remove(harness.event(1));
        // The removal still takes Fine out of the store; the odd event remains with the title
        // changed in the store.
        QCOMPARE(titlesOf(harness.store->events()), QStringList{u"Changed"_qs});
    }

    void newEventsGoToTheChosenCalendar_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("created");
        QTest::newRow("chosen and writable") << true << u"Local/c"_qs << true;
        QTest::newRow("bridge off") << false << u"Local/c"_qs << false;
        QTest::newRow("no calendar chosen") << true << QString() << false;
        // Identifiers that name no calendar folder, whether missing, climbing out of the root or
        // hiding slashes as %2F, create nothing anywhere.
        QTest::newRow("calendar gone") << true << u"Local/gone"_qs << false;
        QTest::newRow("identifier leading outside") << true << u"../outside"_qs << false;
        QTest::newRow("escaped separator") << true << u"Local/..%2F..%2Foutside"_qs << false;
    }

    void newEventsGoToTheChosenCalendar()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, chosen);
        QFETCH(bool, created);
        Harness harness;
        const QString folder = harness.addCalendar(u"Local"_qs, u"c"_qs);
        // The outside folder exists, so any stray write there would show.
        QDir().mkpath(harness.outsidePath());
        if (!chosen.isEmpty())
            harness.preferences->setString(LocalCalendarSync::newEventKey, chosen);
        harness.open(enabled);

        CalendarEvent event;
        event.id = Uuid::create();
        event.title = u"Dentist"_qs;
        event.isAllDay = true;
        event.startTime = newYork(QDate(2024, 3, 5));
        event.endTime = newYork(QDate(2024, 3, 7));
        event.date = event.startTime;
        harness.store->add(event);

        const CalendarEvent &stored = harness.event(0);
        // A created event gets a key and is clean; otherwise it stays dirty and keyless.
        QCOMPARE(stored.isDirty, !created);
        QCOMPARE(stored.localEventId.has_value(), created);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        QCOMPARE(files.size(), created ? 1 : 0);
        QVERIFY(QDir(harness.outsidePath()).isEmpty());
        // No row reports an error: when no calendar takes the event, nothing is said.
        QCOMPARE(harness.sync->lastError(), std::nullopt);
        if (!created)
            return;
        // The key uses the file name the bridge chose, read back from the folder.
        QCOMPARE(stored.localEventId, LocalCalendarSync::occurrenceKey(u"Local/c/"_qs + files[0], event.startTime));
        const QByteArray text = readAll(QDir(folder).filePath(files[0]));
        // The all-day event is written as dates with the exclusive end.
        QVERIFY(text.contains("DTSTART;VALUE=DATE:20240305\r\n"));
        QVERIFY(text.contains("DTEND;VALUE=DATE:20240307\r\n"));
        // Empty notes write no DESCRIPTION.
        QVERIFY(!text.contains("DESCRIPTION"));

        // The next import recognises it instead of adding a copy.
        harness.refresh();
        QCOMPARE(harness.store->events().size(), 1);
        QCOMPARE(harness.event(0), stored);
    }

    // The editor's choices are the writable calendars (an online one among them, the read-only one
    // left out) after the store's own events, the default following "Save new events to"; an event
    // or a series given a calendar lands in its folder, and an empty choice keeps it in the store.
    void aChosenCalendarTakesTheNewEvent()
    {
        Harness harness;
        const QString home = harness.addCalendar(u"Local"_qs, u"home"_qs);
        // An online calendar of type caldav with its own colour file.
        const QString online = harness.addCalendar(u"alice@dav.example"_qs, u"work"_qs, "caldav");
        writeFile(online + u"/color"_qs, "#D50000\n");
        // Read-only, so it is missing from the choices below.
        harness.addCalendar(u"alice@dav.example"_qs, u"shared"_qs, "caldav", true);
        harness.preferences->setString(LocalCalendarSync::newEventKey, u"Local/home"_qs);
        harness.open();
        harness.refresh();

        const EventStore::NewEventCalendarChoice choice = harness.store->newEventCalendars();
        QStringList ids;
        for (const EventStore::NewEventCalendar &calendar : choice.calendars)
            ids.append(calendar.id);
        // The first entry, an empty id, stands for the store's own events.
        QCOMPARE(ids, QStringList({QString(), u"Local/home"_qs, u"alice@dav.example/work"_qs}));
        QCOMPARE(choice.defaultId, u"Local/home"_qs);
        // The colour comes from the palette entry nearest the folder's colour.
        QCOMPARE(choice.calendars.at(2).colourName, nearestColourName(u"#D50000"_qs));

        CalendarEvent event = kStandup;
        event.id = Uuid::create();
        // With no calendar given the event goes to the default, Local/home.
        harness.store->add(event);
        event.id = Uuid::create();
        harness.store->add(event, u"alice@dav.example/work"_qs);
        event.id = Uuid::create();
        // An empty id keeps the event in the store, dirty and with no key.
        harness.store->add(event, QString());
        // A daily series from 4 to 7 March goes to the online calendar as one file.
        harness.store->addSeries(kStandup, RepeatRule::daily, {}, newYork(QDate(2024, 3, 7)), u"alice@dav.example/work"_qs);

        QCOMPARE(QDir(home).entryList(QDir::Files).size(), 1);
        const QStringList onlineFiles = QDir(online).entryList({u"*.ics"_qs}, QDir::Files);
        QCOMPARE(onlineFiles.size(), 2); // the single event and the whole series in one file
        QVERIFY(harness.event(1).localEventId->startsWith(u"alice@dav.example/work/"_qs));
        QVERIFY(!harness.event(2).localEventId && harness.event(2).isDirty);
        QVERIFY(harness.event(3).localEventId->startsWith(u"alice@dav.example/work/"_qs));
        QCOMPARE(harness.sync->lastError(), std::nullopt);
    }

    void findEventReadsEveryKeyForm_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("start"); // empty: nothing found
        const QString id = u"Local/c/e.ics"_qs;
        const QString third = u"2024-03-18T15:00:00Z"_qs;
        const QString first = u"2024-03-04T15:00:00Z"_qs;
        // 1710774000 is 18 March 2024 15:00 UTC, the third Monday.
        QTest::newRow("occurrence key") << id + u"|1710774000"_qs << third;
        // The fraction is dropped, as in occurrenceKey.
        QTest::newRow("fractional second") << id + u"|1710774000.9"_qs << third;
        QTest::newRow("extra pieces are ignored") << id + u"|1710774000|x"_qs << third;
        // Without a bar, or with a second that is empty, not a number, out of range or infinite,
        // the key names the series and finds its first occurrence.
        QTest::newRow("no bar: the event itself") << id << first;
        QTest::newRow("empty second") << id + u"|"_qs << first;
        // A well-formed second that starts no occurrence finds nothing, unlike an unreadable one.
        QTest::newRow("second of no occurrence") << id + u"|1710774001"_qs << QString();
        QTest::newRow("not a number") << id + u"|soon"_qs << first;
        QTest::newRow("beyond any calendar") << id + u"|1e300"_qs << first;
        QTest::newRow("not finite") << id + u"|inf"_qs << first;
        // Keys with no file identifier, naming another file or climbing out of the root find
        // nothing.
        QTest::newRow("only bars") << u"||"_qs << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("another file") << u"Local/c/other.ics|1710774000"_qs << QString();
        QTest::newRow("a path leading outside") << u"Local/c/../../../outside/x.ics|1710774000"_qs << QString();
    }

    void findEventReadsEveryKeyForm()
    {
        QFETCH(QString, key);
        QFETCH(QString, start);
        Harness harness;
        harness.addEvent(u"Local/c"_qs, u"e.ics"_qs, kFiveMondays);
        harness.open();
        // findEvent reads the file itself and needs no pass first.
        const auto found = harness.sync->findEvent(key);
        QCOMPARE(found.has_value(), !start.isEmpty());
        if (found) {
            QCOMPARE(found->identifier, u"Local/c/e.ics"_qs);
            QCOMPARE(utcText(found->start), start);
        }
    }

    void overlappingPassesReturnAtOnce()
    {
        Harness harness;
        harness.addEvent(u"Local/c"_qs, u"e.ics"_qs, kFiveMondays);
        harness.open();
        harness.sync->attach(*harness.store); // attaching again keeps one observer
        QSignalSpy syncing(harness.sync.get(), &LocalCalendarSync::isSyncingChanged);
        QSignalSpy changed(harness.store.get(), &EventStore::eventsChanged);

        // A change from the database starts a pass, which is syncing at once.
        emit harness.database->changed();
        QVERIFY(harness.sync->isSyncing());
        emit harness.database->changed();
        // A second change and a direct refresh while the pass runs: refresh returns an already
        // finished task instead of starting another.
        auto second = harness.sync->refresh();
        QVERIFY(second.isReady());
        // Still empty: the running pass has not reached the store yet.
        QVERIFY(harness.store->events().isEmpty());

        QTRY_VERIFY(!harness.sync->isSyncing());
        QCOMPARE(syncing.size(), 2); // one pass: on, then off
        // One pass, one change to the store.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(harness.store->events().size(), 5);
    }

    // Reading ahead at the start reads no file the bridge would not read, and the pass after it
    // still sees a file changed in between.
    void readingAheadFollowsTheBridge_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("userOff");
        QTest::addColumn<bool>("reads");
        QTest::newRow("on") << QByteArray("granted") << true << false << true;
        QTest::newRow("off") << QByteArray("granted") << false << false << false;
        QTest::newRow("turned off by the user") << QByteArray("granted") << true << true << false;
        QTest::newRow("refused") << QByteArray("denied") << true << false << false;
        QTest::newRow("never asked") << QByteArray() << true << false << false;
    }
    void readingAheadFollowsTheBridge()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, enabled);
        QFETCH(bool, userOff);
        QFETCH(bool, reads);
        Harness harness(answer);
        // No prompt, so reading ahead can never ask.
        harness.hasPrompt = false;
        const QString file = harness.addEvent(u"Local/c"_qs, u"e.ics"_qs, kFiveMondays);
        harness.preferences->setBool(LocalCalendarSync::userOffKey, userOff);
        harness.open(enabled);
        std::atomic<int> queries = 0;
        // Counts each read the database starts; the counter is atomic, since the hook may run off
        // the test's thread.
        harness.database->setBeforeReadHook([&queries] { ++queries; });

        harness.sync->readAhead().waitForFinished();
        // One read when the bridge is on, has access and was not turned off by the user; none in
        // any other row.
        QCOMPARE(queries.load(), reads ? 1 : 0);
        if (!reads)
            return;
        // Changed after the read-ahead, so the next pass must take the new title instead of the
        // early read.
        writeFile(file, QByteArray(kFiveMondays).replace("SUMMARY:Lecture", "SUMMARY:Seminar in room 4"));
        harness.refresh();
        QCOMPARE(titlesOf(harness.store->events()), QStringList(5, u"Seminar in room 4"_qs));
    }

    void databaseChangesStartAPass()
    {
        Harness harness;
        const QString folder = harness.addCalendar(u"Local"_qs, u"c"_qs);
        harness.open();
        // A 20 ms quiet period lets the file watcher start a pass within QTRY's timeout.
        harness.database->setChangeQuietPeriod(20);
        writeFile(folder + QStringLiteral("/e.ics"), timedEvent("e", "20240305T150000Z", "20240305T160000Z", "Outside"));
        QTRY_COMPARE(titlesOf(harness.store->events()), QStringList{u"Outside"_qs});
    }

    void seriesAreWrittenAsOneRepeatingEvent_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QList<int>>("weekdays");
        QTest::addColumn<QDate>("lastDay");
        QTest::addColumn<QByteArray>("ruleLine");
        // Monday 4 March 2024 09:00 New York; clocks go forward on 10 March.
        QTest::newRow("daily across the clock change") << int(RepeatRule::daily) << QList<int>{} << QDate(2024, 3, 14)
                                                       << QByteArray("RRULE:FREQ=DAILY;COUNT=11");
        // Weekdays count from Sunday as 1, so 2 and 4 are Monday and Wednesday, matching BYDAY; 4
        // March to 3 April holds five of each, ten in all.
        QTest::newRow("Mondays and Wednesdays") << int(RepeatRule::weekly) << QList<int>{2, 4} << QDate(2024, 4, 3)
                                                << QByteArray("RRULE:FREQ=WEEKLY;COUNT=10;BYDAY=MO,WE;WKST=SU");
        // Tuesdays and Thursdays of every other week, counted from the week of 3 March, run from 5
        // March to 30 April, nine dates.
        QTest::newRow("every 2 weeks") << int(RepeatRule::biweekly) << QList<int>{3, 5} << QDate(2024, 5, 1)
                                       << QByteArray("RRULE:FREQ=WEEKLY;COUNT=9;INTERVAL=2;BYDAY=TU,TH;WKST=SU");
        // 4 March to 30 September holds seven monthly dates.
        QTest::newRow("monthly") << int(RepeatRule::monthly) << QList<int>{} << QDate(2024, 9, 30)
                                 << QByteArray("RRULE:FREQ=MONTHLY;COUNT=7");
    }

    // A series made here is one file with a repeat rule, which khal lists as the same occurrences
    // and the next import reads back as the same members.
    void seriesAreWrittenAsOneRepeatingEvent()
    {
        QFETCH(int, rule);
        QFETCH(QList<int>, weekdays);
        QFETCH(QDate, lastDay);
        QFETCH(QByteArray, ruleLine);
        Harness harness;
        const QString folder = harness.addCalendar(u"Local"_qs, u"c"_qs);
        harness.preferences->setString(LocalCalendarSync::newEventKey, u"Local/c"_qs);
        harness.open();
        // The weekdays become a set; daily and monthly rows pass none.
        harness.store->addSeries(kStandup, RepeatRule(rule), QSet<int>(weekdays.cbegin(), weekdays.cend()),
                                 newYork(lastDay));
        const QList<CalendarEvent> members = harness.store->events().toList();
        const QStringList files = QDir(folder).entryList(QDir::Files);
        // The whole series is one file.
        QCOMPARE(files.size(), 1);
        const QByteArray text = readAll(QDir(folder).filePath(files[0]));
        QVERIFY2(text.contains(QByteArray(ruleLine + "\r\n")), text.constData());
        // DTSTART carries the first member's New York wall time with a TZID, and the file embeds
        // the zone's definition.
        const QString firstStart = members.first().startTime.toDateTime().toTimeZone(kNewYorkZone).toString(u"yyyyMMdd'T'HHmmss"_qs);
        QVERIFY(text.contains(QByteArray("DTSTART;TZID=America/New_York:" + firstStart.toLatin1() + "\r\n")));
        QVERIFY(text.contains("BEGIN:VTIMEZONE"));
        for (const CalendarEvent &member : members) {
            // Every member has a key and is clean once the one file is written.
            QVERIFY(member.localEventId.has_value());
            QVERIFY(!member.isDirty);
        }

        harness.refresh();
        // The next pass reads back the same members.
        QCOMPARE(harness.store->events(), members);
        // The scratch folder is the temporary directory above the root; the listing must match the
        // members' wall times.
        const auto khal = khalListing(folder, harness.rootPath() + u"/.."_qs, u"2024-03-01"_qs, u"2024-12-31"_qs);
        if (khal)
            QCOMPARE(*khal, wallListing(members));
    }

    // Members changed or removed on their own become overrides and exclusions of the one event; an
    // edit of the whole series writes it anew without them.
    void seriesEditsStayInOneFile()
    {
        Harness harness;
        const QString folder = harness.addCalendar(u"Local"_qs, u"c"_qs);
        harness.preferences->setString(LocalCalendarSync::newEventKey, u"Local/c"_qs);
        harness.open();
        // Daily from 4 to 14 March, eleven members; index 4 is 8 March and index 2 is 6 March.
        harness.store->addSeries(kStandup, RepeatRule::daily, {}, newYork(QDate(2024, 3, 14)));
        const QString path = QDir(folder).filePath(QDir(folder).entryList(QDir::Files).value(0));

        CalendarEvent moved = harness.event(4);
        moved.title = u"Later standup"_qs;
        moved.startTime = newYork(QDate(2024, 3, 8), QTime(10, 0));
        moved.endTime = newYork(QDate(2024, 3, 8), QTime(10, 30));
        harness.store->update(moved);
        harness.store->remove(harness.event(2));
        QCOMPARE(harness.sync->lastError(), std::nullopt);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        // The override is keyed by 8 March's original 09:00, and the removed 6 March becomes an
        // EXDATE, both in New York time.
        QVERIFY(readAll(path).contains("RECURRENCE-ID;TZID=America/New_York:20240308T090000\r\n"));
        QVERIFY(readAll(path).contains("EXDATE;TZID=America/New_York:20240306T090000\r\n"));
        harness.refresh();
        // Eleven less the removed one leaves ten; the moved 8 March is now at index 3.
        QCOMPARE(harness.store->events().size(), 10);
        QCOMPARE(harness.event(3).title, u"Later standup"_qs);
        const auto khal = khalListing(folder, harness.rootPath() + u"/.."_qs, u"2024-03-01"_qs, u"2024-03-31"_qs);
        if (khal)
            QCOMPARE(*khal, wallListing(harness.store->events()));

        CalendarEvent whole = harness.event(0);
        whole.title = u"Daily sync"_qs;
        // The whole series moves to 09:30 and takes a new title.
        whole.startTime = newYork(QDate(2024, 3, 4), QTime(9, 30));
        whole.endTime = newYork(QDate(2024, 3, 4), QTime(9, 45));
        harness.store->updateSeries(whole);
        const QList<CalendarEvent> edited = harness.store->events().toList();
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        const QByteArray text = readAll(path);
        // The override is gone, the exclusion moves to the new 09:30, and the count stays eleven.
        QVERIFY(!text.contains("RECURRENCE-ID"));
        QVERIFY(text.contains("EXDATE;TZID=America/New_York:20240306T093000\r\n"));
        QVERIFY(text.contains("RRULE:FREQ=DAILY;COUNT=11\r\n"));
        harness.refresh();
        QCOMPARE(harness.store->events(), edited);
        const QStringList titles = titlesOf(edited);
        // Every member carries the new title, the moved one included.
        QCOMPARE(QSet<QString>(titles.cbegin(), titles.cend()), QSet<QString>{u"Daily sync"_qs});

        // Removing the whole series removes its file.
        harness.store->removeSeries(harness.event(0));
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

    void hooksForgetABridgeThatIsGone()
    {
        Harness harness;
        harness.addEvent(u"Local/c"_qs, u"e.ics"_qs, timedEvent("e", "20240305T150000Z", "20240305T160000Z", "Dentist"));
        harness.preferences->setString(LocalCalendarSync::newEventKey, u"Local/c"_qs);
        harness.open();
        harness.refresh();
        // The bridge is gone while the store keeps its hooks.
        harness.sync.reset();
        QVERIFY(harness.store->hasLocalHooks());

        CalendarEvent edited = harness.event(0);
        edited.title = u"Changed"_qs;
        harness.store->update(edited);
        // The edit reaches no file and stays dirty.
        QVERIFY(harness.event(0).isDirty);
        harness.store->remove(harness.event(0));
        // The removal is refused, so the event stays.
        QCOMPARE(harness.store->events().size(), 1);
        CalendarEvent fresh = edited;
        fresh.id = Uuid::create();
        fresh.localEventId.reset();
        harness.store->add(fresh);
        // A new event gets no key, and the folder still holds only the first file.
        QCOMPARE(harness.event(1).localEventId, std::nullopt);
        QCOMPARE(QDir(harness.rootPath() + u"/Local/c"_qs).entryList(QDir::Files).size(), 1);
    }
};

// No GUI application is created, since the tests need only the core event loop.
QTEST_GUILESS_MAIN(TestLocalCalendarSync)
#include "test_localcalendarsync.moc"
