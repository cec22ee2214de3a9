#pragma once

#include "calendar.h"
#include "calendarevent.h"
#include "eventlist.h"

#include <QList>
#include <QVariantMap>

#include <optional>

class EventStore;

// The grid a dragged time snaps to: 15 minutes, or 5 with Shift held.
int snapStepMinutes(bool fine);
// `minutes` rounded to the nearest multiple of `step`.
int snappedMinutes(double minutes, int step);

// A change of an event's times by hand: whole days on the wall clock, then elapsed minutes for
// the start (a move keeps the length) or for the end alone (a resize).
struct EventMove
{
    int days = 0;
    int startMinutes = 0; // ignored by a resize
    int endMinutes = 0;   // a resize: minutes added to the end
    bool resize = false;

    bool isEmpty() const { return days == 0 && startMinutes == 0 && endMinutes == 0; }
};

// The move a drag of `dy` points down (and `dx` across columns of `columnWidth`, 0 for a single
// day) asks for, with the new start or end snapped to the grid of `step` minutes counted from the
// start of the event's day.
EventMove dragMove(const CalendarEvent &event, double dx, double dy, double columnWidth, double hourHeight,
                   bool resize, int step, const Calendar &calendar);

// The event with the move applied. A resize keeps the event at least one step long; an all-day
// event only moves by days. Minutes are elapsed time, so a move across a daylight-saving change
// keeps the event's length and lands where the timeline draws it.
CalendarEvent movedEvent(const CalendarEvent &event, const EventMove &move, const Calendar &calendar, int step = 15);

// A stretch of a day's column in elapsed minutes from the start of the day.
struct MinuteSpan
{
    int start = 0;
    int end = 0;

    bool operator==(const MinuteSpan &) const = default;
};

// The stretch a drag over empty hours from `fromY` to `toY` (points from the top of the day's
// column, in either order) covers: the upper point snapped down to the grid of `step` minutes,
// the lower one up, at least one step long and within the day's `dayMinutes`.
MinuteSpan draggedSpan(double fromY, double toY, double hourHeight, int step, int dayMinutes);

// What a drag over empty hours shows and creates, for QML: start and end (dates), y and height
// of the preview in points, and timeText ("9:15 AM – 10:30 AM").
QVariantMap newEventSlot(Instant dayStart, int dayMinutes, double fromY, double toY, double hourHeight, bool fine,
                         const Calendar &calendar);

// Which events of a series a change by hand applies to.
enum class SeriesScope { ThisEvent, FutureEvents, AllEvents };

// The events the move changes, moved: `event` alone, or the members of its series from it on or
// all of them, each moved by the same days and minutes.
QList<CalendarEvent> movedEvents(const EventList &stored, const CalendarEvent &event, const EventMove &move,
                                 SeriesScope scope, const Calendar &calendar);
