/*
 * Turns a week's per-day event lists into a layout. Timed events are placed per day, and all-day
 * events are merged over consecutive days into bars. layoutWeekHours runs allDayBarsOf, marks the
 * bars cut off at the week's edges, and then calls stackAllDayBars to sort the bars and give each
 * one a row.
 */
#include "weekhours.h"

#include <QHash>

#include <algorithm>

namespace {

// Measures elapsed minutes to the next day's start, so the day is 1380 minutes when the clocks go
// forward. When addDays does not give a later instant, the day falls back to 1440.
int elapsedMinutesOfDay(Instant dayStart, const Calendar &calendar)
{
    const Instant next = calendar.addDays(dayStart, 1);
    return dayStart < next ? int(dayStart.secondsTo(next) / 60) : 24 * 60;
}

// Collects each all-day event once, from the first shown day that holds it to the last.
QList<AllDayBar> allDayBarsOf(const QList<QList<CalendarEvent>> &allDayPerDay)
{
    QList<AllDayBar> bars;
    QHash<QString, qsizetype> barById;
    for (int day = 0; day < allDayPerDay.size(); ++day) {
        for (const CalendarEvent &event : allDayPerDay.at(day)) {
            const auto found = barById.constFind(event.id);
            // An event extends its bar only when this day follows the bar's last day directly.
            // Take a bar with firstDay 2 and dayCount 2: day 4 grows it to 3 days, but after a day
            // without the event a new bar starts and barById points to that one.
            if (found != barById.cend() && bars.at(*found).firstDay + bars.at(*found).dayCount == day) {
                ++bars[*found].dayCount;
                continue;
            }
            barById.insert(event.id, bars.size());
            bars.append({event, day, 1, 0, false, false});
        }
    }
    return bars;
}

}

int stackAllDayBars(QList<AllDayBar> &bars)
{
    std::stable_sort(bars.begin(), bars.end(), [](const AllDayBar &a, const AllDayBar &b) {
        return a.firstDay != b.firstDay ? a.firstDay < b.firstDay : a.dayCount > b.dayCount;
    });
    QList<int> rowEnds; // the day after the last day taken in each row
    for (AllDayBar &bar : bars) {
        // First fit: the lowest row whose taken days end on or before this bar's first day. With
        // rowEnds {3, 5}, a 2-day bar from day 4 takes row 0, which then ends at 6.
        const auto free = std::find_if(rowEnds.begin(), rowEnds.end(), [&](int end) { return end <= bar.firstDay; });
        bar.row = int(free - rowEnds.begin());
        if (free == rowEnds.end())
            rowEnds.append(bar.firstDay + bar.dayCount);
        else
            *free = bar.firstDay + bar.dayCount;
    }
    return int(rowEnds.size());
}

WeekHoursLayout layoutWeekHours(const QList<Instant> &dayStarts, const DayEventsQuery &eventsForDay,
                                const Calendar &calendar)
{
    WeekHoursLayout layout;
    QList<QList<CalendarEvent>> allDayPerDay;
    for (const Instant dayStart : dayStarts) {
        QList<CalendarEvent> timed;
        QList<CalendarEvent> allDay;
        for (const CalendarEvent &event : eventsForDay(dayStart))
            (event.isAllDay ? allDay : timed).append(event);
        layout.days.append({dayStart, elapsedMinutesOfDay(dayStart, calendar), placeTimedEvents(timed, dayStart, calendar),
                               int(timed.size() + allDay.size())});
        allDayPerDay.append(allDay);
    }
    layout.allDayBars = allDayBarsOf(allDayPerDay);
    if (!dayStarts.isEmpty()) {
        const Instant weekEnd = calendar.addDays(dayStarts.constLast(), 1);
        for (AllDayBar &bar : layout.allDayBars) {
            // Uses the event's own times, which can reach outside the shown days; continuesAfter
            // applies only to bars that reach the last shown day.
            bar.continuesBefore = bar.event.startTime < dayStarts.at(bar.firstDay);
            bar.continuesAfter = bar.firstDay + bar.dayCount == dayStarts.size() && weekEnd < bar.event.endTime;
        }
    }
    layout.allDayRows = stackAllDayBars(layout.allDayBars);
    return layout;
}
