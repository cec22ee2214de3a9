// The events kept one per row: what a change writes, the move from the single stored list of
// earlier versions, failed writes, a full disk and crashes in the middle of writing.
#include "eventcodec.h"
#include "memorypreferencebackend.h"
#include "eventstore.h"
#include "preferences.h"
#include "savestatus.h"
#include "sqlitepreferencebackend.h"
#include "uuid.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// One calendar for every event made in this file, so start times and their start-of-day dates are
// worked out the same way in the test and in the child process it kills.
const Calendar kCalendar(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));

// Each call draws a new id, so two events with the same title are still separate rows. The event
// starts at nine on the base day plus `day`, lasts 3600 seconds, and its date is the start of that
// calendar day.
CalendarEvent makeEvent(const QString &title, int day = 0)
{
    CalendarEvent event;
    event.id = Uuid::create();
    event.title = title;
    event.startTime = kCalendar.instantAt(QDate(2025, 5, 1).addDays(day), QTime(9, 0));
    event.endTime = event.startTime.addingSeconds(3600);
    event.date = kCalendar.startOfDay(event.startTime);
    return event;
}

// Days repeat every 300 events (i % 300), so event 300 shares a day with event 0. Notes hold
// commas, a semicolon, a newline and non-ASCII letters for the row encoding to carry. Every third
// event (0, 3, 6, …) is linked to Google and clean, so event 0 is always linked.
QList<CalendarEvent> manyEvents(int count)
{
    QList<CalendarEvent> events;
    for (int i = 0; i < count; ++i) {
        CalendarEvent event = makeEvent(QStringLiteral("Event %1").arg(i), i % 300);
        event.notes = QStringLiteral("Notes, with; punctuation\nand ünïcode %1").arg(i);
        if (i % 3 == 0) {
            event.googleEventId = QStringLiteral("g%1").arg(i);
            event.isDirty = false;
        }
        events.append(event);
    }
    return events;
}

// Records every change it is asked to write, and can refuse them as a full disk would.
class RecordingRows final : public EventRowStore
{
public:
    // Serves whatever the inner memory store has accepted, so a change that was refused is not
    // loaded back.
    std::optional<StoredEventRows> load() override { return m_rows.load(); }
    bool apply(const EventRowChange &change) override
    {
        // The change is recorded before the refusal flag is applied, so a refused write still
        // shows up in `changes`.
        changes.append(change);
        // The flag is copied on every call, so a test can switch `refuse` between two changes.
        m_rows.refuseWrites = refuse;
        return m_rows.apply(change);
    }
    QString lastError() const override { return m_rows.lastError(); }

    QList<EventRowChange> changes;
    bool refuse = false;

private:
    MemoryEventRowStore m_rows;
};

// Writes and removals fail while `refuse` is set and always report the same disk error text.
// Values written earlier stay in `values`.
class RefusingPreferenceBackend final : public PreferenceBackend
{
public:
    QHash<QString, QVariant> loadAll() override { return values; }
    bool write(const QString &key, const QVariant &value) override
    {
        if (refuse)
            return false;
        values.insert(key, value);
        return true;
    }
    // When not refusing, the comma operator removes the key and then yields true, so removing a
    // key that is absent also reports success.
    bool remove(const QString &key) override { return !refuse && (values.remove(key), true); }
    QString lastError() const override { return QStringLiteral("disk I/O error"); }

    QHash<QString, QVariant> values;
    bool refuse = false;
};

// Opening the same file again acts as a restart: only what reached the SQLite file is read back.
std::unique_ptr<Preferences> openDatabase(const QString &folder)
{
    return std::make_unique<Preferences>(
            std::make_unique<SqlitePreferenceBackend>(QDir(folder).filePath(QStringLiteral("preferences.sqlite"))));
}

// The child process of the crash tests: writes until it is killed, saying on standard output
// what each finished call did.
int writeUntilKilled(const QString &folder, const QString &mode, quint32 randomStart)
{
    auto preferences = openDatabase(folder);
    // In migrate mode the child only builds the store, which moves an old single stored list into
    // rows. "ready" is printed before that, so the parent's kill delay covers the move itself.
    if (mode == u"migrate") {
        std::printf("ready\n");
        std::fflush(stdout);
        EventStore store(*preferences, nullptr, QDir(folder).filePath(QStringLiteral("Recovered")));
        std::printf("migrated\n");
        std::fflush(stdout);
        return 0;
    }
    EventStore store(*preferences, nullptr, QDir(folder).filePath(QStringLiteral("Recovered")));
    // The seed comes from the parent, so each round repeats its own sequence of choices.
    QRandomGenerator random(randomStart);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 0; n < 100000; ++n) {
        const int choice = int(random.bounded(10));
        // Draws 0 to 4 add, 5 to 7 edit and 8 to 9 delete. While fewer than 5 events exist, every
        // draw adds, so an edit or delete always has an event to pick.
        if (choice < 5 || store.events().size() < 5) {
            CalendarEvent event = makeEvent(QStringLiteral("e%1").arg(n), n % 60);
            // Every added event is linked to Google, so each later removal owes a deletion that
            // must be queued.
            event.googleEventId = QStringLiteral("g%1").arg(n);
            event.isDirty = false;
            store.add(event);
            // A line is printed only after the store call has returned, so each printed line is a
            // change the store has acknowledged and the parent may hold it to.
            std::printf("add %s %s %s\n", qPrintable(event.id), qPrintable(event.title), qPrintable(*event.googleEventId));
        } else if (choice < 8) {
            // The new title carries the loop counter, so the parent can tell which acknowledged
            // call set the stored title.
            CalendarEvent event = store.events().at(random.bounded(int(store.events().size())));
            event.title = QStringLiteral("e%1").arg(n);
            store.update(event);
            std::printf("edit %s %s\n", qPrintable(event.id), qPrintable(event.title));
        } else {
            const CalendarEvent event = store.events().at(random.bounded(int(store.events().size())));
            store.remove(event);
            std::printf("del %s\n", qPrintable(event.id));
        }
        // Flushing after each call means that a line already printed has reached the pipe before
        // the next change starts.
        std::fflush(stdout);
    }
    return 0;
}

}

class TestEventRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return m_dir->path(); }
    // The folder where copies of unreadable stored data are kept.
    QString recovery() const { return m_dir->filePath(QStringLiteral("Recovered")); }

    // Starts the child, waits until it is writing, kills it after `afterMs` and returns its lines.
    QStringList runAndKill(const QString &mode, quint32 randomStart, int afterMs)
    {
        QProcess child;
        // Starts this same test binary; main sees --write-until-killed and runs writeUntilKilled
        // instead of the tests.
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--write-until-killed"), folder(), mode, QString::number(randomStart)});
        child.start();
        // Waiting for the first output, the "ready" line, makes the delay count from when the
        // store exists. If there is no output, the result is empty, and the write test then fails
        // its size check.
        if (!child.waitForStarted() || !child.waitForReadyRead(10000))
            return {};
        QTest::qWait(afterMs);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        // When the output ends with a newline, the element dropped below is the empty string after
        // it.
        QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
        if (!lines.isEmpty())
            lines.removeLast(); // a line cut off by the kill is the call in flight
        return lines;
    }

private slots:
    // A new temporary directory for each test, so each starts with no database and no recovery
    // files.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void aChangeWritesOnlyItsOwnRows()
    {
        RecordingRows rows;
        // The memory preference backend keeps its event rows in `rows`, so every change the store
        // writes is recorded there.
        Preferences preferences(std::make_unique<MemoryPreferenceBackend>(&rows));
        EventStore store(preferences, nullptr, recovery());
        store.setEvents(manyEvents(50));
        // Clearing drops the first write of 50 rows, so only the three changes below are counted.
        rows.changes.clear();

        CalendarEvent added = makeEvent(u"Added"_qs);
        store.add(added);
        // Index 10 is event 10 (10 % 3 = 1), which is not linked to Google, so the edit writes
        // just that one row.
        CalendarEvent edited = store.events().at(10);
        edited.title = u"Edited"_qs;
        store.update(edited);
        const CalendarEvent linked = store.events().at(0); // linked to Google
        store.remove(linked);

        QCOMPARE(rows.changes.size(), 3);
        QCOMPARE(rows.changes[0].written.size(), 1);
        QCOMPARE(rows.changes[0].written[0].id, added.id);
        QCOMPARE(rows.changes[1].written.size(), 1);
        QCOMPARE(rows.changes[1].written[0].id, edited.id);
        // The removal and the deletion it owes Google are one write.
        QCOMPARE(rows.changes[2].removed, QStringList{linked.id});
        QVERIFY(rows.changes[2].written.isEmpty());
        QCOMPARE(rows.changes[2].pendingDeletions, QStringList{*linked.googleEventId});

        // A whole-list change with one event renamed writes that row alone.
        QList<CalendarEvent> events = store.events().toList();
        events[20].title = u"Renamed"_qs;
        rows.changes.clear();
        store.setEvents(events);
        // The list holds 50 events again (50 + 1 added − 1 removed), yet only the renamed row is
        // written.
        QCOMPARE(rows.changes.size(), 1);
        QCOMPARE(rows.changes[0].written.size(), 1);
        QCOMPARE(rows.changes[0].written[0].id, events[20].id);
    }

    void theListKeepsItsOrderAcrossRestarts()
    {
        auto preferences = openDatabase(folder());
        QList<CalendarEvent> events = manyEvents(30);
        {
            EventStore store(*preferences, nullptr, recovery());
            store.setEvents(events);
            // Moves, inserts in the middle and removals as a synchronisation makes them.
            events.move(25, 2);
            events.insert(10, makeEvent(u"Inserted"_qs));
            events.removeAt(5);
            events.append(makeEvent(u"Appended"_qs));
            store.setEvents(events);
            store.add(makeEvent(u"Last"_qs));
            // The list is read back from the store after the add, so "Last" is included at its
            // end.
            events = store.events().toList();
        }
        preferences = openDatabase(folder());
        EventStore reopened(*preferences, nullptr, recovery());
        // The comparison is element by element, so a wrong order fails as surely as a missing
        // event.
        QCOMPARE(reopened.events(), events);
    }

    // Rows are decoded one by one as they are read: a damaged row is copied aside and left in
    // place, the others load in list order, each under its row's key.
    void damagedRowsAreKeptAsideAndTheRestLoads()
    {
        auto preferences = openDatabase(folder());
        const QList<CalendarEvent> events = manyEvents(6);
        EventStore(*preferences, nullptr, recovery()).setEvents(events);
        // Each damaged row keeps the position the store gave it, so the list order stays known.
        QHash<QString, double> positions;
        // Each row's position is read back as the store wrote it, so the damaged rows below keep
        // their place in the list.
        const auto stored = preferences->eventRows().load();
        for (const StoredEventRow &row : stored->rows)
            positions.insert(row.id, row.position);
        // The row keeps the event's id and its stored position; only the encoded data is swapped.
        const auto rowOf = [&](int i, const QByteArray &data) {
            return StoredEventRow{events[i].id, positions.value(events[i].id), data};
        };
        QByteArray lowerCaseId = *EventCodec::encodeEvent(events[1]);
        // The row's key stays as it was and only the id inside the payload is lowercased.
        lowerCaseId.replace(events[1].id.toUtf8(), events[1].id.toLower().toUtf8());
        QByteArray withoutId = *EventCodec::encodeEvent(events[2]);
        // The match includes the trailing comma, so the id field is removed and the rest stays
        // well-formed.
        withoutId.replace(QByteArray("\"id\":\"" + events[2].id.toUtf8() + "\","), QByteArray());
        // The first 40 bytes of the encoding cannot be decoded.
        const QByteArray cutShort = EventCodec::encodeEvent(events[3])->left(40);
        QByteArray badId = *EventCodec::encodeEvent(events[4]);
        badId.replace(events[4].id.toUtf8(), "not-an-id");
        EventRowChange change;
        change.written = {rowOf(1, lowerCaseId), rowOf(2, withoutId), rowOf(3, cutShort), rowOf(4, badId)};
        QVERIFY(preferences->eventRows().apply(change));

        preferences = openDatabase(folder());
        EventStore reopened(*preferences, nullptr, recovery());
        // Events 1 and 2 still load because each takes the id from its row key. Events 3 and 4
        // cannot be read, so 0, 1, 2 and 5 remain in their stored order.
        QCOMPARE(reopened.events(), (QList<CalendarEvent>{events[0], events[1], events[2], events[5]}));
        const QStringList kept = QDir(recovery()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 2);
        // Recovery file names contain the event id, so the filter picks the copy of event 3's row.
        QFile copy(QDir(recovery()).filePath(kept.filter(events[3].id).value(0)));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), cutShort);
        QVERIFY(!kept.filter(events[4].id).isEmpty());
        // Nothing is written over the rows it could not read.
        QCOMPARE(preferences->eventRows().load()->rows.size(), 6);
    }

    void anEarlierStoredListMovesIntoRowsUnchanged()
    {
        const QList<CalendarEvent> events = manyEvents(500);
        // The 500 events are encoded in the old single-value format that the store should find and
        // move.
        const QByteArray oldList = *EventCodec::encode(events);
        {
            auto preferences = openDatabase(folder());
            preferences->setBytes(EventStore::key, oldList);
            preferences->setStringList(EventStore::pendingDeletesKey, {u"gone-1"_qs});
            preferences->setString(EventStore::syncedAccountKey, u"me@example.com"_qs);
        }
        auto preferences = openDatabase(folder());
        {
            EventStore store(*preferences, nullptr, recovery());
            QCOMPARE(store.events(), events);
            QCOMPARE(store.pendingDeletes(), QStringList{u"gone-1"_qs});
            QCOMPARE(store.syncedAccount(), u"me@example.com"_qs);
            QCOMPARE(*store.exportedList(), oldList); // the same bytes as the old single value
        }
        // Once the move is done, the old single-value keys are gone and only the rows remain.
        QVERIFY(!preferences->contains(EventStore::key));
        QVERIFY(!preferences->contains(EventStore::pendingDeletesKey));
        // The list rebuilt from the rows is byte for byte the old value, without going through a
        // store.
        QCOMPARE(*EventStore::exportStoredList(*preferences), oldList);
        // A third open checks that the rows, not memory, hold the moved list.
        preferences = openDatabase(folder());
        QCOMPARE(EventStore(*preferences, nullptr, recovery()).events(), events);
    }

    void failedWritesAreShownKeptAndWrittenLater()
    {
        RecordingRows rows;
        Preferences preferences(std::make_unique<MemoryPreferenceBackend>(&rows));
        EventStore store(preferences, nullptr, recovery());
        // SaveStatus follows both the store and the preferences and reports whether the last write
        // failed.
        SaveStatus status(store, preferences);
        store.add(makeEvent(u"Before"_qs));
        QVERIFY(!status.isFailing());

        rows.refuse = true;
        QSignalSpy changed(&status, &SaveStatus::changed);
        const CalendarEvent first = makeEvent(u"First unsaved"_qs);
        store.add(first);
        QVERIFY(status.isFailing());
        QCOMPARE(status.message(), u"Dayloom can't save your changes: No space left on device. They are kept while "
                                   u"Dayloom is open."_qs);
        QVERIFY(status.quitQuestion().startsWith(u"Quit and lose the changes made since "_qs));
        QVERIFY(changed.count() >= 1);
        // Index 0 is "Before", which was written; renaming it adds a second change that waits
        // while writes are refused.
        CalendarEvent second = store.events().at(0);
        second.title = u"Renamed while failing"_qs;
        store.update(second);
        QCOMPARE(store.events().size(), 2); // kept in memory

        rows.refuse = false;
        store.add(makeEvent(u"After"_qs)); // the next change writes everything that waits
        QVERIFY(!status.isFailing());
        QVERIFY(status.quitQuestion().isEmpty());
        const auto stored = rows.load();
        // Three rows: "Before" with its new title, "First unsaved" and "After". Both held changes
        // reached the store in the write that followed.
        QCOMPARE(stored->rows.size(), 3);
        // A second store on the same in-memory rows sees exactly what was written, so it must
        // match the live list.
        EventStore reloaded(preferences, nullptr, recovery());
        QCOMPARE(reloaded.events(), store.events());
    }

    void preferenceWritesThatFailAreShownAndRetried()
    {
        auto backend = std::make_unique<RefusingPreferenceBackend>();
        RefusingPreferenceBackend &refusing = *backend;
        Preferences preferences(std::move(backend));
        EventStore store(preferences, nullptr, recovery());
        SaveStatus status(store, preferences);

        refusing.refuse = true;
        // The write fails, yet the value is still readable from the preferences afterwards.
        QVERIFY(!preferences.setString(u"dayloom.profile"_qs, u"Ada"_qs));
        QCOMPARE(preferences.string(u"dayloom.profile"_qs), u"Ada"_qs); // kept while open
        QVERIFY(status.isFailing());
        QVERIFY(status.message().contains(u"disk I/O error"_qs));
        QVERIFY(!status.quitQuestion().isEmpty());

        refusing.refuse = false;
        // retryNow writes the held value again, now that the backend accepts it.
        QVERIFY(status.retryNow());
        QVERIFY(!status.isFailing());
        QCOMPARE(refusing.values.value(u"dayloom.profile"_qs), QVariant(u"Ada"_qs));
    }

    // A database that takes no writes would take every change and keep none: it stops the start.
    void aReadOnlyDatabaseIsAStartupError()
    {
        QString where = folder();
        QByteArray mountPoint;
        if (::geteuid() == 0) { // root writes to read-only files: a read-only file system shows it
            mountPoint = QFile::encodeName(m_dir->filePath(QStringLiteral("readonly")));
            QDir().mkpath(QString::fromLocal8Bit(mountPoint));
            if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=4m") != 0)
                QSKIP("this system refuses to mount a small file system");
            where = QString::fromLocal8Bit(mountPoint);
        }
        // The guard detaches the mount on every way out of the test, including a failed check.
        const auto unmount = qScopeGuard([&] {
            if (!mountPoint.isEmpty())
                ::umount2(mountPoint.constData(), MNT_DETACH);
        });
        const QString path = QDir(where).filePath(QStringLiteral("preferences.sqlite"));
        {
            // One stored event makes sure the file exists before it is made read-only.
            auto preferences = openDatabase(where);
            EventStore(*preferences, nullptr, recovery()).add(makeEvent(u"Kept"_qs));
        }
        // Without root, removing the write permission is enough to make the file read-only.
        if (mountPoint.isEmpty())
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        else
            QCOMPARE(::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"could not open its database"_qs));
        // Opened directly instead of through openDatabase, so the test can check isOpen and
        // openError.
        SqlitePreferenceBackend backend(path, SqliteOpenPolicy{1, 0, 100});
        QVERIFY(!backend.isOpen());
        // The error names the file path in native separators, so the message shows where the
        // problem is.
        QVERIFY2(backend.openError().contains(QDir::toNativeSeparators(path)), qPrintable(backend.openError()));
    }

    void aFullDiskShowsTheBarAndLosesNothing()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        const QByteArray mountPoint = QFile::encodeName(m_dir->filePath(QStringLiteral("small")));
        QDir().mkpath(QString::fromLocal8Bit(mountPoint));
        // A 320 KB file system fills well before 400 events with 4000-character notes each (about
        // 1.6 MB of notes alone).
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=320k") != 0)
            QSKIP("this system refuses to mount a small file system");
        const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
        const QString small = QString::fromLocal8Bit(mountPoint);

        QList<CalendarEvent> added;
        {
            auto preferences = openDatabase(small);
            EventStore store(*preferences, nullptr, recovery());
            SaveStatus status(store, *preferences);
            for (int i = 0; i < 400 && !status.isFailing(); ++i) {
                CalendarEvent event = makeEvent(QStringLiteral("Filling %1").arg(i), i);
                event.notes = QString(4000, QLatin1Char('x'));
                store.add(event);
                // Each event is recorded as added even when its write fails, because the store
                // keeps it in memory.
                added.append(event);
            }
            QVERIFY2(status.isFailing(), "the small file system never filled up");
            QVERIFY2(status.message().contains(u"full"_qs), qPrintable(status.message()));
            // The failure reports the database file's path in native separators.
            QCOMPARE(status.location(), QDir::toNativeSeparators(QDir(small).filePath(u"preferences.sqlite"_qs)));
            for (int i = 0; i < 3; ++i) { // more edits while full
                CalendarEvent event = makeEvent(QStringLiteral("While full %1").arg(i));
                store.add(event);
                added.append(event);
            }
            QVERIFY(status.isFailing());

            // Space comes back: the next attempt stores everything kept in memory.
            QCOMPARE(::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_REMOUNT, "size=16m"), 0);
            QVERIFY(status.retryNow());
            QVERIFY(!status.isFailing());
        }
        auto preferences = openDatabase(small);
        EventStore reopened(*preferences, nullptr, recovery());
        // Every event, including those added while the disk was full, is in the reopened store in
        // the order they were added.
        QCOMPARE(reopened.events(), added);
    }

    void aCrashLosesAtMostTheChangeInFlight()
    {
        for (quint32 round = 0; round < 8; ++round) {
            m_dir = std::make_unique<QTemporaryDir>();
            // The seed is round + 1 and the delay is 40 + 25 × round ms, so round 0 waits 40 ms
            // and round 7 waits 215 ms.
            const QStringList lines = runAndKill(u"write"_qs, round + 1, 40 + int(round) * 25);
            QVERIFY(lines.size() > 1);
            QHash<QString, QString> titles;        // id -> acknowledged title
            QHash<QString, QString> googleIds;      // id -> Google id
            QSet<QString> deleted;
            // The first line is "ready", which reports no change.
            for (const QString &line : lines.mid(1)) {
                const QStringList words = line.split(u' ');
                if (words[0] == u"add") {
                    titles.insert(words[1], words[2]);
                    googleIds.insert(words[1], words[3]);
                } else if (words[0] == u"edit") {
                    titles.insert(words[1], words[2]);
                } else {
                    // A deleted id leaves `titles`, so it is not counted below even though the
                    // store no longer holds it.
                    titles.remove(words[1]);
                    deleted.insert(words[1]);
                }
            }
            auto preferences = openDatabase(folder());
            EventStore store(*preferences, nullptr, recovery());
            QHash<QString, QString> stored;
            for (const CalendarEvent &event : store.events())
                stored.insert(event.id, event.title);
            int inFlight = 0;
            for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
                // A title that differs or is missing is a change that was acknowledged but not
                // kept.
                if (stored.value(it.key()) != it.value())
                    ++inFlight; // only the call cut off by the kill may differ
            }
            for (const QString &id : std::as_const(deleted))
                QVERIFY2(!stored.contains(id), "a deletion came back");
            QVERIFY2(inFlight <= 1, qPrintable(QStringLiteral("round %1: %2 changes lost").arg(round).arg(inFlight)));
            // Never removed here without its deletion queued for Google.
            for (auto it = googleIds.cbegin(); it != googleIds.cend(); ++it) {
                // Every added event had a Google id, so any of them missing from the store must
                // have its id queued for deletion.
                if (!stored.contains(it.key()))
                    QVERIFY2(store.pendingDeletes().contains(it.value()), "a removal was not queued for Google");
            }
        }
    }

    void aCrashDuringTheMoveIntoRowsLosesNothing()
    {
        // 4000 events make the move into rows long enough for kills at 0 to 60 ms to land before,
        // during or after it.
        const QList<CalendarEvent> events = manyEvents(4000);
        const QByteArray oldList = *EventCodec::encode(events);
        for (int round = 0; round < 5; ++round) {
            m_dir = std::make_unique<QTemporaryDir>();
            // These temporary preferences are destroyed at the end of the statement, so the old
            // list is on disk before the child opens the file.
            openDatabase(folder())->setBytes(EventStore::key, oldList);
            runAndKill(u"migrate"_qs, 0, round * 15);
            auto preferences = openDatabase(folder());
            EventStore store(*preferences, nullptr, recovery());
            // Wherever the kill landed, the reopened store has the whole list and exports the same
            // bytes as the old value.
            QCOMPARE(store.events().size(), events.size());
            QCOMPARE(*store.exportedList(), oldList);
        }
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Only the child process is started with exactly these four arguments; any other command line
    // runs the tests.
    if (argc == 5 && qstrcmp(argv[1], "--write-until-killed") == 0)
        return writeUntilKilled(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                quint32(QByteArray(argv[4]).toUInt()));
    TestEventRows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_eventrows.moc"
