/*
 * Tests the round trip between the store's events and iCalendar text. everyKind builds a list
 * covering all-day, timed and series events, IcsExporter writes it, and both an external python3
 * icalendar process and IcsImporter read it back. The importer then applies items to an
 * EventStore, with IcsIdentities over the same Preferences recognising items that were already
 * imported. init gives every test a fresh in-memory Preferences, EventStore and IcsIdentities.
 * Further tests cover import into a calendar folder, file naming from UIDs, progress and
 * cancellation, Windows zone names, broken items and input that is no calendar.
 */
#include "eventstore.h"
#include "icsexporter.h"
#include "icsfolderimporter.h"
#include "icsfiles.h"
#include "icsidentities.h"
#include "icsimporter.h"
#include "memorypreferencebackend.h"
#include "preferences.h"
#include "uuid.h"
#include "vdircalendardatabase.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every test reads dates and times in New York, where daylight saving begins on Sunday 8 March
// 2026. That is why the exam on the 8th carries -04:00 while the lecture on 2 March carries
// -05:00.
const Calendar kNewYork(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));
// A fixed instant passed to exporter and importer alike, so results do not follow the wall clock.
const Instant kNow = kNewYork.instantAt(QDate(2026, 3, 1), QTime(12, 0));

QByteArray importFixture(const QString &name)
{
    return fixture(QStringLiteral("import/") + name);
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> folderContent(const QString &path)
{
    QMap<QString, QByteArray> content;
    // QDir::Files lists plain files only. QMap keeps the names sorted, so keys() can be compared
    // against a sorted list.
    for (const QString &name : QDir(path).entryList(QDir::Files))
        content.insert(name, readAll(QDir(path).filePath(name)));
    return content;
}

Instant utc(QDate date, QTime time)
{
    // Builds an instant from a UTC wall time, so expectations do not depend on the calendar's
    // zone.
    return Instant::fromDateTime(QDateTime(date, time, QTimeZone::utc()));
}

CalendarEvent timedEvent(const QString &title, Instant start, double hours)
{
    CalendarEvent event;
    event.id = Uuid::create();
    event.title = title;
    event.startTime = start;
    // Duration in seconds from fractional hours, e.g. 1.5 hours gives 5400 seconds.
    event.endTime = start.addingSeconds(hours * 3600);
    // The event's day is the New York start of the day holding its start.
    event.date = kNewYork.startOfDay(start);
    return event;
}

CalendarEvent allDayEvent(const QString &title, QDate first, int days)
{
    CalendarEvent event = timedEvent(title, kNewYork.startOfDay(first), 0);
    // The end is midnight after the last day, so the end is exclusive. Starting 9 March for 2 days
    // ends at the start of 11 March, the DTEND the independent reader must see.
    event.endTime = kNewYork.startOfDay(first.addDays(days));
    event.isAllDay = true;
    return event;
}

// A store of every kind of event: all-day over two days, timed with every field, and a weekly
// series whose third member was renamed and lengthened.
QList<CalendarEvent> everyKind()
{
    CalendarEvent trip = allDayEvent(QStringLiteral("School trip"), QDate(2026, 3, 9), 2);
    trip.category = QStringLiteral("Class");
    CalendarEvent exam = timedEvent(QStringLiteral("Exam: analysis with a title long enough to be folded across lines ✓✓✓✓✓✓"), kNewYork.instantAt(QDate(2026, 3, 8), QTime(9, 30)), 2);
    exam.notes = QStringLiteral("Bring pens, paper; a ruler\nand the calculator \\ 计算器 – café");
    exam.location = QStringLiteral("Room 101");
    exam.instructor = QStringLiteral("Dr. Müller");
    exam.category = QStringLiteral("Exam");
    exam.colorName = QStringLiteral("Tomato");
    exam.attachment = EventAttachment{QStringLiteral("Syllabus"), QStringLiteral("https://example.org/syllabus?a=1&b=2")};
    exam.reminderMinutes = {15, 60};
    QList<CalendarEvent> events{trip, exam};
    const QString seriesId = Uuid::create();
    // Four lectures at 10:00 on 2, 9, 16 and 23 March, 1.5 hours each, all sharing one series id.
    // Week 2 (16 March) is renamed and runs 30 minutes longer, 10:00 to 12:00, so it must come out
    // as an override.
    for (int week = 0; week < 4; ++week) {
        CalendarEvent member = timedEvent(QStringLiteral("Lecture"),
                                          kNewYork.instantAt(QDate(2026, 3, 2).addDays(7 * week), QTime(10, 0)), 1.5);
        member.seriesId = seriesId;
        if (week == 2) {
            member.title = QStringLiteral("Lecture (guest)");
            member.endTime = member.endTime.addingSeconds(1800);
        }
        events.append(member);
    }
    const QString campId = Uuid::create();
    // Two all-day days a week apart under a second series id. The export holds them as one event
    // with a single RDATE.
    for (const QDate day : {QDate(2026, 3, 20), QDate(2026, 3, 27)}) {
        CalendarEvent camp = allDayEvent(QStringLiteral("Holiday camp"), day, 1);
        camp.seriesId = campId;
        events.append(camp);
    }
    return events;
}

// The fields an export carries; ids and sync marks are this store's own.
CalendarEvent content(CalendarEvent event)
{
    // Clears the id and turns any series id into an empty string, so only membership in a series
    // is compared. Forces isDirty to true on both sides, so sync marks never differ.
    event.id.clear();
    event.seriesId = event.seriesId ? std::optional(QString()) : std::nullopt;
    event.isDirty = true;
    return event;
}

QList<CalendarEvent> sortedContent(const EventList &events)
{
    QList<CalendarEvent> sorted;
    for (const CalendarEvent &event : events)
        sorted.append(content(event));
    // Sorting by start, then title, makes the comparison independent of the order the store
    // returns events in.
    std::sort(sorted.begin(), sorted.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
        return std::tie(a.startTime, a.title) < std::tie(b.startTime, b.title);
    });
    return sorted;
}

// The events of an .ics file as python3-icalendar reads them, one JSON object per VEVENT.
QJsonArray readIndependently(const QString &path)
{
    // The script normalises RDATE, which can be one property or a list, into a flat list of ISO
    // dates. It counts VALARM blocks and yields null for an absent DTEND or RECURRENCE-ID.
    const QString script = QStringLiteral(R"(
import icalendar, json, sys
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
def iso(p):
    return p.dt.isoformat() if p is not None else None
events = []
for e in calendar.walk('VEVENT'):
    rdates = []
    for r in (e.get('RDATE') if isinstance(e.get('RDATE'), list) else [e.get('RDATE')] if e.get('RDATE') else []):
        rdates += [d.dt.isoformat() for d in r.dts]
    events.append({'uid': str(e.get('UID')), 'summary': str(e.get('SUMMARY')), 'description': str(e.get('DESCRIPTION', '')),
                   'location': str(e.get('LOCATION', '')), 'start': iso(e.get('DTSTART')), 'end': iso(e.get('DTEND')),
                   'recurrenceId': iso(e.get('RECURRENCE-ID')), 'rdates': rdates,
                   'alarms': len(e.walk('VALARM'))})
print(json.dumps({'zones': [str(z.get('TZID')) for z in calendar.walk('VTIMEZONE')], 'events': events}))
)");
    QProcess python;
    // Needs python3 at this path with the icalendar module installed.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // On a timeout or failure, stderr is only logged. Empty or invalid stdout then parses to an
    // empty array, so the size check in the caller fails.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning() << python.readAllStandardError();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object().value(QStringLiteral("events")).toArray();
}

}

class TestIcsFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test slot, so no store, preference or identity carries over between tests.
    void init()
    {
        m_preferences = std::make_unique<Preferences>(std::make_unique<MemoryPreferenceBackend>());
        m_store = std::make_unique<EventStore>(*m_preferences, nullptr, m_recovery.path());
        m_store->setCalendar(kNewYork);
        m_identities = std::make_unique<IcsIdentities>(*m_preferences);
    }

    void exportIsReadByAnIndependentReader()
    {
        const QList<CalendarEvent> events = everyKind();
        const QByteArray text = IcsExporter(kNewYork, nullptr, kNow).write(events);
        for (const QByteArray &line : text.split('\n'))
            QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
        // Decoding and re-encoding must give the same bytes. That proves the text is valid UTF-8
        // and folding never split a multibyte character, which the long title with ✓ characters
        // forces.
        QVERIFY(QString::fromUtf8(text).toUtf8() == text);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("export.ics"));
        writeFile(path, text);
        const QJsonArray read = readIndependently(path);
        // The all-day event, the timed one, the series' main event and its one override, and the
        // all-day series.
        QCOMPARE(read.size(), 5);
        // These indices assume the exporter writes events in the order of the input list.
        const QJsonObject trip = read[0].toObject();
        QCOMPARE(trip[QStringLiteral("uid")].toString(), events[0].id);
        QCOMPARE(trip[QStringLiteral("start")].toString(), QStringLiteral("2026-03-09"));
        QCOMPARE(trip[QStringLiteral("end")].toString(), QStringLiteral("2026-03-11"));
        const QJsonObject exam = read[1].toObject();
        QCOMPARE(exam[QStringLiteral("summary")].toString(), events[1].title);
        QCOMPARE(exam[QStringLiteral("description")].toString(), events[1].notes);
        QCOMPARE(exam[QStringLiteral("location")].toString(), QStringLiteral("Room 101"));
        QCOMPARE(exam[QStringLiteral("start")].toString(), QStringLiteral("2026-03-08T09:30:00-04:00"));
        QCOMPARE(exam[QStringLiteral("end")].toString(), QStringLiteral("2026-03-08T11:30:00-04:00"));
        QCOMPARE(exam[QStringLiteral("alarms")].toInt(), 2);
        const QJsonObject lecture = read[2].toObject();
        // The series' main event takes the series id as its UID, not a member's id. Its override
        // shares that UID and is told apart by RECURRENCE-ID.
        QCOMPARE(lecture[QStringLiteral("uid")].toString(), *events[2].seriesId);
        QCOMPARE(lecture[QStringLiteral("start")].toString(), QStringLiteral("2026-03-02T10:00:00-05:00"));
        // DTSTART covers 2 March. The other three weeks, including the overridden 16th, come as
        // RDATEs.
        QCOMPARE(lecture[QStringLiteral("rdates")].toArray().size(), 3);
        const QJsonObject guest = read[3].toObject();
        QCOMPARE(guest[QStringLiteral("uid")].toString(), *events[2].seriesId);
        QCOMPARE(guest[QStringLiteral("summary")].toString(), QStringLiteral("Lecture (guest)"));
        QCOMPARE(guest[QStringLiteral("recurrenceId")].toString(), QStringLiteral("2026-03-16T10:00:00-04:00"));
        QCOMPARE(guest[QStringLiteral("end")].toString(), QStringLiteral("2026-03-16T12:00:00-04:00"));
        const QJsonObject camp = read[4].toObject();
        QCOMPARE(camp[QStringLiteral("start")].toString(), QStringLiteral("2026-03-20"));
        QCOMPARE(camp[QStringLiteral("rdates")].toArray(), QJsonArray{QStringLiteral("2026-03-27")});
        // The time zone definition is written out under its IANA name.
        QVERIFY(text.contains("BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"));
    }

    void exportThenImportGivesTheSameEvents()
    {
        const QList<CalendarEvent> events = everyKind();
        // No identities here, so UIDs come from the events' own ids and series ids.
        const QByteArray text = IcsExporter(kNewYork, nullptr, kNow).write(events);
        const ImportFile file = IcsImporter::read(text, kNewYork, kNow);
        // Nothing the exporter wrote may be rejected by the importer.
        QVERIFY(file.skipped.isEmpty());
        IcsImporter(*m_store, *m_identities).apply(file);
        // Compares content only, since the store keeps ids of its own.
        QCOMPARE(sortedContent(m_store->events()), sortedContent(events));
        // Series members share one series id.
        QSet<QString> seriesIds;
        for (const CalendarEvent &event : m_store->events()) {
            if (event.seriesId)
                seriesIds.insert(*event.seriesId);
        }
        QCOMPARE(seriesIds.size(), 2); // the lectures and the camp
        // And the UIDs stay what they were when written again.
        const QByteArray again = IcsExporter(kNewYork, m_identities.get(), kNow).write(m_store->events().toList());
        QVERIFY(again.contains(QByteArray("UID:" + events[0].id.toUtf8())));
        QVERIFY(again.contains(QByteArray("UID:" + events[2].seriesId->toUtf8())));
    }

    void selectionByDaysAndCalendar()
    {
        QList<CalendarEvent> events = everyKind();
        // Only the exam gets a Google event id, so the Google selection below must return exactly
        // that one.
        events[1].googleEventId = QStringLiteral("g1");
        const auto titles = [](const QList<CalendarEvent> &list) {
            QStringList result;
            for (const CalendarEvent &event : list)
                result.append(event.title);
            return result;
        };
        // 10 to 16 March with both ends included. The trip (9 up to the start of 11 March)
        // overlaps the 10th, and the guest lecture falls on the 16th. The exam on the 8th, the
        // plain lecture on the 9th and the camp on the 20th fall outside.
        ExportSelection days;
        days.from = QDate(2026, 3, 10);
        days.to = QDate(2026, 3, 16);
        QCOMPARE(titles(IcsExporter::select(events, days, kNewYork)),
                 (QStringList{QStringLiteral("School trip"), QStringLiteral("Lecture (guest)")}));
        ExportSelection google;
        google.calendar = QStringLiteral("Google");
        QCOMPARE(IcsExporter::select(events, google, kNewYork).size(), 1);
    }

    void importingTwiceAddsNothing_data()
    {
        // Each row names a fixture and the number of events one import of it adds.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("events");
        QTest::newRow("invitation") << QStringLiteral("invitation.ics") << 1;
        QTest::newRow("series with overrides and an exception") << QStringLiteral("series.ics") << 5;
        QTest::newRow("items without UIDs") << QStringLiteral("no-uids.ics") << 2;
    }

    void importingTwiceAddsNothing()
    {
        QFETCH(QString, name);
        QFETCH(int, events);
        IcsImporter importer(*m_store, *m_identities);
        const ImportFile file = IcsImporter::read(importFixture(name), kNewYork, kNow);
        // Preview must predict the same count that apply then reports.
        QCOMPARE(importer.preview(file).added, events);
        QCOMPARE(importer.apply(file).added, events);
        const QList<CalendarEvent> afterFirst = m_store->events().toList();

        // A fresh read of the same file, as a later import would make.
        IcsIdentities reloaded(*m_preferences);
        IcsImporter later(*m_store, reloaded);
        const ImportFile again = IcsImporter::read(importFixture(name), kNewYork, kNow);
        const ImportPreview preview = later.preview(again);
        QCOMPARE(preview.added, 0);
        QCOMPARE(preview.unchanged, events);
        const ImportOutcome outcome = later.apply(again);
        QCOMPARE(outcome.added, 0);
        // The second apply must leave the store exactly as the first left it.
        QCOMPARE(m_store->events(), afterFirst);
    }

    void seriesKeepsOverridesAndExceptions()
    {
        IcsImporter(*m_store, *m_identities).apply(IcsImporter::read(importFixture(QStringLiteral("series.ics")), kNewYork, kNow));
        QList<CalendarEvent> events = m_store->events().toList();
        // Sorted by start because the store's order is not relied upon.
        std::sort(events.begin(), events.end(),
                  [](const CalendarEvent &a, const CalendarEvent &b) { return a.startTime < b.startTime; });
        QStringList seen;
        for (const CalendarEvent &event : events)
            seen.append(event.title + u'@' + event.startTime.toDateTime().toUTC().toString(Qt::ISODate));
        QCOMPARE(seen, (QStringList{
                               QStringLiteral("Choir@2026-03-02T18:00:00Z"),
                               QStringLiteral("Choir@2026-03-09T18:00:00Z"),
                               // 16 March is excepted; the override of the 23rd moved to the 24th.
                               QStringLiteral("Choir (dress rehearsal)@2026-03-24T17:00:00Z"),
                               QStringLiteral("Choir concert@2026-03-30T17:00:00Z"),
                               QStringLiteral("Choir@2026-04-06T17:00:00Z"),
                       }));
        // Every occurrence, overrides included, must carry one shared, non-empty series id.
        QVERIFY(events.first().seriesId);
        for (const CalendarEvent &event : events)
            QCOMPARE(event.seriesId, events.first().seriesId);
    }

    void updatedInvitationUpdatesInPlace()
    {
        IcsImporter importer(*m_store, *m_identities);
        const ImportFile first = IcsImporter::read(importFixture(QStringLiteral("invitation.ics")), kNewYork, kNow);
        // The iTIP method and the organizer's name are read from the file.
        QCOMPARE(first.method, QStringLiteral("REQUEST"));
        QCOMPARE(first.organizer, QStringLiteral("Dr Smile"));
        importer.apply(first);
        const CalendarEvent original = m_store->events().constFirst();
        QCOMPARE(original.reminderMinutes, QList<int>{30}); // 25 minutes before: the closest choice
        QCOMPARE(original.location, QStringLiteral("Main Street 5"));

        const ImportFile updated = IcsImporter::read(importFixture(QStringLiteral("invitation-updated.ics")), kNewYork, kNow);
        QCOMPARE(importer.preview(updated).updated, 1);
        const ImportOutcome outcome = importer.apply(updated);
        QCOMPARE(outcome.updated, 1);
        QCOMPARE(m_store->events().size(), 1);
        const CalendarEvent now = m_store->events().constFirst();
        // An update keeps the store's id and changes the event in place instead of adding a new
        // one.
        QCOMPARE(now.id, original.id);
        QCOMPARE(now.title, QStringLiteral("Dentist (moved)"));
        QCOMPARE(now.startTime, utc(QDate(2026, 3, 15), QTime(15, 0)));

        // The older version is now older than the copy here: skipped.
        const ImportPreview older = importer.preview(first);
        // olderInFile counts items whose file version is older than the stored one, and apply then
        // changes nothing.
        QCOMPARE(older.olderInFile, 1);
        QCOMPARE(importer.apply(first).updated, 0);
        QCOMPARE(m_store->events().constFirst().title, QStringLiteral("Dentist (moved)"));

        // Undo of the update brings the first version back.
        importer.undo(outcome);
        QCOMPARE(m_store->events(), QList<CalendarEvent>{original});
        // Once undone, the updated file counts as an update again.
        QCOMPARE(importer.preview(updated).updated, 1);
    }

    void undoRemovesExactlyWhatWasAdded()
    {
        // An event not from any import, which undo must leave alone.
        const CalendarEvent mine = timedEvent(QStringLiteral("Mine"), kNow, 1);
        m_store->add(mine);
        IcsImporter importer(*m_store, *m_identities);
        const ImportOutcome outcome = importer.apply(IcsImporter::read(importFixture(QStringLiteral("series.ics")), kNewYork, kNow));
        // The one own event plus the five from the series.
        QCOMPARE(m_store->events().size(), 6);
        importer.undo(outcome);
        QCOMPARE(m_store->events().size(), 1);
        QCOMPARE(m_store->events().constFirst().title, mine.title);
        // After undo, all five series events count as new again.
        QCOMPARE(importer.preview(IcsImporter::read(importFixture(QStringLiteral("series.ics")), kNewYork, kNow)).added, 5);
    }

    // Into a calendar folder each item becomes a file of its own holding all the file gave it;
    // the same file again writes nothing, a newer version replaces the file holding its UID, and
    // undo gives the folder back byte for byte.
    void importIntoACalendarFolder()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(u"calendars"_qs);
        const QString folder = root + u"/Local/home"_qs;
        QDir().mkpath(folder);
        writeFile(dir.filePath(u"access"_qs), "granted\n");
        // The invitation is here already, under a name another program chose.
        const QByteArray first = importFixture(u"invitation.ics"_qs);
        // Seeds the folder so the later update has to find the invitation by its UID, not by its
        // file name.
        writeFile(folder + u"/other-name.ics"_qs, first);
        VdirCalendarDatabase database(root, dir.filePath(u"access"_qs), QTimeZone("America/New_York"));
        IcsFolderImporter importer(database, u"Local/home"_qs);
        // Snapshot that undo must restore byte for byte at the end.
        const QMap<QString, QByteArray> before = folderContent(folder);

        const ImportFile series = IcsImporter::read(importFixture(u"series.ics"_qs), kNewYork, kNow);
        QCOMPARE(importer.preview(series).added, 5);
        const FolderImportOutcome added = importer.apply(series);
        QCOMPARE(added.added, 5);
        // A UID made only of plain characters is used as the file name, as
        // folderFileNamesStayPlain checks.
        const QString seriesFile = IcsFolderImporter::fileNameFor(u"choir@example.org"_qs);
        QCOMPARE(folderContent(folder).keys(), (QStringList{seriesFile, u"other-name.ics"_qs}));
        const QByteArray written = readAll(folder + u'/' + seriesFile);
        QCOMPARE(written.count("BEGIN:VEVENT"), 3); // the series with its two overrides
        QVERIFY(written.contains("EXDATE"));

        const QMap<QString, QByteArray> afterSeries = folderContent(folder);
        // Applying the same file again counts all five events unchanged and leaves every byte as
        // it was.
        QCOMPARE(importer.apply(series).unchanged, 5);
        QCOMPARE(folderContent(folder), afterSeries);

        const ImportFile updated = IcsImporter::read(importFixture(u"invitation-updated.ics"_qs), kNewYork, kNow);
        QCOMPARE(importer.preview(updated).updated, 1);
        const FolderImportOutcome update = importer.apply(updated);
        QCOMPARE(update.updated, 1);
        QCOMPARE(folderContent(folder).size(), 2); // replaced where it was, not added beside it
        // The replaced file still holds the organizer's line from the file.
        QVERIFY(readAll(folder + u"/other-name.ics"_qs).contains("ORGANIZER;CN=Dr Smile"));
        // Against the folder, the original invitation is now the older version.
        QCOMPARE(importer.preview(IcsImporter::read(first, kNewYork, kNow)).olderInFile, 1);

        // Undo goes in reverse order: the update first restores the invitation file, then removing
        // the added series file leaves the folder as it began. Each undo returns std::nullopt
        // here.
        QCOMPARE(IcsFolderImporter::undo(database, update), std::nullopt);
        QCOMPARE(IcsFolderImporter::undo(database, added), std::nullopt);
        QCOMPARE(folderContent(folder), before);
    }

    void folderFileNamesStayPlain_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("kept");
        // Only the plain UID is kept as is. A path, a leading dot or a space and slash must each
        // be replaced.
        QTest::newRow("plain") << u"choir@example.org"_qs << true;
        QTest::newRow("path") << u"../../outside"_qs << false;
        QTest::newRow("hidden") << u".hidden"_qs << false;
        QTest::newRow("spaces and slashes") << u"a b/c"_qs << false;
    }

    void folderFileNamesStayPlain()
    {
        QFETCH(QString, uid);
        QFETCH(bool, kept);
        const QString name = IcsFolderImporter::fileNameFor(uid);
        // Whatever the UID, the name ends in .ics, has no slash and is not hidden, so it stays a
        // plain file inside the folder.
        QVERIFY(name.endsWith(u".ics"_qs) && !name.contains(u'/') && !name.startsWith(u'.'));
        QCOMPARE(name == uid + u".ics"_qs, kept);
    }

    // A long read tells how far it got and stops when asked, leaving nothing half read.
    void readsReportProgressAndStopWhenCancelled()
    {
        const QByteArray data = importFixture(u"series.ics"_qs);
        ReadProgress progress;
        // The series file reads as one item, the series with its overrides, even though it gives
        // five events. Progress ends at 1000 permille.
        QCOMPARE(IcsImporter::read(data, kNewYork, kNow, &progress).items.size(), 1);
        QCOMPARE(progress.permille.load(), 1000);

        ReadProgress stopped;
        // Cancelled before the read starts, so it must return no items at all.
        stopped.cancelled = true;
        QVERIFY(IcsImporter::read(data, kNewYork, kNow, &stopped).items.isEmpty());
    }

    void windowsZoneNames()
    {
        const ImportFile file = IcsImporter::read(importFixture(QStringLiteral("windows-zone.ics")), kNewYork, kNow);
        // eventCount counts events across all items.
        QCOMPARE(file.eventCount(), 1);
        // 10:00 in Berlin, before its daylight-saving change: 09:00 UTC.
        QCOMPARE(file.items[0].occurrences[0].second.startTime, utc(QDate(2026, 3, 14), QTime(9, 0)));
    }

    void brokenItemsAreSkippedWithTheirReason()
    {
        const ImportFile file = IcsImporter::read(importFixture(QStringLiteral("one-broken.ics")), kNewYork, kNow);
        QCOMPARE(file.eventCount(), 2);
        QCOMPARE(file.skipped.size(), 1);
        QCOMPARE(file.skipped[0].what, QStringLiteral("Broken one"));
        QVERIFY(!file.skipped[0].reason.isEmpty());

        QByteArray truncated = importFixture(QStringLiteral("one-broken.ics"));
        // Cutting the text just before the second good item's SUMMARY leaves that item incomplete.
        // One good event remains, and both the broken item and the cut one are skipped.
        truncated.truncate(truncated.indexOf("SUMMARY:Second good"));
        const ImportFile cut = IcsImporter::read(truncated, kNewYork, kNow);
        QCOMPARE(cut.eventCount(), 1);
        QCOMPARE(cut.skipped.size(), 2);
    }

    void aFileThatIsNoCalendar_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("photo") << importFixture(QStringLiteral("photo.ics"));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("Dentist on Tuesday\n");
    }

    void aFileThatIsNoCalendar()
    {
        QFETCH(QByteArray, data);
        const ImportFile file = IcsImporter::read(data, kNewYork, kNow);
        // A photo, empty input and plain text all give the same message and no events.
        QCOMPARE(file.error, IcsImporter::notACalendarMessage());
        QCOMPARE(file.eventCount(), 0);
    }

private:
    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // Created once for the test object; its path is handed to every fresh EventStore.
    QTemporaryDir m_recovery;
    // Declared before the store and the identities, which are built over it, so it is destroyed
    // after them.
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<IcsIdentities> m_identities;
};

// Runs the tests without a GUI, on a core application only.
QTEST_GUILESS_MAIN(TestIcsFiles)
#include "test_icsfiles.moc"
