/*
 * Times LocalCalendarSync importing a generated vdir calendar folder into an EventStore backed by
 * a SQLite preference file. It also times VdirCalendarDatabase expanding a rule with a billion
 * repetitions. The Fixture writes the folder and an access answer file once. open() destroys and
 * rebuilds the preferences, database, store and sync in dependency order, so a refresh can start
 * from an empty store. Each refresh is awaited synchronously with QCoro::waitFor. main turns on
 * QStandardPaths test mode and fixes the shared clock at kNow.
 */
#include "localcalendarsync.h"
#include "clock.h"
#include "eventstore.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"
#include "vdircalendardatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "benchcalendarfolder.h"
#include "benchmain.h"

#include <benchmark/benchmark.h>

namespace {

const QTimeZone kZone("America/New_York");
const Calendar kCalendar(kZone, 1, QLocale(QLocale::English, QLocale::UnitedStates));
const Instant kNow = kCalendar.instantAt(QDate(2024, 3, 1), QTime(12, 0));

// Formats an instant as a UTC iCalendar stamp; for example, 12:00 on 1 March 2023 in New York
// (UTC-5 then) gives "20230301T170000Z".
QByteArray utcStamp(Instant t)
{
    return t.toDateTime().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// `count` event files in one calendar, written as servers write them.
void writeCalendar(const QString &folder, int count)
{
    BenchCalendarFolder::write(folder, count, kNow, kCalendar);
}

// A vdir root with the generated calendar, and the stores an import pass needs, opened afresh.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<VdirCalendarDatabase> database;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<LocalCalendarSync> sync;

    explicit Fixture(int count)
    {
        // The calendar sits under calendars/Local/bench, inside the root that open() hands to the
        // database.
        writeCalendar(dir.filePath(QStringLiteral("calendars/Local/bench")), count);
        QFile answer(dir.filePath(QStringLiteral("access")));
        // The access file must hold exactly the 8 bytes "granted\n"; a failed or short write
        // aborts the run.
        if (!answer.open(QIODevice::WriteOnly) || answer.write("granted\n") != 8)
            qFatal("cannot write the access answer");
    }

    // An empty store and a database that has read nothing yet.
    void open()
    {
        // Teardown runs in reverse order of dependency: sync uses the store, database and
        // preferences, and the store uses preferences.
        sync.reset();
        store.reset();
        database.reset();
        preferences.reset();
        // The file is removed only after the backend is destroyed, so the new Preferences starts
        // from an empty database.
        QFile::remove(dir.filePath(QStringLiteral("prefs.sqlite")));
        preferences = std::make_unique<Preferences>(
                std::make_unique<SqlitePreferenceBackend>(dir.filePath(QStringLiteral("prefs.sqlite"))));
        // The enabled key is set before the sync is built and attached.
        preferences->setBool(LocalCalendarSync::enabledKey, true);
        database = std::make_unique<VdirCalendarDatabase>(dir.filePath(QStringLiteral("calendars")),
                                                          dir.filePath(QStringLiteral("access")), kZone);
        store = std::make_unique<EventStore>(*preferences, nullptr, dir.filePath(QStringLiteral("Recovered")));
        store->setCalendar(kCalendar);
        sync = std::make_unique<LocalCalendarSync>(*preferences, *database, kCalendar);
        sync->attach(*store);
    }
};

void BM_LocalCalendarRefresh(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Rebuilding is untimed, so each timed refresh is a first import into an empty store.
        fixture.open();
        state.ResumeTiming();
        QCoro::waitFor(fixture.sync->refresh());
    }
    state.counters["events"] = double(fixture.store->events().size());
}

// The pass that runs whenever the window becomes active: nothing changed, nothing is saved.
void BM_LocalCalendarRefreshUnchanged(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    fixture.open();
    // The first refresh fills the store; the timed passes then find every file unchanged.
    QCoro::waitFor(fixture.sync->refresh());
    for (auto _ : state)
        QCoro::waitFor(fixture.sync->refresh());
    state.counters["events"] = double(fixture.store->events().size());
}


// The pass after one file of the folder was edited: the store already holds every event.
void BM_LocalCalendarRefreshOneEdited(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    fixture.open();
    QCoro::waitFor(fixture.sync->refresh());
    QFile edited(fixture.dir.filePath(QStringLiteral("calendars/Local/bench/bench-0.ics")));
    if (!edited.open(QIODevice::ReadOnly))
        qFatal("cannot read the benchmark calendar");
    const QByteArray original = edited.readAll();
    edited.close();
    int edits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from the original bytes with a new counter, so the file differs every
        // time; the third pass writes "SUMMARY:Edited 3 times".
        QByteArray text = original;
        text.replace("SUMMARY:Event 0", QByteArray("SUMMARY:Edited " + QByteArray::number(++edits) + " times"));
        if (!edited.open(QIODevice::WriteOnly | QIODevice::Truncate) || edited.write(text) != text.size())
            qFatal("cannot write the benchmark calendar");
        edited.close();
        state.ResumeTiming();
        QCoro::waitFor(fixture.sync->refresh());
    }
    state.counters["events"] = double(fixture.store->events().size());
}


// A folder of `count` ordinary events and one that repeats every second a billion times, starting
// a year before now: reading the import window, with the files read afresh each time.
void BM_VdirHostileRule(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("calendars/Local/hostile"));
    writeCalendar(folder, int(state.range(0)));
    // The event starts a year before now and repeats every second with COUNT=1000000000, so the
    // window below holds far more occurrences than the ordinary events.
    const QByteArray hostile = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nBEGIN:VEVENT\r\nUID:hostile\r\n"
                               "DTSTAMP:20240101T000000Z\r\nDTSTART:" + utcStamp(kCalendar.addYears(kNow, -1))
            + "\r\nRRULE:FREQ=SECONDLY;COUNT=1000000000\r\nSUMMARY:Every second\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    QFile file(QDir(folder).filePath(QStringLiteral("hostile.ics")));
    QFile answer(dir.filePath(QStringLiteral("access")));
    if (!file.open(QIODevice::WriteOnly) || file.write(hostile) != hostile.size() || !answer.open(QIODevice::WriteOnly)
        || answer.write("granted\n") != 8)
        qFatal("cannot write the benchmark calendar");
    file.close();
    answer.close();
    qsizetype occurrences = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new database each iteration, built untimed, so the timed call reads the files afresh.
        VdirCalendarDatabase database(dir.filePath(QStringLiteral("calendars")), dir.filePath(QStringLiteral("access")), kZone);
        state.ResumeTiming();
        // The window runs from 30 days before now to 365 days after it; the counter keeps the last
        // iteration's count.
        occurrences = database.events(kCalendar.addDays(kNow, -30), kCalendar.addDays(kNow, 365)).size();
    }
    state.counters["occurrences"] = double(occurrences);
}

}

// A full refresh needs a fresh open() each time, so it runs a single iteration per repetition,
// over 5 repetitions.
BENCHMARK(BM_LocalCalendarRefresh)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_LocalCalendarRefreshUnchanged)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LocalCalendarRefreshOneEdited)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_VdirHostileRule)->Arg(100)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // In test mode QStandardPaths resolves to test locations instead of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    FixedClock clock(kNow);
    Clock::setShared(&clock);
    const int result = runBenchmarks(argc, argv);
    Clock::setShared(nullptr);
    return result;
}
