/*
 * Computes the day timeline's layout and interaction values: event positions in minutes and
 * columns, hour labels, tap slot starts, swipe steps, the first scroll hour and the current-time
 * line. placeTimedEvents clamps each event to the day, sorts by start and passes the list to
 * assignColumns. blockGeometry or blockGeometryIn then turn each result into a rectangle in
 * points. Minute values are elapsed seconds from the day start divided by 60, truncated.
 */
#include "daytimeline.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMinimumEventSeconds = 30 * 60;
constexpr int kMinimumDrawnMinutes = 20;
constexpr double kMinimumBlockHeight = 26;
constexpr double kMinimumEventsWidth = 40;
constexpr double kSwipeMinimumDistance = 30;

Placed placedWithin(const CalendarEvent &event, Instant dayStart, Instant dayEnd)
{
    const Instant clampedStart = std::max(dayStart, event.startTime);
    // Short or zero-length events are stretched to 30 minutes before clamping; for example,
    // 9:00–9:05 is treated as 9:00–9:30.
    const Instant effectiveEnd = std::max(event.endTime, event.startTime.addingSeconds(kMinimumEventSeconds));
    const Instant clampedEnd = std::min(effectiveEnd, dayEnd);
    Placed placed;
    placed.event = event;
    // An event that began before the day is clamped to minute 0.
    placed.startMinutes = int(dayStart.secondsTo(clampedStart) / 60);
    // The 20-minute floor may push past the day's end: an event from 23:50 clamps to 1430–1440,
    // then becomes 1430–1450.
    placed.endMinutes = std::max(int(dayStart.secondsTo(clampedEnd) / 60), placed.startMinutes + kMinimumDrawnMinutes);
    return placed;
}

void setClusterColumns(QList<Placed> &placed, qsizetype first, qsizetype end, qsizetype columns)
{
    // columnEnds is empty only when the range is empty too, before the first event or for an empty
    // list; the floor keeps columns at 1.
    for (qsizetype i = first; i < end; ++i)
        placed[i].columns = int(std::max<qsizetype>(1, columns));
}

// One pass over events sorted by start: a cluster grows while the next event starts before the
// cluster's end, and each event takes the lowest column that is free at its start.
void assignColumns(QList<Placed> &placed)
{
    QList<int> columnEnds;
    int clusterEnd = -1;
    qsizetype clusterFirst = 0;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        Placed &event = placed[i];
        // An event starting exactly at the cluster's end does not overlap, so it opens a new
        // cluster.
        if (event.startMinutes < clusterEnd) {
            clusterEnd = std::max(clusterEnd, event.endMinutes);
        } else {
            // The closing cluster's members get the column count it ever needed. For 540–600,
            // 570–630 and 600–660, the third event reuses column 0 and the cluster has 2 columns.
            setClusterColumns(placed, clusterFirst, i, columnEnds.size());
            columnEnds.clear();
            clusterEnd = event.endMinutes;
            clusterFirst = i;
        }
        // This finds the first column whose last event ended by this start; a reused column
        // records the new end in place.
        const auto free = std::find_if(columnEnds.begin(), columnEnds.end(),
                                       [&](int end) { return end <= event.startMinutes; });
        event.column = int(free - columnEnds.begin());
        if (free == columnEnds.end())
            columnEnds.append(event.endMinutes);
        else
            *free = event.endMinutes;
    }
    setClusterColumns(placed, clusterFirst, placed.size(), columnEnds.size());
}

}

QList<Placed> placeTimedEvents(const QList<CalendarEvent> &timedEvents, Instant dayStart, const Calendar &calendar)
{
    const Instant dayEnd = calendar.addDays(dayStart, 1);
    // If adding a day does not yield a later instant, there is no day span to place events in.
    if (!(dayStart < dayEnd))
        return {};
    QList<Placed> placed;
    placed.reserve(timedEvents.size());
    for (const CalendarEvent &event : timedEvents)
        placed.append(placedWithin(event, dayStart, dayEnd));
    // assignColumns needs start order, and the stable sort keeps the input order among equal
    // starts.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.startMinutes < b.startMinutes; });
    assignColumns(placed);
    return placed;
}

QString hourLabel(int hour, const Calendar &calendar)
{
    const QLocale &locale = calendar.locale();
    const bool twelveHour = Calendar::usesTwelveHourClock(locale);
    return locale.toString(QTime(hour, 0), twelveHour ? QStringLiteral("h AP") : QStringLiteral("HH:mm"));
}

QStringList hourLabels(const Calendar &calendar)
{
    QStringList labels;
    for (int hour = 0; hour < 24; ++hour)
        labels.append(hourLabel(hour, calendar));
    return labels;
}

std::optional<Instant> hourSlotStart(Instant day, int hour, const Calendar &calendar)
{
    const QTime time(hour, 0, 0);
    // Hours outside 0–23 make an invalid QTime and yield no slot.
    if (!time.isValid())
        return std::nullopt;
    return calendar.instantAt(calendar.dateOf(day), time);
}

int swipeDayStep(double dx, double dy)
{
    // Drags shorter than 30 points never step the day.
    if (std::hypot(dx, dy) < kSwipeMinimumDistance)
        return 0;
    // For example, dx 50 and dy 30 give 0 (50 ≤ 60), while dx −70 and dy 30 step forward by 1.
    if (std::abs(dx) <= 2 * std::abs(dy))
        return 0;
    return dx < 0 ? 1 : -1;
}

int scrollTargetHour(Instant date, Instant now, const Calendar &calendar)
{
    if (calendar.isSameDay(date, now))
        return std::max(0, calendar.hour(now) - 1);
    return 7;
}

double TimelineMetrics::eventsWidth() const
{
    // The area leaves 12 points on the right and is at least 40 wide. For example, a layer of 300
    // with labels of 48 gives 300 − 54 − 12 = 234.
    return std::max(kMinimumEventsWidth, layerWidth - eventsLeft() - 12);
}

BlockGeometry blockGeometry(const Placed &placed, const TimelineMetrics &metrics)
{
    return blockGeometryIn(placed, metrics.eventsLeft(), metrics.eventsWidth(), metrics.hourHeight);
}

BlockGeometry blockGeometryIn(const Placed &placed, double left, double width, double hourHeight)
{
    // The floor of 1 column guards against dividing by zero.
    const double columnWidth = width / std::max(1, placed.columns);
    const double minutes = placed.endMinutes - placed.startMinutes;
    // Each block is 2 points narrower than its column, leaving a gap. At 64 points per hour,
    // 540–600 gives y 576 and height 64, while a 20-minute block's 21.3 is raised to 26.
    return {left + placed.column * columnWidth, placed.startMinutes / 60.0 * hourHeight, columnWidth - 2,
            std::max(kMinimumBlockHeight, hourHeight * minutes / 60)};
}

double currentTimeY(Instant now, const Calendar &calendar, double hourHeight)
{
    const QTime time = calendar.timeOf(now);
    // Seconds are ignored, so the line moves in whole minutes.
    return (time.hour() + time.minute() / 60.0) * hourHeight;
}
