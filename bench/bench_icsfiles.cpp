// Calendar files and search at the sizes users reach: a keystroke in the search field over 50,000
// events, the preview and the import of a 20,000-event file of about 10 MB, and the export of
// 10,000 events.
#include "eventsearch.h"
#include "eventstore.h"
#include "icsexporter.h"
#include "icsidentities.h"
#include "icsimporter.h"
#include "preferences.h"
#include "uuid.h"

#include "benchmain.h"
#include "../tests/fakes/memorypreferencebackend.h"

#include <QCoreApplication>

namespace {

const Calendar kCalendar(QTimeZone("Europe/Berlin"), 2, QLocale(QLocale::English, QLocale::UnitedKingdom));
// Export, import and search all use this value as now. The generated events span it, so a search
// has both upcoming and past results.
const Instant kNow = kCalendar.instantAt(QDate(2026, 3, 1), QTime(12, 0));

const QStringList kWords{QStringLiteral("Lecture"), QStringLiteral("Dentist"), QStringLiteral("Café"),
                         QStringLiteral("Exam"),    QStringLiteral("Choir"),   QStringLiteral("Seminar"),
                         QStringLiteral("Lunch"),   QStringLiteral("Call"),    QStringLiteral("Gym")};

// `count` events over three years around now, one in ten a member of a weekly series of ten.
QList<CalendarEvent> events(int count)
{
    QList<CalendarEvent> list;
    list.reserve(count);
    QString seriesId;
    for (int i = 0; i < count; ++i) {
        CalendarEvent event;
        event.id = Uuid::create();
        // The titles cycle through nine words; for example, i = 11 gives "Café 11". One title in
        // nine carries Café, the word the keystroke benchmark queries with "caf".
        event.title = kWords[i % kWords.size()] + u' ' + QString::number(i);
        event.notes = QStringLiteral("Notes for the meeting, with a few words about room %1; bring the slides.").arg(i % 300);
        event.location = QStringLiteral("Room %1").arg(i % 120);
        event.instructor = i % 5 == 0 ? QStringLiteral("Dr. Øberg") : QString();
        // The days cycle over 1000 days from 2025-01-01 and the hours over 8 to 17; for example, i
        // = 1003 starts at 11:00 on 2025-01-04.
        event.startTime = kCalendar.instantAt(QDate(2025, 1, 1).addDays(i % 1000), QTime(8 + i % 10, 0));
        event.endTime = event.startTime.addingSeconds(3600);
        event.date = kCalendar.startOfDay(event.startTime);
        // The first ten events of each hundred share a series, with a new id at each multiple of
        // 100. Events 200 to 209 share one id, and 210 to 299 have none.
        if (i % 100 < 10) {
            if (i % 100 == 0)
                seriesId = Uuid::create();
            event.seriesId = seriesId;
        }
        list.append(event);
    }
    return list;
}

QByteArray fileOf(int count)
{
    // The file to import is the exporter's own output for the generated events.
    return IcsExporter(kCalendar, nullptr, kNow).write(events(count));
}

void BM_SearchKeystroke(benchmark::State &state)
{
    EventSearch search;
    search.setEvents(events(int(state.range(0))));
    qsizetype found = 0;
    for (auto _ : state) {
        const EventSearch::Results results = search.find(QStringLiteral("caf"), kNow);
        found = results.upcoming.size() + results.past.size();
        // DoNotOptimize keeps the search from being dropped as unused work; found keeps the last
        // count for the counter.
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = double(found);
}

void BM_ImportPreview(benchmark::State &state)
{
    const QByteArray data = fileOf(int(state.range(0)));
    Preferences preferences(std::make_unique<MemoryPreferenceBackend>());
    // The store and identities are built once, outside the loop, so each iteration times only
    // reading the file and building the preview.
    EventStore store(preferences);
    store.setCalendar(kCalendar);
    IcsIdentities identities(preferences);
    qsizetype count = 0;
    for (auto _ : state) {
        const ImportFile file = IcsImporter::read(data, kCalendar, kNow);
        const ImportPreview preview = IcsImporter(store, identities).preview(file);
        count = preview.events;
    }
    state.counters["events"] = double(count);
    // Reports the file size in millions of bytes; for example, 10,000,000 bytes reports 10.
    state.counters["megabytes"] = double(data.size()) / 1e6;
}

void BM_Import(benchmark::State &state)
{
    const QByteArray data = fileOf(int(state.range(0)));
    qsizetype count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Fresh in-memory stores for each iteration mean every timed apply adds all events to an
        // empty store.
        auto preferences = std::make_unique<Preferences>(std::make_unique<MemoryPreferenceBackend>());
        auto store = std::make_unique<EventStore>(*preferences);
        store->setCalendar(kCalendar);
        IcsIdentities identities(*preferences);
        state.ResumeTiming();
        const ImportFile file = IcsImporter::read(data, kCalendar, kNow);
        count = IcsImporter(*store, identities).apply(file).added;
        state.PauseTiming();
        // The store goes before preferences because it refers to *preferences; both teardowns stay
        // untimed.
        store.reset();
        preferences.reset();
        state.ResumeTiming();
    }
    state.counters["events"] = double(count);
}

void BM_Export(benchmark::State &state)
{
    const QList<CalendarEvent> list = events(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray text = IcsExporter(kCalendar, nullptr, kNow).write(list);
        size = text.size();
    }
    state.counters["megabytes"] = double(size) / 1e6;
}

}

BENCHMARK(BM_SearchKeystroke)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPreview)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
