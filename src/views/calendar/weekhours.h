#pragma once

#include "daytimeline.h"

#include <QList>

#include <functional>

// One day of a week drawn on the hour scale: its timed events placed as in the day timeline, and
// its length in elapsed minutes (1380 on the day the clocks go forward, 1500 when they go back).
struct WeekHoursDay
{
    Instant dayStart;
    int minutes = 24 * 60;
    QList<Placed> placed;
    int eventCount = 0; // timed and all-day
};

// An all-day event as one bar over the days of the week it covers, in the first row of the
// all-day strip where those days are free.
struct AllDayBar
{
    CalendarEvent event;
    int firstDay = 0; // index into the week's days
    int dayCount = 1;
    int row = 0;
    bool continuesBefore = false; // the event began before the first shown day
    bool continuesAfter = false;  // and goes on after the last
};

struct WeekHoursLayout
{
    QList<WeekHoursDay> days;
    QList<AllDayBar> allDayBars;
    int allDayRows = 0;
};

using DayEventsQuery = std::function<QList<CalendarEvent>(Instant dayStart)>;

// Lays out the days starting at `dayStarts` (the days of one week, in order) from the events the
// query gives for each day: timed events per day with the day timeline's overlap layout, all-day
// events as bars spanning their consecutive shown days.
WeekHoursLayout layoutWeekHours(const QList<Instant> &dayStarts, const DayEventsQuery &eventsForDay,
                                const Calendar &calendar);

// Stacks the bars in rows: longer bars first among those starting on the same day, each in the
// lowest row free over all its days.
int stackAllDayBars(QList<AllDayBar> &bars);
