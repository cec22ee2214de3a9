/*
 * Tests VdirCalendarDatabase on a vdir tree built in a temporary folder: root, then source
 * folders, then calendar folders holding .ics files. A few calendar folders sit directly under the
 * root. TestRoot writes the access answer file and opens a database in the Berlin zone with a 50
 * ms quiet period for change signals. A FixedClock shared for the whole class makes the DTSTAMP
 * and LAST-MODIFIED written to files predictable. The tests cover layout, reading and recurrence,
 * zones and daylight-saving changes, writes that keep what other programs wrote, races with other
 * writers, paths kept inside the root, access answers and change signals.
 */
#include "clock.h"
#include "uuid.h"
#include "vdircalendardatabase.h"
#include "vdircalendardatabaseitem.h"

#include <libical/ical.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "icsfiles.h"

#include <unistd.h>

namespace {

// Turns events into UTC text, so a list comparison shows readable instants when it fails.
QStringList startsOf(const QList<DeviceEvent> &events)
{
    QStringList starts;
    for (const DeviceEvent &event : events)
        starts.append(utcText(event.start));
    return starts;
}

// The database's own zone, used for floating times and all-day dates. In winter, at +01:00, a
// date's midnight is 23:00 UTC on the day before.
const QTimeZone kBerlin("Europe/Berlin");

// A vdir root in a temporary folder, and databases opened on it.
class TestRoot
{
public:
    // m_root is built from m_dir, which works only because m_dir is declared first and so is
    // constructed first.
    TestRoot() : m_root(m_dir.filePath(QStringLiteral("calendars"))) { QDir().mkpath(m_root); }

    QString path() const { return m_root; }
    // The answer file lives outside the calendars folder, so it never appears in the tree.
    QString answerPath() const { return m_dir.filePath(QStringLiteral("state/calendar-access")); }

    // The calendar folder source/name, created with an optional display name.
    QString addCalendar(const QString &source, const QString &name, const QByteArray &displayName = {})
    {
        const QString folder = QDir(m_root).filePath(source + u'/' + name);
        QDir().mkpath(folder);
        if (!displayName.isEmpty())
            writeFile(folder + QStringLiteral("/displayname"), displayName);
        return folder;
    }

    // The file Local/c/e.ics, holding `ics`.
    QString addEvent(const QByteArray &ics)
    {
        // Always Local/c/e.ics, so the event's identifier is "Local/c/e.ics".
        const QString path = addCalendar(QStringLiteral("Local"), QStringLiteral("c")) + QStringLiteral("/e.ics");
        writeFile(path, ics);
        return path;
    }

    std::unique_ptr<VdirCalendarDatabase> open(const QByteArray &answer = "granted")
    {
        // An empty answer writes no file, which stands for never having been asked.
        if (!answer.isEmpty())
            writeFile(answerPath(), answer + '\n');
        auto database = std::make_unique<VdirCalendarDatabase>(m_root, answerPath(), kBerlin);
        // The short quiet period keeps the change-signal test fast.
        database->setChangeQuietPeriod(50);
        return database;
    }

private:
    // Must stay declared before m_root; see the constructor.
    QTemporaryDir m_dir;
    QString m_root;
};

}

class TestVdirCalendarDatabase : public QObject
{
    Q_OBJECT

private:
    FixedClock m_clock{utc("2024-02-20T08:00:00Z")};

private slots:
    // Installed once for the whole class and removed in cleanupTestCase(), so the shared pointer
    // never outlives m_clock.
    void initTestCase() { Clock::setShared(&m_clock); }
    void cleanupTestCase() { Clock::setShared(nullptr); }

    // The expected list is in byte order of the identifiers, so uppercase sources come before
    // lowercase ones. A displayname file gives the title with its trailing newline trimmed;
    // otherwise the folder name is the title.
    void layoutGivesSourcesCalendarsAndTypes()
    {
        TestRoot root;
        root.addCalendar(QStringLiteral("Local"), QStringLiteral("personal"), "Personal\n");
        root.addCalendar(QStringLiteral("iCloud"), QStringLiteral("home"));
        const QString birthdays = root.addCalendar(QStringLiteral("iCloud"), QStringLiteral("birthdays"), "Birthdays");
        // A birthday type makes the calendar read-only, as the expected list shows.
        writeFile(birthdays + QStringLiteral("/dayloom-type"), "birthday\n");
        const QString work = root.addCalendar(QStringLiteral("iCloud"), QStringLiteral("work"));
        writeFile(work + QStringLiteral("/dayloom-read-only"), "");
        const QString feeds = QFileInfo(root.addCalendar(QStringLiteral("Feeds"), QStringLiteral("holidays"))).path();
        // This dayloom-type file sits at the source level (Feeds), and its calendar comes out as a
        // read-only subscription.
        writeFile(feeds + QStringLiteral("/dayloom-type"), "subscribed");
        // In identifiers, '|' becomes %7C and '%' becomes %25. The raw name is refused by the last
        // check.
        root.addCalendar(QStringLiteral("Odd"), QStringLiteral("a|b%c"));
        // A hidden source folder such as .git is not a calendar, and the .ics file lying loose in
        // the root is not an event.
        root.addCalendar(QStringLiteral(".git"), QStringLiteral("objects"));
        writeFile(root.path() + QStringLiteral("/stray.ics"), "");

        auto database = root.open();
        const auto calendar = [](const char *id, const char *title, CalendarType type, const char *source,
                                 CalendarSourceType sourceType, bool writable) {
            const QString sourceTitle = QString::fromUtf8(source);
            return DeviceCalendar{QString::fromUtf8(id), QString::fromUtf8(title), type, sourceTitle, sourceTitle,
                                  sourceType, writable};
        };
        const QList<DeviceCalendar> expected{
            calendar("Feeds/holidays", "holidays", CalendarType::Subscription, "Feeds", CalendarSourceType::Subscribed, false),
            calendar("Local/personal", "Personal", CalendarType::Local, "Local", CalendarSourceType::Local, true),
            calendar("Odd/a%7Cb%25c", "a|b%c", CalendarType::CalDav, "Odd", CalendarSourceType::CalDav, true),
            calendar("iCloud/birthdays", "Birthdays", CalendarType::Birthday, "iCloud", CalendarSourceType::CalDav, false),
            calendar("iCloud/home", "home", CalendarType::CalDav, "iCloud", CalendarSourceType::CalDav, true),
            calendar("iCloud/work", "work", CalendarType::CalDav, "iCloud", CalendarSourceType::CalDav, false),
        };
        QCOMPARE(database->calendars(), expected);
        QCOMPARE(database->calendar(QStringLiteral("Odd/a%7Cb%25c")), expected[2]);
        QCOMPARE(database->calendar(QStringLiteral("iCloud/missing")), std::nullopt);
        QCOMPARE(database->calendar(QStringLiteral("Odd/a|b%c")), std::nullopt);
    }

    // A synchroniser pointed at the root writes each collection straight into a folder there:
    // such a folder is a calendar of its own, read and written like the others.
    void foldersOfEventsRightUnderTheRootAreCalendars()
    {
        // A folder of events directly under the root gets an identifier with an empty calendar
        // part, such as "personal/", and its events get identifiers like "personal//all-day.ics".
        TestRoot root;
        const QString personal = root.path() + QStringLiteral("/personal");
        QDir().mkpath(personal);
        writeFile(personal + QStringLiteral("/displayname"), "Personal");
        writeFile(personal + QStringLiteral("/all-day.ics"), fixture(QStringLiteral("all-day.ics")));
        const QString empty = root.path() + QStringLiteral("/empty");
        QDir().mkpath(empty);
        writeFile(empty + QStringLiteral("/displayname"), "Empty");
        root.addCalendar(QStringLiteral("Work"), QStringLiteral("team"));

        auto database = root.open();
        QStringList ids;
        for (const DeviceCalendar &calendar : database->calendars())
            ids.append(calendar.identifier);
        // In byte order, "Work/team" comes before "empty/", which comes before "personal/".
        QCOMPARE(ids, (QStringList{u"Work/team"_qs, u"empty/"_qs, u"personal/"_qs}));
        QCOMPARE(database->calendar(u"personal/"_qs)->title, u"Personal"_qs);
        // Work holds a calendar folder, not events, so "Work/" is no calendar.
        QCOMPARE(database->calendar(u"Work/"_qs), std::nullopt);

        const auto events = database->events(utc("2024-01-01T00:00:00Z"), utc("2024-02-01T00:00:00Z"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].identifier, u"personal//all-day.ics"_qs);
        QCOMPARE(events[0].calendarIdentifier, u"personal/"_qs);
        QCOMPARE(database->event(events[0].identifier), events[0]);

        // A new event into a calendar that holds none yet, then removed again.
        const DeviceEvent draft{{}, u"empty/"_qs, u"Dentist"_qs, {}, {}, false,
                                utc("2024-01-05T10:00:00Z"), utc("2024-01-05T11:00:00Z"), {}};
        const auto created = std::get<DeviceEvent>(database->saveEvent(draft));
        QVERIFY(created.identifier.startsWith(u"empty//"_qs));
        QCOMPARE(QDir(empty).entryList({u"*.ics"_qs}, QDir::Files).size(), 1);
        QCOMPARE(database->removeEvent(created), std::nullopt);
        QVERIFY(QDir(empty).entryList({u"*.ics"_qs}, QDir::Files).isEmpty());
    }

    // Only a visible regular file whose name ends in .ics and has a stem counts as an event.
    // Temporary and backup names, a hidden file, a bare ".ics" and a folder named like an event
    // are all skipped.
    void onlyIcsFilesAreEvents()
    {
        TestRoot root;
        const QString folder = root.addCalendar(QStringLiteral("Local"), QStringLiteral("personal"));
        writeFile(folder + QStringLiteral("/all-day.ics"), fixture(QStringLiteral("all-day.ics")));
        for (const char *ignored : {"notes.txt", ".hidden.ics", "all-day.ics.tmp", "all-day.ics~", ".ics"})
            writeFile(folder + u'/' + QString::fromUtf8(ignored), fixture(QStringLiteral("all-day.ics")));
        QDir().mkpath(folder + QStringLiteral("/nested.ics"));

        auto database = root.open();
        const auto events = database->events(utc("2024-01-01T00:00:00Z"), utc("2024-02-01T00:00:00Z"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].identifier, u"Local/personal/all-day.ics"_qs);
        QCOMPARE(events[0].calendarIdentifier, u"Local/personal"_qs);
    }

    // A query after any change of a calendar's files reads the change, however it was made: also
    // the edits that leave the folder's own entry alone (in place, through a link or another name).
    void everyChangeOfAFileIsRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("titlesAfter");
        QTest::newRow("rewritten in place, same size") << u"in-place"_qs << QStringList{u"Fixed"_qs, u"Other"_qs};
        QTest::newRow("replaced by a rename") << u"rename"_qs << QStringList{u"Fixed"_qs, u"Other"_qs};
        QTest::newRow("removed") << u"remove"_qs << QStringList{u"Other"_qs};
        QTest::newRow("added") << u"add"_qs << QStringList{u"First"_qs, u"New"_qs, u"Other"_qs};
        QTest::newRow("link target edited") << u"link"_qs << QStringList{u"Fixed"_qs, u"Other"_qs};
        QTest::newRow("hard link edited") << u"hard-link"_qs << QStringList{u"Fixed"_qs, u"Other"_qs};
        QTest::newRow("folder replaced") << u"folder"_qs << QStringList{u"Fixed"_qs};
    }

    void everyChangeOfAFileIsRead()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, titlesAfter);
        // "First" and "Fixed" have the same length, so text("Fixed") is exactly as long as
        // text("First"). The in-place rewrite can then keep both the size and the inode.
        const auto text = [](const char *title) {
            return calendarText("BEGIN:VEVENT\nUID:" + QByteArray(title) + "\nDTSTART:20240110T100000Z\nSUMMARY:"
                                + QByteArray(title) + "\nEND:VEVENT\n");
        };
        TestRoot root;
        const QString folder = root.addCalendar(QStringLiteral("Local"), QStringLiteral("c"));
        const QString file = folder + QStringLiteral("/e.ics");
        // A hidden folder inside the root belongs to no calendar, so the file there is reached
        // only through a link.
        const QString elsewhere = root.path() + QStringLiteral("/.kept/e.ics"); // inside the root, in no calendar
        writeFile(folder + QStringLiteral("/other.ics"), text("Other"));
        if (change == u"link") {
            writeFile(elsewhere, text("First"));
            // In the symlink case, e.ics points at the file in the hidden folder.
            QVERIFY(QFile::link(elsewhere, file));
        } else {
            writeFile(file, text("First"));
        }
        if (change == u"hard-link") {
            QDir().mkpath(QFileInfo(elsewhere).path());
            // The hard link shares the inode with e.ics, so an edit through either name changes
            // both. link() needs the folder to exist first.
            QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(elsewhere).constData()), 0);
        }

        auto database = root.open();
        const auto titles = [&] {
            QStringList result;
            for (const DeviceEvent &event : database->events(utc("2024-01-01T00:00:00Z"), utc("2024-02-01T00:00:00Z")))
                result.append(event.title.value_or(QString()));
            result.sort();
            return result;
        };
        QCOMPARE(titles(), (QStringList{u"First"_qs, u"Other"_qs}));
        QCOMPARE(titles(), (QStringList{u"First"_qs, u"Other"_qs})); // answered without reading

        // Opening ReadWrite does not truncate, so the same number of bytes are written over the
        // old ones. Size and inode stay the same, and only the content changes.
        const auto overwrite = [&](const QString &path) {
            QFile target(path);
            QVERIFY(target.open(QIODevice::ReadWrite)); // same inode, same size
            QVERIFY(target.write(text("Fixed")) == text("First").size());
        };
        if (change == u"in-place") {
            overwrite(file);
        } else if (change == u"rename") {
            // Writing a temporary file and renaming it over e.ics gives e.ics a new inode in the
            // same folder entry.
            writeFile(folder + QStringLiteral("/.e.ics.tmp"), text("Fixed"));
            QVERIFY(::rename(QFile::encodeName(folder + QStringLiteral("/.e.ics.tmp")).constData(),
                             QFile::encodeName(file).constData()) == 0);
        } else if (change == u"remove") {
            QVERIFY(QFile::remove(file));
        } else if (change == u"add") {
            writeFile(folder + QStringLiteral("/new.ics"), text("New"));
        } else if (change == u"link" || change == u"hard-link") {
            // The edit goes through the other name, so the calendar folder's own entries stay as
            // they were.
            overwrite(elsewhere);
        } else if (change == u"folder") {
            // A hidden folder holding only the new e.ics takes the place of the whole calendar
            // folder, so other.ics is gone afterwards.
            const QString replacement = root.path() + QStringLiteral("/.next");
            writeFile(replacement + QStringLiteral("/e.ics"), text("Fixed"));
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QDir().rename(replacement, folder));
        }
        QCOMPARE(titles(), titlesAfter);
    }

    // A file kept for reading reaches libical without the lines reading does not look at: it
    // must read exactly as the whole file does.
    void readingOnlyReadsWhatTheWholeFileReads_data()
    {
        QTest::addColumn<QByteArray>("text");
        for (const char *name : {"all-day.ics", "new-york-dst.ics", "new-york-meeting.ics", "other-programs.ics",
                                 "weekly-series.ics"})
            QTest::newRow(name) << fixture(QString::fromUtf8(name));
        // The row uses lower-case property names, folded lines, and an indented " BEGIN:VEVENT"
        // that continues the ATTENDEE value rather than opening a component. It also has an
        // unknown component nested in a VALARM and an override with RECURRENCE-ID.
        QTest::newRow("alarms, folds, lower case") << calendarText(
                "BEGIN:VEVENT\nuid:u1\nATTENDEE;CN=A:mailto:a@example.com\n BEGIN:VEVENT\nDTSTART:20240110T100000Z\n"
                "summary:Kept\nDESCRIPTION:Folded\n  notes\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Alarm\n"
                "BEGIN:X-NESTED\nSUMMARY:Deep\nEND:X-NESTED\nTRIGGER:-PT5M\nEND:VALARM\nDTEND:20240110T110000Z\n"
                "RRULE:FREQ=DAILY;COUNT=3\nEND:VEVENT\nBEGIN:VEVENT\nUID:u1\nRECURRENCE-ID:20240111T100000Z\n"
                "DTSTART:20240111T120000Z\nSUMMARY:Moved\nEND:VEVENT\n");
        QTest::newRow("two events") << calendarText("BEGIN:VEVENT\nUID:a\nDTSTART:20240110T100000Z\nEND:VEVENT\n"
                                                    "BEGIN:VEVENT\nUID:b\nDTSTART:20240111T100000Z\nEND:VEVENT\n");
    }

    void readingOnlyReadsWhatTheWholeFileReads()
    {
        QFETCH(QByteArray, text);
        const Calendar local(kBerlin, 2, QLocale::c());
        // Both parsers must agree on occurrences over the 2020–2026 window, on the first
        // occurrence, the UID and the warning.
        auto whole = VdirCalendarDatabaseItem::parse(text, local);
        auto reading = VdirCalendarDatabaseItem::parseForReading(text, local);
        QVERIFY(std::holds_alternative<VdirCalendarDatabaseItem>(whole));
        QVERIFY(std::holds_alternative<VdirCalendarDatabaseItem>(reading));
        const auto &expected = std::get<VdirCalendarDatabaseItem>(whole);
        const auto &actual = std::get<VdirCalendarDatabaseItem>(reading);
        const Instant from = utc("2020-01-01T00:00:00Z");
        const Instant to = utc("2026-01-01T00:00:00Z");
        QCOMPARE(actual.occurrences(from, to), expected.occurrences(from, to));
        QCOMPARE(actual.firstOccurrence(), expected.firstOccurrence());
        QCOMPARE(actual.uid(), expected.uid());
        QCOMPARE(actual.warning(), expected.warning());
    }

    void seriesExpandsWithExdateAndOverrides_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("titles");
        // The first row shows two moved overrides: one from February lands on the second day of
        // January at 09:00, and one lands on the last day of January. An EXDATE removes the week
        // that would fall between them.
        QTest::newRow("january: override moved in from february, EXDATE skipped")
                << QByteArray("2024-01-01T00:00:00Z") << QByteArray("2024-02-01T00:00:00Z")
                << QStringList{u"2024-01-02T09:00:00Z"_qs, u"2024-01-08T10:00:00Z"_qs, u"2024-01-15T10:00:00Z"_qs,
                               u"2024-01-31T15:00:00Z"_qs}
                << QStringList{u"Standup (moved early)"_qs, u"Standup"_qs, u"Standup"_qs, u"Standup (moved)"_qs};
        QTest::newRow("february: the moved occurrence is gone")
                << QByteArray("2024-02-01T00:00:00Z") << QByteArray("2024-03-01T00:00:00Z")
                << QStringList{u"2024-02-05T10:00:00Z"_qs} << QStringList{u"Standup"_qs};
        QTest::newRow("original day of an override is empty")
                << QByteArray("2024-01-29T00:00:00Z") << QByteArray("2024-01-30T00:00:00Z") << QStringList{}
                << QStringList{};
        QTest::newRow("an occurrence running into the window counts")
                << QByteArray("2024-01-08T10:30:00Z") << QByteArray("2024-01-08T12:00:00Z")
                << QStringList{u"2024-01-08T10:00:00Z"_qs} << QStringList{u"Standup"_qs};
        // Windows are half-open: an occurrence from 10:00 to 11:00 meets a window that starts at
        // 10:30, but not one that starts at 11:00.
        QTest::newRow("one ending at the window's start does not")
                << QByteArray("2024-01-08T11:00:00Z") << QByteArray("2024-01-08T12:00:00Z") << QStringList{}
                << QStringList{};
    }

    void seriesExpandsWithExdateAndOverrides()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QStringList, starts);
        QFETCH(QStringList, titles);
        TestRoot root;
        writeFile(root.addCalendar(QStringLiteral("iCloud"), QStringLiteral("work")) + QStringLiteral("/standup.ics"),
                  fixture(QStringLiteral("weekly-series.ics")));
        auto database = root.open();

        const auto events = database->events(utc(from.constData()), utc(to.constData()));
        QCOMPARE(startsOf(events), starts);
        QSet<qint64> recurrenceIds;
        for (qsizetype i = 0; i < events.size(); ++i) {
            QCOMPARE(events[i].title, titles[i]);
            // Every occurrence carries the file's identifier. The occurrences are told apart by
            // recurrenceId, which must be different for each one.
            QCOMPARE(events[i].identifier, u"iCloud/work/standup.ics"_qs);
            QVERIFY(!events[i].identifier.contains(u'|'));
            QVERIFY(events[i].recurrenceId.has_value());
            recurrenceIds.insert(*events[i].recurrenceId);
        }
        QCOMPARE(recurrenceIds.size(), events.size());
        QCOMPARE(database->events(utc(from.constData()), utc(to.constData())), events); // stable between queries
    }

    void timesResolveTheirZoneAndDatesAreAllDay_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("ends");
        const QStringList newYorkStarts{u"2024-03-01T14:00:00Z"_qs, u"2024-03-08T14:00:00Z"_qs, u"2024-03-15T13:00:00Z"_qs};
        const QStringList newYorkEnds{u"2024-03-01T15:00:00Z"_qs, u"2024-03-08T15:00:00Z"_qs, u"2024-03-15T14:00:00Z"_qs};
        QTest::newRow("VTIMEZONE of the file, across the spring change")
                << fixture(QStringLiteral("new-york-dst.ics")) << false << newYorkStarts << newYorkEnds;
        // New York 09:00 is 14:00 UTC at -05:00 and 13:00 UTC after the spring change at -04:00,
        // the same result as the file's own VTIMEZONE gives.
        QTest::newRow("libical's built-in zone without VTIMEZONE")
                << calendarText("BEGIN:VEVENT\nUID:b\nDTSTART;TZID=America/New_York:20240301T090000\n"
                                "DTEND;TZID=America/New_York:20240301T100000\nRRULE:FREQ=WEEKLY;COUNT=3\nEND:VEVENT\n")
                << false << newYorkStarts << newYorkEnds;
        const QStringList fixedOffset{u"2024-03-01T12:00:00Z"_qs, u"2024-03-08T12:00:00Z"_qs, u"2024-03-15T12:00:00Z"_qs};
        // A fixed -03:00 makes 09:00 into 12:00 UTC. With no DTEND, each end equals its start.
        QTest::newRow("the file's VTIMEZONE wins over the built-in one; no end")
                << calendarText("BEGIN:VTIMEZONE\nTZID:America/New_York\nBEGIN:STANDARD\nTZOFFSETFROM:-0300\n"
                                "TZOFFSETTO:-0300\nDTSTART:19700101T000000\nEND:STANDARD\nEND:VTIMEZONE\n"
                                "BEGIN:VEVENT\nUID:c\nDTSTART;TZID=America/New_York:20240301T090000\n"
                                "RRULE:FREQ=WEEKLY;COUNT=3\nEND:VEVENT\n")
                << false << fixedOffset << fixedOffset;
        // The spring change moved from the second Sunday of March to the first in 2024: 3 March.
        QTest::newRow("a VTIMEZONE whose rules changed, under a name no system knows")
                << calendarText("BEGIN:VTIMEZONE\nTZID:Custom Eastern\nBEGIN:DAYLIGHT\nTZOFFSETFROM:-0500\n"
                                "TZOFFSETTO:-0400\nDTSTART:19700308T020000\n"
                                "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU;UNTIL=20230312T070000Z\nEND:DAYLIGHT\n"
                                "BEGIN:DAYLIGHT\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nDTSTART:20240303T020000\n"
                                "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=1SU\nEND:DAYLIGHT\nBEGIN:STANDARD\n"
                                "TZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nDTSTART:19701101T020000\n"
                                "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\nEND:STANDARD\nEND:VTIMEZONE\n"
                                "BEGIN:VEVENT\nUID:e\nDTSTART;TZID=Custom Eastern:20240301T090000\n"
                                "DTEND;TZID=Custom Eastern:20240301T100000\nRRULE:FREQ=WEEKLY;COUNT=3\nEND:VEVENT\n")
                << false << QStringList{u"2024-03-01T14:00:00Z"_qs, u"2024-03-08T13:00:00Z"_qs, u"2024-03-15T13:00:00Z"_qs}
                << QStringList{u"2024-03-01T15:00:00Z"_qs, u"2024-03-08T14:00:00Z"_qs, u"2024-03-15T14:00:00Z"_qs};
        // 09:00 floating is read in Berlin: 08:00 UTC at +01:00, and 07:00 UTC once Berlin is at
        // +02:00.
        QTest::newRow("floating times in the database's zone, across its spring change")
                << calendarText("BEGIN:VEVENT\nUID:d\nDTSTART:20240322T090000\nDTEND:20240322T100000\n"
                                "RRULE:FREQ=WEEKLY;COUNT=3\nEND:VEVENT\n")
                << false << QStringList{u"2024-03-22T08:00:00Z"_qs, u"2024-03-29T08:00:00Z"_qs, u"2024-04-05T07:00:00Z"_qs}
                << QStringList{u"2024-03-22T09:00:00Z"_qs, u"2024-03-29T09:00:00Z"_qs, u"2024-04-05T08:00:00Z"_qs};
        // Midnight in Berlin is 23:00 UTC the day before.
        QTest::newRow("two days") << fixture(QStringLiteral("all-day.ics")) << true
                                  << QStringList{u"2024-01-04T23:00:00Z"_qs} << QStringList{u"2024-01-06T23:00:00Z"_qs};
        // With no DTEND, or a DTEND on the start date, an all-day event lasts one day, from 23:00
        // UTC to 23:00 UTC the next day.
        QTest::newRow("no end is one day")
                << calendarText("BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20240105\nEND:VEVENT\n") << true
                << QStringList{u"2024-01-04T23:00:00Z"_qs} << QStringList{u"2024-01-05T23:00:00Z"_qs};
        QTest::newRow("end equal to start is one day")
                << calendarText("BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20240105\nDTEND;VALUE=DATE:20240105\nEND:VEVENT\n")
                << true << QStringList{u"2024-01-04T23:00:00Z"_qs} << QStringList{u"2024-01-05T23:00:00Z"_qs};
        QTest::newRow("repeating days keep midnight")
                << calendarText("BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20240105\nRRULE:FREQ=YEARLY;COUNT=2\nEND:VEVENT\n")
                << true << QStringList{u"2024-01-04T23:00:00Z"_qs, u"2025-01-04T23:00:00Z"_qs}
                << QStringList{u"2024-01-05T23:00:00Z"_qs, u"2025-01-05T23:00:00Z"_qs};
    }

    void timesResolveTheirZoneAndDatesAreAllDay()
    {
        QFETCH(QByteArray, ics);
        QFETCH(bool, allDay);
        QFETCH(QStringList, starts);
        QFETCH(QStringList, ends);
        TestRoot root;
        root.addEvent(ics);
        auto database = root.open();
        const auto events = database->events(utc("2024-01-01T00:00:00Z"), utc("2025-12-31T00:00:00Z"));
        QCOMPARE(startsOf(events), starts);
        QStringList actualEnds;
        for (const DeviceEvent &event : events) {
            QCOMPARE(event.isAllDay, allDay);
            actualEnds.append(utcText(event.end));
        }
        QCOMPARE(actualEnds, ends);
    }

    void hostileRulesStayBounded_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<bool>("reachesTheRange");
        // BYHOUR 0–23 with BYMINUTE and BYSECOND 0–59 selects 24 × 60 × 60 = 86,400 instants per
        // day, every second.
        QByteArray everySecond = "FREQ=DAILY;BYHOUR=0";
        for (int hour = 1; hour < 24; ++hour)
            everySecond += ',' + QByteArray::number(hour);
        for (const char *part : {";BYMINUTE=", ";BYSECOND="}) {
            everySecond += part;
            for (int i = 0; i < 60; ++i)
                everySecond += (i ? "," : "") + QByteArray::number(i);
        }
        // DTSTART is a year before the window, so reaching the window means skipping 365 × 86,400
        // = 31,536,000 seconds without walking them one by one.
        QTest::newRow("every second, a billion times") << QByteArray("FREQ=SECONDLY;COUNT=1000000000") << true;
        QTest::newRow("every second of every day") << everySecond << true;
        // Counting from DTSTART through BY parts has no shortcut: the walk stops a while after it.
        QTest::newRow("every second of every day, counted") << everySecond + ";COUNT=1000000000" << false;
    }

    void hostileRulesStayBounded()
    {
        QFETCH(QByteArray, rule);
        QFETCH(bool, reachesTheRange);
        TestRoot root;
        root.addEvent(calendarText("BEGIN:VEVENT\nUID:s\nDTSTART:20230220T080000Z\nRRULE:" + rule + "\nEND:VEVENT\n"));
        auto database = root.open();
        // The warning is printed during the query below, so it must be expected before the query
        // runs.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"e\\.ics repeats its event more often than can be shown"_qs));
        QElapsedTimer timer;
        timer.start();
        // Under two seconds for all three rows; the rows that reach the range are cut off at
        // kMaxOccurrences, starting at the window's first second.
        const auto events = database->events(utc("2024-02-20T08:00:00Z"), utc("2025-02-20T08:00:00Z"));
        QVERIFY2(timer.elapsed() < 2000, qPrintable(u"took %1 ms"_qs.arg(timer.elapsed())));
        if (!reachesTheRange) {
            QCOMPARE(events.size(), 0);
            return;
        }
        QCOMPARE(events.size(), VdirCalendarDatabaseItem::kMaxOccurrences);
        QCOMPARE(startsOf(events.first(2)), (QStringList{u"2024-02-20T08:00:00Z"_qs, u"2024-02-20T08:00:01Z"_qs}));
    }

    // Expected instants worked out by hand. Berlin moves from +01:00 to +02:00 at 02:00 on 31 March
    // 2024 and back at 03:00 on 27 October; New York from -05:00 to -04:00 at 02:00 on 10 March and
    // back at 02:00 on 3 November. A wall-clock time in the gap moves forward by the gap's hour; a
    // time that occurs twice is its first occurrence.
    void timesAroundDaylightSavingChanges_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("ends");
        // The time 02:30 does not exist on the day Berlin changes, so it becomes 03:30 at +02:00,
        // which is 01:30 UTC. On the days either side it is 01:30 UTC at +01:00 and 00:30 UTC at
        // +02:00.
        QTest::newRow("Berlin, daily series into the gap")
                << QByteArray("DTSTART;TZID=Europe/Berlin:20240330T023000\nDTEND;TZID=Europe/Berlin:20240330T033000\n"
                              "RRULE:FREQ=DAILY;COUNT=3\n")
                << QStringList{u"2024-03-30T01:30:00Z"_qs, u"2024-03-31T01:30:00Z"_qs, u"2024-04-01T00:30:00Z"_qs}
                << QStringList{u"2024-03-30T02:30:00Z"_qs, u"2024-03-31T02:30:00Z"_qs, u"2024-04-01T01:30:00Z"_qs};
        QTest::newRow("New York, weekly series into the gap")
                << QByteArray("DTSTART;TZID=America/New_York:20240303T021500\nDTEND;TZID=America/New_York:20240303T031500\n"
                              "RRULE:FREQ=WEEKLY;COUNT=3\n")
                << QStringList{u"2024-03-03T07:15:00Z"_qs, u"2024-03-10T07:15:00Z"_qs, u"2024-03-17T06:15:00Z"_qs}
                << QStringList{u"2024-03-03T08:15:00Z"_qs, u"2024-03-10T08:15:00Z"_qs, u"2024-03-17T07:15:00Z"_qs};
        // The end at 04:00 is at +02:00, which is 02:00 UTC, so the event lasts 30 minutes.
        QTest::newRow("Berlin, single event in the gap")
                << QByteArray("DTSTART;TZID=Europe/Berlin:20240331T023000\nDTEND;TZID=Europe/Berlin:20240331T040000\n")
                << QStringList{u"2024-03-31T01:30:00Z"_qs} << QStringList{u"2024-03-31T02:00:00Z"_qs};
        QTest::newRow("New York, single event in the gap")
                << QByteArray("DTSTART;TZID=America/New_York:20240310T023000\nDTEND;TZID=America/New_York:20240310T040000\n")
                << QStringList{u"2024-03-10T07:30:00Z"_qs} << QStringList{u"2024-03-10T08:00:00Z"_qs};
        QTest::newRow("Berlin, floating time in the gap (the database's zone)")
                << QByteArray("DTSTART:20240331T023000\nDURATION:PT1H\n") << QStringList{u"2024-03-31T01:30:00Z"_qs}
                << QStringList{u"2024-03-31T02:30:00Z"_qs};
        // PT5H counts elapsed time: midnight in Berlin is 23:00 UTC, and five hours later is 04:00
        // UTC, which reads 06:00 on the wall clock.
        QTest::newRow("Berlin, five exact hours across the gap")
                << QByteArray("DTSTART;TZID=Europe/Berlin:20240331T000000\nDURATION:PT5H\n")
                << QStringList{u"2024-03-30T23:00:00Z"_qs} << QStringList{u"2024-03-31T04:00:00Z"_qs};
        // P1D counts calendar days: noon to noon is 11:00 UTC to 10:00 UTC, only 23 elapsed hours
        // across the gap.
        QTest::newRow("Berlin, one calendar day across the gap")
                << QByteArray("DTSTART;TZID=Europe/Berlin:20240330T120000\nDURATION:P1D\n")
                << QStringList{u"2024-03-30T11:00:00Z"_qs} << QStringList{u"2024-03-31T10:00:00Z"_qs};
        QTest::newRow("New York, five exact hours across the gap")
                << QByteArray("DTSTART;TZID=America/New_York:20240310T000000\nDURATION:PT5H\n")
                << QStringList{u"2024-03-10T05:00:00Z"_qs} << QStringList{u"2024-03-10T10:00:00Z"_qs};
        // Across the autumn change, noon at -04:00 is 16:00 UTC and noon the next day at -05:00 is
        // 17:00 UTC, 25 hours later.
        QTest::newRow("New York, one calendar day across the autumn change")
                << QByteArray("DTSTART;TZID=America/New_York:20241102T120000\nDURATION:P1D\n")
                << QStringList{u"2024-11-02T16:00:00Z"_qs} << QStringList{u"2024-11-03T17:00:00Z"_qs};
        QTest::newRow("an RDATE in a zone of its own")
                << QByteArray("DTSTART;TZID=America/New_York:20240401T090000\nDURATION:PT1H\n"
                              "RDATE;TZID=Europe/Berlin:20240405T090000\n")
                << QStringList{u"2024-04-01T13:00:00Z"_qs, u"2024-04-05T07:00:00Z"_qs}
                << QStringList{u"2024-04-01T14:00:00Z"_qs, u"2024-04-05T08:00:00Z"_qs};
        // The repeated 02:30 is taken at its first occurrence, still at +02:00: 00:30 UTC.
        QTest::newRow("Berlin, single event in the repeated hour")
                << QByteArray("DTSTART;TZID=Europe/Berlin:20241027T023000\nDURATION:PT1H\n")
                << QStringList{u"2024-10-27T00:30:00Z"_qs} << QStringList{u"2024-10-27T01:30:00Z"_qs};
        QTest::newRow("Berlin, daily series through the repeated hour")
                << QByteArray("DTSTART;TZID=Europe/Berlin:20241026T023000\nDURATION:PT1H\nRRULE:FREQ=DAILY;COUNT=3\n")
                << QStringList{u"2024-10-26T00:30:00Z"_qs, u"2024-10-27T00:30:00Z"_qs, u"2024-10-28T01:30:00Z"_qs}
                << QStringList{u"2024-10-26T01:30:00Z"_qs, u"2024-10-27T01:30:00Z"_qs, u"2024-10-28T02:30:00Z"_qs};
        QTest::newRow("New York, single event in the repeated hour")
                << QByteArray("DTSTART;TZID=America/New_York:20241103T013000\nDURATION:PT1H\n")
                << QStringList{u"2024-11-03T05:30:00Z"_qs} << QStringList{u"2024-11-03T06:30:00Z"_qs};
        QTest::newRow("New York, weekly series through the repeated hour")
                << QByteArray("DTSTART;TZID=America/New_York:20241027T013000\nDURATION:PT30M\nRRULE:FREQ=WEEKLY;COUNT=2\n")
                << QStringList{u"2024-10-27T05:30:00Z"_qs, u"2024-11-03T05:30:00Z"_qs}
                << QStringList{u"2024-10-27T06:00:00Z"_qs, u"2024-11-03T06:00:00Z"_qs};
        // Berlin's rules under a name of the file's own. The -1SU rules pick the last Sunday of
        // March and of October.
        const QByteArray berlinOfTheFile = "BEGIN:VTIMEZONE\nTZID:Berlin of the file\nBEGIN:STANDARD\n"
                                           "DTSTART:19701025T030000\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\n"
                                           "TZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\nBEGIN:DAYLIGHT\n"
                                           "DTSTART:19700329T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n"
                                           "TZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:DAYLIGHT\nEND:VTIMEZONE\n";
        QTest::newRow("the file's VTIMEZONE, gap and repeated hour")
                << QByteArray(berlinOfTheFile + "BEGIN:VEVENT\nUID:f\nDTSTART;TZID=Berlin of the file:20240331T023000\n"
                              "DURATION:PT1H\nRDATE;TZID=Berlin of the file:20241027T023000\n")
                << QStringList{u"2024-03-31T01:30:00Z"_qs, u"2024-10-27T00:30:00Z"_qs}
                << QStringList{u"2024-03-31T02:30:00Z"_qs, u"2024-10-27T01:30:00Z"_qs};
    }

    void timesAroundDaylightSavingChanges()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, starts);
        QFETCH(QStringList, ends);
        TestRoot root;
        // A body that brings its own VTIMEZONE opens its VEVENT itself.
        const QByteArray event = body.contains("BEGIN:VEVENT") ? body : "BEGIN:VEVENT\nUID:dst\n" + body;
        root.addEvent(calendarText(event + "SUMMARY:Around the change\nEND:VEVENT\n"));
        auto database = root.open();
        const auto events = database->events(utc("2024-01-01T00:00:00Z"), utc("2025-01-01T00:00:00Z"));
        QStringList actualEnds;
        for (const DeviceEvent &occurrence : events)
            actualEnds.append(utcText(occurrence.end));
        QCOMPARE(startsOf(events), starts);
        QCOMPARE(actualEnds, ends);
    }

    // Zone names other programs write: Windows names are read as their IANA zone, and a name
    // nobody knows is read as local time. Either way a rewrite keeps the name.
    void zoneNamesSurviveRewrites_data()
    {
        QTest::addColumn<QByteArray>("tzid");
        QTest::addColumn<QString>("start");
        // By that day in March New York is on -04:00, so 15:00 is 19:00 UTC. Berlin is still on
        // +01:00, giving 14:00 UTC.
        QTest::newRow("Windows name of New York") << QByteArray("Eastern Standard Time") << u"2024-03-12T19:00:00Z"_qs;
        QTest::newRow("Windows name of Berlin") << QByteArray("W. Europe Standard Time") << u"2024-03-12T14:00:00Z"_qs;
        // An unknown name is read in the database's Berlin zone, so it gives the same 14:00 UTC as
        // Berlin's Windows name.
        QTest::newRow("unknown, read in the database's zone") << QByteArray("Olympus Mons Time") << u"2024-03-12T14:00:00Z"_qs;
    }

    void zoneNamesSurviveRewrites()
    {
        QFETCH(QByteArray, tzid);
        QFETCH(QString, start);
        TestRoot root;
        const QString path = root.addEvent(calendarText("BEGIN:VEVENT\nUID:z\nDTSTART;TZID=" + tzid
                                                        + ":20240312T150000\nDTEND;TZID=" + tzid
                                                        + ":20240312T160000\nSUMMARY:Call\nEND:VEVENT\n"));
        auto database = root.open();
        DeviceEvent event = *database->event(u"Local/c/e.ics"_qs);
        QCOMPARE(utcText(event.start), start);

        // Moving the event one hour must write 16:00 and 17:00 under the very TZID text the file
        // had.
        event.start = event.start.addingSeconds(3600);
        event.end = event.end.addingSeconds(3600);
        const auto saved = std::get<DeviceEvent>(database->saveEvent(event));
        QCOMPARE(saved.start, event.start);
        const QByteArray text = readAll(path);
        QVERIFY2(text.contains(QByteArray("DTSTART;TZID=" + tzid + ":20240312T160000\r\n")), text.constData());
        QVERIFY2(text.contains(QByteArray("DTEND;TZID=" + tzid + ":20240312T170000\r\n")), text.constData());
    }

    // Everything another program put into the file stays: the lines of a series whose occurrence
    // changes or goes keep their bytes, and an edit of the event itself changes only its own lines.
    void changesKeepWhatOtherProgramsWrote()
    {
        // The same file without its RRULE is kept in a second calendar, so the last part of the
        // test edits a plain event of the same shape.
        TestRoot root;
        const QByteArray original = fixture(u"other-programs.ics"_qs);
        const QString path = root.addEvent(original);
        QByteArray single = original;
        single.replace("RRULE:FREQ=WEEKLY;COUNT=4\r\n", "");
        const QString singlePath = root.addCalendar(u"Local"_qs, u"s"_qs) + u"/single.ics"_qs;
        writeFile(singlePath, single);
        auto database = root.open();
        // The fixture holds more than one event, and the database reads it only in part, with this
        // warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"e\\.ics in part: it holds more than one event"_qs));
        const auto occurrences = database->events(utc("2024-01-01T00:00:00Z"), utc("2024-02-01T00:00:00Z"), QStringList{u"Local/c"_qs});
        QCOMPARE(occurrences.size(), 4);

        // An edited occurrence becomes an override after everything that was there.
        DeviceEvent second = occurrences[1];
        second.title = u"Team review, later"_qs;
        second.notes = u"New agenda"_qs;
        second.start = second.start.addingSeconds(3600);
        second.end = second.end.addingSeconds(3600);
        const auto savedSecond = database->saveEvent(second);
        QVERIFY(std::holds_alternative<DeviceEvent>(savedSecond));
        const QByteArray edited = readAll(path);
        // Everything before END:VCALENDAR must stay byte for byte; the override is added after it.
        const QByteArray kept = original.left(original.lastIndexOf("END:VCALENDAR"));
        QVERIFY(edited.startsWith(kept));
        const QByteArray added = edited.mid(kept.size());
        for (const QByteArray &line :
             {QByteArray("RECURRENCE-ID;TZID=Europe/Berlin:20240115T100000"), QByteArray("DTSTART;TZID=Europe/Berlin:20240115T110000"),
              QByteArray("SUMMARY;LANGUAGE=en;FOO=bar:Team review\\, later"), QByteArray("DESCRIPTION:New agenda"),
              QByteArray("ATTENDEE;CN=\"Doe, Jane\";ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED;X-NUM-GUESTS=1:\r\n mailto:jane@example.org"),
              QByteArray("X-ANOTHER-PROGRAM-FLAG;X-LEVEL=2:kept"), QByteArray("BEGIN:VLOCATION"), QByteArray("BEGIN:PARTICIPANT"),
              QByteArray("BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder"), QByteArray("END:VCALENDAR")})
            QVERIFY2(added.contains(QByteArray(line + "\r\n")), line.constData());
        // Other programs would show the old notes from the HTML copy or ALTREP.
        QVERIFY(!added.contains("ALTREP") && !added.contains("X-ALT-DESC") && !added.contains("RRULE"));

        // A removed occurrence adds one EXDATE to the series, and nothing else changes.
        QCOMPARE(database->removeEvent(occurrences[2]), std::nullopt);
        QByteArray removed = readAll(path);
        const QByteArray exdate = "EXDATE;TZID=Europe/Berlin:20240122T100000\r\n";
        QVERIFY(removed.contains(exdate));
        // Taking the one EXDATE line out gives back the file as it was after the edit, so the
        // removal changed nothing else.
        QCOMPARE(removed.replace(exdate, ""), edited);

        // An event's own edit changes its texts in place, keeping their parameters.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"single\\.ics in part: it holds more than one event"_qs));
        DeviceEvent whole = *database->event(u"Local/s/single.ics"_qs);
        whole.title = u"Review"_qs;
        whole.notes = u"New agenda"_qs;
        QVERIFY(std::holds_alternative<DeviceEvent>(database->saveEvent(whole)));
        QByteArray expected = single;
        expected.replace("SUMMARY;LANGUAGE=en;FOO=bar:Team review", "SUMMARY;LANGUAGE=en;FOO=bar:Review");
        // The new DESCRIPTION drops the ALTREP parameter, and the HTML copy in X-ALT-DESC is
        // removed with it, so neither can show the old notes.
        expected.replace("DESCRIPTION;ALTREP=\"cid:agenda@example.org\":Agenda in the attachment", "DESCRIPTION:New agenda");
        expected.replace("X-ALT-DESC;FMTTYPE=text/html:<p>Agenda in the <b>attachment</b></p>\r\n", "");
        expected.replace("UID:team-review\r\nDTSTAMP:20240101T000000Z", "UID:team-review\r\nDTSTAMP:20240220T080000Z");
        // DTSTAMP and LAST-MODIFIED take the fixed clock's instant, and SEQUENCE goes to 1.
        expected.replace("X-LEVEL=2:kept\r\n", "X-LEVEL=2:kept\r\nLAST-MODIFIED:20240220T080000Z\r\nSEQUENCE:1\r\n");
        QCOMPARE(readAll(singlePath), expected);
    }

    // Texts written into a file are escaped and folded at 75 octets, never inside a character.
    void longTextsAreFoldedAndReadBack()
    {
        TestRoot root;
        const QString path = root.addEvent(calendarText("BEGIN:VEVENT\nUID:l\nDTSTART:20240105T100000Z\nSUMMARY:Short\nEND:VEVENT\n"));
        auto database = root.open();
        DeviceEvent event = *database->event(u"Local/c/e.ics"_qs);
        // 40 × 'ü' at two UTF-8 bytes each is 80 bytes, already past the 75-octet limit. The
        // separators ';', ',' and '\' must be escaped.
        event.title = QString(40, QChar(u'\u00FC')) + u"; a, b\\c"_qs;
        // The notes mix characters of 2, 3 and 4 UTF-8 bytes, so a fold must land between whole
        // characters.
        event.notes = u"Line one\nLine two: \u0109\u20AC\U0001D11E "_qs.repeated(6) + u"end"_qs;
        const auto saved = std::get<DeviceEvent>(database->saveEvent(event));
        QCOMPARE(saved.title, event.title);
        QCOMPARE(saved.notes, event.notes);
        const QByteArray text = readAll(path);
        for (const QByteArray &line : text.split('\n')) {
            QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
            // A line that was cut inside a character would not come back unchanged through UTF-8
            // decoding.
            QVERIFY(QString::fromUtf8(line).toUtf8() == line);
        }
        // A fresh database reads the folded file the same way as the one that wrote it.
        QCOMPARE(root.open()->event(u"Local/c/e.ics"_qs), database->event(u"Local/c/e.ics"_qs));
    }

    void staleOccurrencesAreRefused()
    {
        TestRoot root;
        const QString path = root.addEvent(fixture(u"weekly-series.ics"_qs));
        auto database = root.open();
        // The occurrence on the 8th of January, which both stale variants are made from.
        const DeviceEvent occurrence = database->events(utc("2024-01-08T00:00:00Z"), utc("2024-01-09T00:00:00Z")).value(0);
        const CalendarDatabaseError gone{u"That occurrence of the event no longer exists."_qs};
        // A second at which the series has no occurrence, and one its EXDATE took away.
        for (const qint64 shift : {qint64(1), qint64(14 * 86400)}) {
            DeviceEvent stale = occurrence;
            stale.recurrenceId = *occurrence.recurrenceId + shift;
            stale.title = u"Changed"_qs;
            // Both the save and the removal are refused with the same message.
            QCOMPARE(std::get<CalendarDatabaseError>(database->saveEvent(stale)), gone);
            QCOMPARE(database->removeEvent(stale), gone);
        }
        // After all refusals the file is still identical to the fixture.
        QCOMPARE(readAll(path), fixture(u"weekly-series.ics"_qs));
    }

    // Another program may replace the file between this one's read and write: the change is made
    // again on that program's content, once; when it keeps changing, nothing is written over it.
    void anotherProgramsWriteIsNeverOverwritten_data()
    {
        // Each row is a save or a removal, raced by one replacement of the file or by a
        // replacement before every attempt.
        QTest::addColumn<bool>("removal");
        QTest::addColumn<int>("races");
        QTest::newRow("save, raced once") << false << 1;
        QTest::newRow("save, raced every time") << false << 100;
        QTest::newRow("removal, raced once") << true << 1;
        QTest::newRow("removal, raced every time") << true << 100;
    }

    void anotherProgramsWriteIsNeverOverwritten()
    {
        QFETCH(bool, removal);
        QFETCH(int, races);
        TestRoot root;
        const QString path = root.addEvent(fixture(u"weekly-series.ics"_qs));
        auto database = root.open();
        DeviceEvent occurrence = database->events(utc("2024-01-08T00:00:00Z"), utc("2024-01-09T00:00:00Z")).value(0);
        occurrence.title = u"Ours"_qs;
        int written = 0;
        // Runs before every replacement of the file. Until `races` writes have been made, it
        // rewrites the file with another location each time: Room 11, then Room 12, and so on.
        database->setBeforeReplaceHook([&](const QString &file) {
            if (written == races)
                return;
            ++written;
            QByteArray theirs = fixture(u"weekly-series.ics"_qs);
            theirs.replace("LOCATION:Room 4", QByteArray("LOCATION:Room " + QByteArray::number(10 + written)));
            writeFile(file, theirs);
        });

        std::optional<CalendarDatabaseError> failure;
        if (removal)
            failure = database->removeEvent(occurrence);
        else if (const auto saved = database->saveEvent(occurrence); std::holds_alternative<CalendarDatabaseError>(saved))
            failure = std::get<CalendarDatabaseError>(saved);
        const QByteArray text = readAll(path);
        QVERIFY(text.contains(QByteArray("LOCATION:Room " + QByteArray::number(10 + written) + "\r\n")));
        // The removal writes its EXDATE in UTC, like the fixture's occurrence at 10:00 UTC.
        const QByteArray ours = removal ? "EXDATE:20240108T100000Z" : "SUMMARY:Ours";
        // With one race, the second attempt runs on the other program's content and succeeds, so
        // the file holds both Room 11 and this change.
        if (races == 1) {
            QCOMPARE(failure, std::nullopt);
            QVERIFY(text.contains(ours));
            return;
        }
        // With 100 races the database gives up. Its change is not in the file, and the other
        // program's last version stays.
        QCOMPARE(failure->description, removal ? u"Another program kept changing the event's file, so the event was not removed."_qs
                                               : u"Another program kept changing the event's file, so the change was not saved."_qs);
        QVERIFY(!text.contains(ours));
    }

    void unreadableFilesAreSkippedAndNamedOnce()
    {
        TestRoot root;
        const QString folder = root.addCalendar(QStringLiteral("Local"), QStringLiteral("c"));
        writeFile(folder + QStringLiteral("/malformed.ics"), fixture(QStringLiteral("malformed.ics")));
        writeFile(folder + QStringLiteral("/no-start.ics"), fixture(QStringLiteral("no-start.ics")));
        writeFile(folder + QStringLiteral("/good.ics"), fixture(QStringLiteral("all-day.ics")));
        auto database = root.open();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Skipped the calendar file .*malformed\\.ics: it is not an iCalendar file"_qs));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Skipped the calendar file .*no-start\\.ics: its event has no start"_qs));
        const Instant from = utc("2024-01-01T00:00:00Z");
        const Instant to = utc("2024-02-01T00:00:00Z");
        // Each broken file is named in a warning on the first query and then skipped.
        QCOMPARE(database->events(from, to).size(), 1);

        // From here on any warning fails the test, which shows that each broken file is named only
        // once.
        QTest::failOnWarning(QRegularExpression(u".*"_qs));
        QCOMPARE(database->events(from, to).size(), 1);
        QCOMPARE(database->event(u"Local/c/malformed.ics"_qs), std::nullopt);
    }

    void identifiersNeverLeaveTheRoot_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::newRow("parent folders") << u"../outside/secret.ics"_qs;
        QTest::newRow("parent inside the path") << u"Local/../../outside/secret.ics"_qs;
        QTest::newRow("absolute path") << u"/tmp/secret.ics"_qs;
        QTest::newRow("escaped separator") << u"Local/c/..%2Fsecret.ics"_qs;
        QTest::newRow("occurrence key") << u"Local/c/e.ics|1700000000"_qs;
        QTest::newRow("too short") << u"Local/e.ics"_qs;
        QTest::newRow("not an ics file") << u"Local/c/displayname"_qs;
        QTest::newRow("link to a file outside") << u"Local/c/link.ics"_qs;
        QTest::newRow("calendar linked outside") << u"Local/linked/secret.ics"_qs;
    }

    // Every identifier in the data rows must be refused by event(), saveEvent() and removeEvent(),
    // and the file outside the root must keep its content.
    void identifiersNeverLeaveTheRoot()
    {
        QFETCH(QString, identifier);
        TestRoot root;
        QTemporaryDir outside;
        const QString secret = outside.filePath(QStringLiteral("secret.ics"));
        writeFile(secret, fixture(QStringLiteral("all-day.ics")));
        const QString folder = root.addCalendar(QStringLiteral("Local"), QStringLiteral("c"));
        // A file link inside a calendar pointing outside the root.
        QVERIFY(QFile::link(secret, folder + QStringLiteral("/link.ics")));
        // A calendar folder that is a link to a folder outside the root.
        QVERIFY(QFile::link(outside.path(), QFileInfo(folder).path() + QStringLiteral("/linked")));
        // This warning is printed while the database opens, so it is expected before open().
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Ignored the calendar folder .*linked: it leads outside"_qs));
        auto database = root.open();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Skipped the calendar file .*link\\.ics: it leads outside"_qs));
        QCOMPARE(database->events(utc("2024-01-01T00:00:00Z"), utc("2024-02-01T00:00:00Z")), QList<DeviceEvent>{});
        QCOMPARE(database->calendars().size(), 1);

        // Each identifier is refused at every entry point, not only by lookup.
        QCOMPARE(database->event(identifier), std::nullopt);
        DeviceEvent event{identifier, u"Local/c"_qs, u"Changed"_qs, {}, {}, true, utc("2024-01-05T00:00:00Z"),
                          utc("2024-01-06T00:00:00Z"), {}};
        QVERIFY(std::holds_alternative<CalendarDatabaseError>(database->saveEvent(event)));
        QVERIFY(database->removeEvent(event).has_value());
        QCOMPARE(readAll(secret), fixture(QStringLiteral("all-day.ics")));
    }

    // Maps the content of the answer file to a status. An unknown answer counts as never asked and
    // logs a warning, and "granted" holds even when the root does not exist yet.
    void accessFollowsTheAnswerAndTheRoot_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("rootExists");
        QTest::addColumn<CalendarAuthorization>("status");
        QTest::newRow("never asked") << QByteArray() << true << CalendarAuthorization::NotDetermined;
        QTest::newRow("refused") << QByteArray("denied") << true << CalendarAuthorization::Denied;
        QTest::newRow("unknown answer asks again") << QByteArray("maybe") << true << CalendarAuthorization::NotDetermined;
        QTest::newRow("granted") << QByteArray("granted") << true << CalendarAuthorization::FullAccess;
        QTest::newRow("granted, no root yet") << QByteArray("granted") << false << CalendarAuthorization::FullAccess;
    }

    void accessFollowsTheAnswerAndTheRoot()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, rootExists);
        QFETCH(CalendarAuthorization, status);
        TestRoot root;
        root.addEvent(fixture(QStringLiteral("all-day.ics")));
        if (!rootExists)
            QVERIFY(QDir(root.path()).removeRecursively());
        if (answer == "maybe")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Ignored the calendar access answer"_qs));
        auto database = root.open(answer);

        QCOMPARE(database->authorizationStatus(), status);
        // Calendars and events are visible only with full access and an existing root.
        const bool readable = status == CalendarAuthorization::FullAccess && rootExists;
        QCOMPARE(database->calendars().size(), readable ? 1 : 0);
        QCOMPARE(database->events(utc("2024-01-01T00:00:00Z"), utc("2024-02-01T00:00:00Z")).size(), readable ? 1 : 0);
        // Without full access, creating an event is refused with a fixed message.
        if (status != CalendarAuthorization::FullAccess) {
            const auto saved = database->saveEvent(DeviceEvent{{}, u"Local/c"_qs, u"New"_qs, {}, {}, false,
                                                               utc("2024-01-05T10:00:00Z"), utc("2024-01-05T11:00:00Z"), {}});
            QCOMPARE(std::get<CalendarDatabaseError>(saved).description, u"Dayloom is not allowed to use your calendars."_qs);
        }
    }

    // Only the root's own permissions change, and the status is read again after each change.
    void fileSystemPermissionsLimitAccess()
    {
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        TestRoot root;
        auto database = root.open();
        // Read and enter without write gives Restricted.
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::ExeOwner);
        QCOMPARE(database->authorizationStatus(), CalendarAuthorization::Restricted);
        // Write without read gives Denied.
        QFile::setPermissions(root.path(), QFile::WriteOwner);
        QCOMPARE(database->authorizationStatus(), CalendarAuthorization::Denied);
        // Full owner rights are restored, so QTemporaryDir can remove the tree afterwards.
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void requestAsksOnceAndRemembers()
    {
        TestRoot root;
        auto database = root.open(QByteArray());
        // With no prompt set, the request returns an error and the status stays undetermined.
        const auto noWindow = QCoro::waitFor(database->requestFullAccess());
        QVERIFY(std::holds_alternative<CalendarDatabaseError>(noWindow));
        QCOMPARE(database->authorizationStatus(), CalendarAuthorization::NotDetermined);

        int asked = 0;
        bool reply = true;
        // Counts how often the user is asked and answers with `reply`.
        const auto prompt = [&]() -> QCoro::Task<bool> {
            ++asked;
            co_return reply;
        };
        database->setAccessPrompt(prompt);
        // The second request uses the remembered answer and does not ask again.
        QCOMPARE(std::get<bool>(QCoro::waitFor(database->requestFullAccess())), true);
        QCOMPARE(std::get<bool>(QCoro::waitFor(database->requestFullAccess())), true);
        QCOMPARE(asked, 1);

        // A new database on the same answer file starts with full access without asking.
        auto reopened = std::make_unique<VdirCalendarDatabase>(root.path(), root.answerPath(), kBerlin);
        reopened->setAccessPrompt(prompt);
        QCOMPARE(reopened->authorizationStatus(), CalendarAuthorization::FullAccess);

        reopened->resetAuthorization();
        QCOMPARE(reopened->authorizationStatus(), CalendarAuthorization::NotDetermined);
        reply = false;
        QCOMPARE(std::get<bool>(QCoro::waitFor(reopened->requestFullAccess())), false);
        QCOMPARE(asked, 2);
        // The refusal is stored too: a database built afterwards reads Denied.
        QCOMPARE(VdirCalendarDatabase(root.path(), root.answerPath(), kBerlin).authorizationStatus(),
                 CalendarAuthorization::Denied);
    }

    void savingAnEventRewritesItsFile()
    {
        TestRoot root;
        const QString path = root.addCalendar(QStringLiteral("iCloud"), QStringLiteral("work")) + QStringLiteral("/meeting.ics");
        writeFile(path, fixture(QStringLiteral("new-york-meeting.ics")));
        auto database = root.open();
        auto event = *database->event(u"iCloud/work/meeting.ics"_qs);
        QCOMPARE(utcText(event.start), u"2024-03-12T18:00:00Z"_qs);
        QCOMPARE(event.recurrenceId, std::nullopt);

        event.title = u"Budget review (Zürich)"_qs;
        event.notes = QString();
        event.location.reset();
        // 19:00 UTC is 15:00 in New York at -04:00, and the file keeps its New York TZID.
        event.start = utc("2024-03-12T19:00:00Z");
        event.end = utc("2024-03-12T20:15:00.700Z"); // seconds are what the file keeps
        const auto saved = std::get<DeviceEvent>(database->saveEvent(event));
        QCOMPARE(saved.identifier, event.identifier);
        QCOMPARE(utcText(saved.end), u"2024-03-12T20:15:00Z"_qs);

        const QByteArray text = readAll(path);
        QVERIFY(text.contains("DTSTART;TZID=America/New_York:20240312T150000\r\n"));
        QVERIFY(!text.contains("LOCATION"));
        const ParsedFile parsed = parseWithLibical(text);
        QCOMPARE(parsed.calendars, 1);
        QCOMPARE(parsed.uids, QStringList{u"new-york-meeting"_qs});
        QCOMPARE(parsed.startsUtc, QStringList{u"2024-03-12T19:00:00Z"_qs});

        const auto reread = database->events(utc("2024-03-12T00:00:00Z"), utc("2024-03-13T00:00:00Z"));
        QCOMPARE(reread, QList<DeviceEvent>{saved});
        QCOMPARE(saved.title, u"Budget review (Zürich)"_qs);
        // An empty notes string is not written, so it reads back as nullopt.
        QCOMPARE(saved.notes, std::nullopt); // libical cannot read an empty text back
        // The folder holds only meeting.ics, so a temporary file used for the rewrite is not left
        // behind.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{u"meeting.ics"_qs});
    }

    void savingAnOccurrenceWritesAnOverride()
    {
        TestRoot root;
        const QString path = root.addCalendar(QStringLiteral("iCloud"), QStringLiteral("work")) + QStringLiteral("/standup.ics");
        writeFile(path, fixture(QStringLiteral("weekly-series.ics")));
        auto database = root.open();
        const Instant from = utc("2024-01-01T00:00:00Z");
        const Instant to = utc("2024-03-01T00:00:00Z");
        DeviceEvent third = database->events(from, to)[2];
        QCOMPARE(utcText(third.start), u"2024-01-15T10:00:00Z"_qs);

        third.title = u"Standup with guests"_qs;
        // Moving the occurrence to another day writes an override for it; the recurrenceId stays
        // the one of the original day.
        third.start = utc("2024-01-16T12:00:00Z");
        third.end = utc("2024-01-16T13:00:00Z");
        const auto saved = std::get<DeviceEvent>(database->saveEvent(third));
        QCOMPARE(saved.recurrenceId, third.recurrenceId);
        QCOMPARE(startsOf(database->events(from, to)),
                 (QStringList{u"2024-01-02T09:00:00Z"_qs, u"2024-01-08T10:00:00Z"_qs, u"2024-01-16T12:00:00Z"_qs,
                              u"2024-01-31T15:00:00Z"_qs, u"2024-02-05T10:00:00Z"_qs}));
        QCOMPARE(database->events(utc("2024-01-16T00:00:00Z"), utc("2024-01-17T00:00:00Z")), QList<DeviceEvent>{saved});

        DeviceEvent again = saved;
        again.title = u"Standup, second edit"_qs;
        QVERIFY(std::holds_alternative<DeviceEvent>(database->saveEvent(again)));
        const ParsedFile parsed = parseWithLibical(readAll(path));
        QCOMPARE(parsed.calendars, 1);
        // Four components: the series and three overrides.
        QCOMPARE(parsed.uids, QStringList(4, u"weekly-standup"_qs));
        // The two overrides already in the file keep their order, and the new one comes after
        // them. The second edit updates it in place rather than adding a fourth.
        QCOMPARE(parsed.recurrenceIds, (QStringList{u"20240129T100000Z"_qs, u"20240212T100000Z"_qs, u"20240115T100000Z"_qs}));
    }

    // The RECURRENCE-ID, DTSTART and EXDATE that are written take the form of the series: a TZID,
    // VALUE=DATE, or a floating time.
    void overridesAndExdatesKeepTheSeriesForm_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QStringList>("startsAfter");
        QTest::newRow("zone") << fixture(QStringLiteral("new-york-dst.ics")) << 3600
                              << QByteArrayList{"RECURRENCE-ID;TZID=America/New_York:20240315T090000",
                                                "DTSTART;TZID=America/New_York:20240315T100000",
                                                "EXDATE;TZID=America/New_York:20240308T090000"}
                              << QStringList{u"2024-03-01T14:00:00Z"_qs, u"2024-03-15T14:00:00Z"_qs};
        // Midnight in Berlin on the first of March is 23:00 UTC on the 29th of February.
        QTest::newRow("dates")
                << calendarText("BEGIN:VEVENT\nUID:d\nDTSTART;VALUE=DATE:20240301\nRRULE:FREQ=WEEKLY;COUNT=3\nEND:VEVENT\n")
                << 86400
                << QByteArrayList{"RECURRENCE-ID;VALUE=DATE:20240315", "DTSTART;VALUE=DATE:20240316",
                                  "EXDATE;VALUE=DATE:20240308"}
                << QStringList{u"2024-02-29T23:00:00Z"_qs, u"2024-03-15T23:00:00Z"_qs};
        // Floating 09:00 in Berlin at +01:00 is 08:00 UTC; the override moved to 10:00 becomes
        // 09:00 UTC.
        QTest::newRow("floating")
                << calendarText("BEGIN:VEVENT\nUID:f\nDTSTART:20240301T090000\nDTEND:20240301T093000\n"
                                "RRULE:FREQ=WEEKLY;COUNT=3\nEND:VEVENT\n")
                << 3600 << QByteArrayList{"RECURRENCE-ID:20240315T090000", "DTSTART:20240315T100000", "EXDATE:20240308T090000"}
                << QStringList{u"2024-03-01T08:00:00Z"_qs, u"2024-03-15T09:00:00Z"_qs};
    }

    void overridesAndExdatesKeepTheSeriesForm()
    {
        QFETCH(QByteArray, ics);
        QFETCH(int, shift);
        QFETCH(QByteArrayList, lines);
        QFETCH(QStringList, startsAfter);
        TestRoot root;
        const QString path = root.addEvent(ics);
        auto database = root.open();
        const Instant from = utc("2024-02-25T00:00:00Z");
        const Instant to = utc("2024-04-01T00:00:00Z");
        const auto before = database->events(from, to);
        QCOMPARE(before.size(), 3);

        DeviceEvent last = before[2];
        last.title = u"Later"_qs;
        last.start = last.start.addingSeconds(shift);
        last.end = last.end.addingSeconds(shift);
        QVERIFY(std::holds_alternative<DeviceEvent>(database->saveEvent(last)));
        // Removing the middle occurrence leaves two: the first one and the moved last one.
        QCOMPARE(database->removeEvent(before[1]), std::nullopt);

        const QByteArray text = readAll(path);
        for (const QByteArray &line : lines)
            QVERIFY2(text.contains(QByteArray(line + "\r\n")), line.constData());
        const auto after = database->events(from, to);
        QCOMPARE(startsOf(after), startsAfter);
        QCOMPARE(after[1].title, u"Later"_qs);
        QCOMPARE(after[1].isAllDay, before[2].isAllDay);
    }

    void removingOccurrencesKeepsTheRest()
    {
        TestRoot root;
        const QString folder = root.addCalendar(QStringLiteral("iCloud"), QStringLiteral("work"));
        writeFile(folder + QStringLiteral("/standup.ics"), fixture(QStringLiteral("weekly-series.ics")));
        writeFile(folder + QStringLiteral("/conference.ics"), fixture(QStringLiteral("all-day.ics")));
        auto database = root.open();
        const Instant from = utc("2024-01-01T00:00:00Z");
        const Instant to = utc("2024-03-01T00:00:00Z");
        const auto before = database->events(from, to);
        // Five occurrences of the series in January and February plus the all-day conference.
        QCOMPARE(before.size(), 6);

        QCOMPARE(database->removeEvent(before[1]), std::nullopt); // the conference
        QCOMPARE(database->removeEvent(before[2]), std::nullopt); // a plain occurrence, 8 January
        QCOMPARE(database->removeEvent(before[4]), std::nullopt); // a moved one, 31 January
        QCOMPARE(startsOf(database->events(from, to)),
                 (QStringList{u"2024-01-02T09:00:00Z"_qs, u"2024-01-15T10:00:00Z"_qs, u"2024-02-05T10:00:00Z"_qs}));
        // Removing the only event in a file deletes the file.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/conference.ics")));

        const ParsedFile parsed = parseWithLibical(readAll(folder + QStringLiteral("/standup.ics")));
        // Removing the moved occurrence also deleted its override, so only the override for the
        // 12th of February is left.
        QCOMPARE(parsed.recurrenceIds, QStringList{u"20240212T100000Z"_qs});
        // A second removal of the deleted file's event fails with its own message.
        QCOMPARE(database->removeEvent(before[1]), CalendarDatabaseError{u"The event no longer exists."_qs});
    }

    void createdEventsGetTheirOwnFile_data()
    {
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<QByteArray>("startLine");
        QTest::addColumn<QByteArray>("endLine");
        QTest::addColumn<QByteArray>("expectedEnd");
        QTest::newRow("timed, in UTC") << false << QByteArray("2024-01-05T10:00:00Z") << QByteArray("2024-01-05T11:30:00Z")
                                       << QByteArray("DTSTART:20240105T100000Z") << QByteArray("DTEND:20240105T113000Z")
                                       << QByteArray("2024-01-05T11:30:00Z");
        // An all-day end one second before Berlin midnight is rounded up to the next date: DTEND
        // falls on the 7th, an exclusive end, and the event ends at 23:00 UTC on the 6th.
        QTest::newRow("all-day, end a second before midnight")
                << true << QByteArray("2024-01-04T23:00:00Z") << QByteArray("2024-01-06T22:59:59Z")
                << QByteArray("DTSTART;VALUE=DATE:20240105") << QByteArray("DTEND;VALUE=DATE:20240107")
                << QByteArray("2024-01-06T23:00:00Z");
        // An end equal to the start still gives one whole day.
        QTest::newRow("all-day, end at the start")
                << true << QByteArray("2024-01-04T23:00:00Z") << QByteArray("2024-01-04T23:00:00Z")
                << QByteArray("DTSTART;VALUE=DATE:20240105") << QByteArray("DTEND;VALUE=DATE:20240106")
                << QByteArray("2024-01-05T23:00:00Z");
    }

    void createdEventsGetTheirOwnFile()
    {
        QFETCH(bool, allDay);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, end);
        QFETCH(QByteArray, startLine);
        QFETCH(QByteArray, endLine);
        QFETCH(QByteArray, expectedEnd);
        TestRoot root;
        const QString folder = root.addCalendar(QStringLiteral("Local"), QStringLiteral("personal"));
        auto database = root.open();

        const DeviceEvent draft{{}, u"Local/personal"_qs, u"Dentist"_qs, {}, u"Main St"_qs, allDay,
                                utc(start.constData()), utc(end.constData()), 42};
        const auto created = std::get<DeviceEvent>(database->saveEvent(draft));
        // section(u'/', 2) takes everything after the second slash, the file name.
        const QString fileName = created.identifier.section(u'/', 2);
        QVERIFY(created.identifier.startsWith(u"Local/personal/"_qs));
        // The file name is a canonical UUID followed by ".ics"; chopped(4) removes those four
        // characters.
        QVERIFY(Uuid::isCanonical(fileName.chopped(4)));
        QVERIFY(fileName.endsWith(u".ics"_qs));
        QCOMPARE(created.recurrenceId, std::nullopt);
        QCOMPARE(utcText(created.end), QString::fromLatin1(expectedEnd));

        const QByteArray text = readAll(QDir(folder).filePath(fileName));
        QVERIFY2(text.contains(QByteArray(startLine + "\r\n")), text.constData());
        QVERIFY2(text.contains(QByteArray(endLine + "\r\n")), text.constData());
        // DTSTAMP is the fixed clock's instant.
        QVERIFY(text.contains("DTSTAMP:20240220T080000Z\r\n"));
        QCOMPARE(parseWithLibical(text).uids, QStringList{fileName.chopped(4)});
        QCOMPARE(database->event(created.identifier), created);
    }

    void readOnlyCalendarsRefuseWrites_data()
    {
        QTest::addColumn<QByteArray>("markerFile");
        QTest::addColumn<QByteArray>("markerContent");
        QTest::newRow("read-only marker") << QByteArray("dayloom-read-only") << QByteArray();
        QTest::newRow("birthday calendar") << QByteArray("dayloom-type") << QByteArray("birthday");
        QTest::newRow("subscription") << QByteArray("dayloom-type") << QByteArray("subscription");
    }

    // Any of the markers in the data rows makes the calendar read-only: saving, removing and
    // creating are all refused with the same message, and nothing is written.
    void readOnlyCalendarsRefuseWrites()
    {
        QFETCH(QByteArray, markerFile);
        QFETCH(QByteArray, markerContent);
        TestRoot root;
        const QString folder = root.addCalendar(QStringLiteral("iCloud"), QStringLiteral("shared"));
        writeFile(folder + u'/' + QString::fromLatin1(markerFile), markerContent);
        writeFile(folder + QStringLiteral("/standup.ics"), fixture(QStringLiteral("weekly-series.ics")));
        auto database = root.open();
        QVERIFY(!database->calendar(u"iCloud/shared"_qs)->isWritable);

        DeviceEvent occurrence = database->events(utc("2024-01-08T00:00:00Z"), utc("2024-01-09T00:00:00Z")).value(0);
        occurrence.title = u"Changed"_qs;
        const CalendarDatabaseError readOnly{u"The calendar is read-only."_qs};
        QCOMPARE(std::get<CalendarDatabaseError>(database->saveEvent(occurrence)), readOnly);
        QCOMPARE(database->removeEvent(occurrence), readOnly);
        // A cleared identifier turns the save into a creation in the same calendar, which is
        // refused too.
        occurrence.identifier.clear();
        QCOMPARE(std::get<CalendarDatabaseError>(database->saveEvent(occurrence)), readOnly);
        QCOMPARE(readAll(folder + QStringLiteral("/standup.ics")), fixture(QStringLiteral("weekly-series.ics")));
        // The folder still holds only the marker file and standup.ics.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    }

    void filesWithUnreadableLinesAreLeftUnchanged_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("editable");
        QTest::newRow("a line that is no property") << QByteArray("this line is no property") << false;
        QTest::newRow("a value libical cannot parse") << QByteArray("DTEND:tomorrow") << false;
        // libical drops an empty property with an error of its own; nothing is lost with it.
        QTest::newRow("an empty description") << QByteArray("DESCRIPTION:") << true;
    }

    // When libical cannot understand a line, the file is left exactly as it was. Only the empty
    // DESCRIPTION row may be saved, and libical's X-LIC-ERROR note must not appear in what is
    // written.
    void filesWithUnreadableLinesAreLeftUnchanged()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, editable);
        TestRoot root;
        const QByteArray original = calendarText("BEGIN:VEVENT\nUID:a\nDTSTART:20240105T100000Z\n" + line
                                                 + "\nSUMMARY:Kept\nEND:VEVENT\n");
        const QString path = root.addEvent(original);
        auto database = root.open();
        DeviceEvent event = *database->event(u"Local/c/e.ics"_qs);
        QCOMPARE(event.title, u"Kept"_qs);

        event.title = u"Changed"_qs;
        const auto saved = database->saveEvent(event);
        // Both the save and the removal fail, and the file keeps its original bytes.
        if (!editable) {
            QCOMPARE(std::get<CalendarDatabaseError>(saved).description,
                     u"The event's file has lines that could not be understood, so it was left unchanged."_qs);
            QVERIFY(database->removeEvent(event).has_value());
            QCOMPARE(readAll(path), original);
            return;
        }
        QVERIFY(std::holds_alternative<DeviceEvent>(saved));
        const QByteArray text = readAll(path);
        QVERIFY(text.contains("SUMMARY:Changed"));
        QVERIFY(!text.contains("X-LIC-ERROR"));
    }

    // Change signals wait for the quiet period: a burst of writes gives one signal. A calendar
    // folder that appears is watched from then on, and the database's own writes are announced as
    // well.
    void changesAreAnnouncedOnceSettled()
    {
        TestRoot root;
        const QString folder = root.addCalendar(QStringLiteral("Local"), QStringLiteral("c"));
        auto database = root.open();
        QSignalSpy changed(database.get(), &CalendarDatabase::changed);

        for (int i = 0; i < 3; ++i)
            writeFile(folder + QStringLiteral("/e%1.ics").arg(i), fixture(QStringLiteral("all-day.ics")));
        QVERIFY(changed.wait(2000));
        // The extra wait shows that no second signal follows the first one.
        QTest::qWait(200);
        QCOMPARE(changed.size(), 1);

        // A calendar that appears is watched from then on.
        const QString added = root.addCalendar(QStringLiteral("iCloud"), QStringLiteral("new"));
        // Creating the folder is itself a change. The wait and the clear() let the next wait count
        // only the file written into it.
        QVERIFY(changed.wait(2000));
        QTest::qWait(100);
        changed.clear();
        writeFile(added + QStringLiteral("/e.ics"), fixture(QStringLiteral("all-day.ics")));
        QVERIFY(changed.wait(2000));

        // The database's own writes are announced too.
        QTest::qWait(100);
        changed.clear();
        DeviceEvent event = *database->event(u"iCloud/new/e.ics"_qs);
        event.title = u"Renamed"_qs;
        QVERIFY(std::holds_alternative<DeviceEvent>(database->saveEvent(event)));
        QVERIFY(changed.wait(2000));
    }
};

QTEST_GUILESS_MAIN(TestVdirCalendarDatabase)
#include "test_vdircalendardatabase.moc"
