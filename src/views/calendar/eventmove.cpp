/*
 * Turns drags and keyboard steps into snapped changes of an event's times, and applies them.
 * dragMove turns a drag's point offsets into an EventMove: whole days from dx, and minutes from dy
 * snapped to the grid. movedEvent applies a move to one event, and movedEvents applies it to the
 * members of a series that the scope selects. draggedSpan and newEventSlot serve a drag over empty
 * hours: they turn y positions into a snapped minute span, then into the start, end, preview
 * geometry and time text that QML shows. No state is kept; each function works only on its
 * arguments and the Calendar passed in.
 */
#include "eventmove.h"

#include "calendardata.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSecondsPerMinute = 60;
}

int snapStepMinutes(bool fine)
{
    return fine ? 5 : 15;
}

int snappedMinutes(double minutes, int step)
{
    // lround rounds halves away from zero. With step 15, 22.5 minutes gives lround(1.5) = 2, so
    // 30; -7.5 gives -1, so -15.
    return int(std::lround(minutes / step)) * step;
}

EventMove dragMove(const CalendarEvent &event, double dx, double dy, double columnWidth, double hourHeight,
                   bool resize, int step, const Calendar &calendar)
{
    EventMove move;
    move.resize = resize;
    // Only a move, never a resize, changes the day, and only when there are columns. dx 250 with
    // columnWidth 100 gives lround(2.5) = 3 days.
    move.days = columnWidth > 0 && !resize ? int(std::lround(dx / columnWidth)) : 0;
    // All-day events and a non-positive hour height keep the minutes at 0, so only the days can
    // change.
    if (event.isAllDay || hourHeight <= 0)
        return move;
    const double draggedMinutes = dy / hourHeight * 60;
    // The grid counts from the start of the day the dragged edge lies in.
    const Instant edge = resize ? event.endTime : event.startTime;
    // The edge's own position is snapped, not the drag distance alone, so an off-grid event lands
    // on the grid. An event starting at 9:07 (edgeMinutes 547) dragged 20 minutes down with step
    // 15 snaps 567 to 570, so delta is 23.
    const double edgeMinutes = calendar.startOfDay(edge).secondsTo(edge) / kSecondsPerMinute;
    const int delta = snappedMinutes(edgeMinutes + draggedMinutes, step) - int(std::lround(edgeMinutes));
    (resize ? move.endMinutes : move.startMinutes) = delta;
    return move;
}

MinuteSpan draggedSpan(double fromY, double toY, double hourHeight, int step, int dayMinutes)
{
    // A step larger than the day cannot fit, so an empty span (start == end == 0) comes back,
    // which newEventSlot reads as no slot.
    if (hourHeight <= 0 || step <= 0 || dayMinutes < step)
        return {};
    // Points are clamped to the day, so a drag that runs above or below the column still stops at
    // the day's edge.
    const auto minutesAt = [&](double y) { return std::clamp(y / hourHeight * 60, 0.0, double(dayMinutes)); };
    const double top = minutesAt(std::min(fromY, toY));
    const double bottom = minutesAt(std::max(fromY, toY));
    MinuteSpan span;
    // With hourHeight 60, a drag from y 130 to 170 with step 15 floors 130 to 120 and ceils 170 to
    // 180.
    span.start = int(std::floor(top / step)) * step;
    span.end = std::min(dayMinutes, int(std::ceil(bottom / step)) * step);
    // A tap (fromY == toY) on a grid line gives a zero-length span, which is widened to one step
    // and pushed up where it would overflow. A tap at the end of a 1440-minute day gives
    // 1425–1440.
    if (span.end - span.start < step) {
        span.end = std::min(dayMinutes, span.start + step);
        span.start = span.end - step;
    }
    return span;
}

QVariantMap newEventSlot(Instant dayStart, int dayMinutes, double fromY, double toY, double hourHeight, bool fine,
                         const Calendar &calendar)
{
    const MinuteSpan span = draggedSpan(fromY, toY, hourHeight, snapStepMinutes(fine), dayMinutes);
    if (span.end <= span.start)
        return {};
    // Offsets are elapsed seconds from dayStart, so on a day with a daylight-saving change the
    // times follow the column's elapsed-minute scale, not the wall clock.
    const Instant start = dayStart.addingSeconds(span.start * kSecondsPerMinute);
    const Instant end = dayStart.addingSeconds(span.end * kSecondsPerMinute);
    const double minutesToPoints = hourHeight / 60;
    return {
            {QStringLiteral("start"), toQml(start)},
            {QStringLiteral("end"), toQml(end)},
            {QStringLiteral("y"), span.start * minutesToPoints},
            {QStringLiteral("height"), (span.end - span.start) * minutesToPoints},
            {QStringLiteral("timeText"), QString(calendar.formatTime(start) + QStringLiteral(" – ") + calendar.formatTime(end))},
    };
}

CalendarEvent movedEvent(const CalendarEvent &event, const EventMove &move, const Calendar &calendar, int step)
{
    CalendarEvent moved = event;
    if (move.resize) {
        if (event.isAllDay)
            return moved;
        // The resized end is held at least `step` minutes after the start, so dragging the end
        // above the start leaves a one-step event.
        const Instant shortest = event.startTime.addingSeconds(step * kSecondsPerMinute);
        moved.endTime = std::max(shortest, event.endTime.addingSeconds(move.endMinutes * kSecondsPerMinute));
        return moved;
    }
    if (event.isAllDay) {
        // An all-day event moves by calendar days at both ends; any minutes in the move are
        // ignored.
        moved.startTime = calendar.addDays(event.startTime, move.days);
        moved.endTime = calendar.addDays(event.endTime, move.days);
    } else {
        // The length is taken as elapsed seconds before the move and added back afterwards, so a
        // move across a daylight-saving change keeps the duration.
        const double length = event.startTime.secondsTo(event.endTime);
        moved.startTime = calendar.addDays(event.startTime, move.days).addingSeconds(move.startMinutes * kSecondsPerMinute);
        moved.endTime = moved.startTime.addingSeconds(length);
    }
    // Only moves reset `date` to the new start day; a resize returns earlier and keeps the old
    // date.
    moved.date = calendar.startOfDay(moved.startTime);
    return moved;
}

QList<CalendarEvent> movedEvents(const EventList &stored, const CalendarEvent &event, const EventMove &move,
                                 SeriesScope scope, const Calendar &calendar)
{
    // An event without a seriesId moves alone whatever scope is asked for.
    if (scope == SeriesScope::ThisEvent || !event.seriesId)
        return {movedEvent(event, move, calendar)};
    QList<CalendarEvent> moved;
    for (const CalendarEvent &member : stored) {
        if (member.seriesId != event.seriesId)
            continue;
        // FutureEvents keeps the members that start at or after the event, the event included.
        // movedEvent's default step applies here, which matters only for resizes.
        if (scope == SeriesScope::FutureEvents && member.startTime < event.startTime)
            continue;
        moved.append(movedEvent(member, move, calendar));
    }
    return moved;
}
