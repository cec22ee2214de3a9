// Pure calendar rules the views and the editor call often: the day offsets of a repeating series
// and the holidays of one day.
#include "holidays.h"
#include "repeatrule.h"

#include "benchmain.h"

#include <QCoreApplication>

namespace {

const Calendar kCalendar(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));

// A daily series of 400 occurrences, from 09:00 on 2024-01-15 to the 400th day (it crosses both
// daylight-saving changes of 2024).
void BM_OccurrenceOffsetsDaily400(benchmark::State &state)
{
    const Instant first = kCalendar.instantAt(QDate(2024, 1, 15), QTime(9, 0));
    const Instant lastDay = kCalendar.startOfDay(kCalendar.addDays(first, 399));
    qsizetype count = 0;
    for (auto _ : state) {
        const QList<int> offsets = occurrenceOffsets(kCalendar, first, RepeatRule::daily, {}, lastDay);
        count = offsets.size();
        benchmark::DoNotOptimize(offsets.constData());
    }
    state.counters["occurrences"] = double(count);
}

// One call for a day in November (Thanksgiving 2024, a computed holiday).
void BM_HolidaysForDay(benchmark::State &state)
{
    const Instant day = kCalendar.instantAt(QDate(2024, 11, 28), QTime(12, 0));
    qsizetype count = 0;
    for (auto _ : state) {
        const QList<Holiday> holidays = holidaysForDay(day, kCalendar);
        count = holidays.size();
        benchmark::DoNotOptimize(holidays.constData());
    }
    state.counters["holidays"] = double(count);
}

}

BENCHMARK(BM_OccurrenceOffsetsDaily400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HolidaysForDay)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
