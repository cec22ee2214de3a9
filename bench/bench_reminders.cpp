/*
 * Measures one NotificationScheduler rebuild over 10,000 generated events. Preferences live in a
 * temporary SQLite file, the clock is fixed and the notification center only keeps requests in
 * memory. The events are built once, before timing starts, and each iteration awaits a full
 * rebuild. After the loop the center's pending count must equal the scheduler's maximum, or the
 * run is reported as an error.
 */
#include "clock.h"
#include "notificationscheduler.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "benchmain.h"
#include "memorynotificationcenter.h"

#include <benchmark/benchmark.h>

namespace {

// `count` events over the coming year without reminders of their own, every tenth all-day.
QList<CalendarEvent> eventsAhead(const Calendar &calendar, Instant now, int count)
{
    QList<CalendarEvent> events;
    events.reserve(count);
    for (int i = 0; i < count; ++i) {
        CalendarEvent event;
        // The id ends in the index padded to twelve digits, so index 7 gives "...-000000000007"
        // and every event's id is distinct.
        event.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        event.title = QStringLiteral("Event %1").arg(i);
        event.isAllDay = i % 10 == 0;
        // Multiplying by 7919 scatters the days over the year: i = 1 lands 254 days ahead, i = 2
        // lands 143 days ahead.
        const Instant day = calendar.addDays(calendar.startOfDay(now), (i * 7919) % 365);
        // Timed events start at 08:00 plus a 15-minute step that cycles every 40 events, so i = 41
        // starts at 08:15.
        event.startTime = event.isAllDay ? day : day.addingSeconds(8 * 3600 + (i % 40) * 900);
        event.endTime = event.startTime.addingSeconds(event.isAllDay ? 86400 : 3600);
        event.date = day;
        events.append(event);
    }
    return events;
}

// One rebuild over N events with a 15-minute default reminder, up to handing the 60 soonest
// requests to the center.
void BM_ReminderRebuild(benchmark::State &state)
{
    QTemporaryDir dir;
    Preferences preferences(std::make_unique<SqlitePreferenceBackend>(dir.filePath(QStringLiteral("prefs.sqlite"))));
    preferences.setInteger(NotificationScheduler::defaultReminderKey, 15);
    const Calendar calendar(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));
    // With a fixed "now", every iteration sees the same events ahead of it.
    const FixedClock clock(calendar.instantAt(QDate(2024, 3, 5), QTime(12, 0)));
    MemoryNotificationCenter center;
    NotificationScheduler scheduler(center, preferences, clock, calendar);
    const QList<CalendarEvent> events = eventsAhead(calendar, clock.now(), int(state.range(0)));

    // QCoro::waitFor blocks until the coroutine completes, so each iteration times the whole
    // rebuild.
    for (auto _ : state)
        QCoro::waitFor(scheduler.rebuild(events));
    if (center.count() != NotificationScheduler::maximumRequests)
        state.SkipWithError("the rebuild did not hand over 60 requests");
}
// The argument reaches the benchmark as state.range(0), the number of events.
BENCHMARK(BM_ReminderRebuild)->Arg(10000)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
