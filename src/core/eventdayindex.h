#pragma once

#include "calendar.h"
#include "calendarevent.h"
#include "eventlist.h"

#include <QHash>
#include <QList>

#include <vector>

// Which events a day query keeps: events of the local calendar database (those with an
// localEventId) and all others.
struct EventVisibility
{
    bool showGoogle = true;
    bool showLocal = true;

    bool keeps(const CalendarEvent &event) const { return event.localEventId ? showLocal : showGoogle; }
};

// Answers "which events overlap this calendar day" without scanning the whole list.
//
// Events are kept as spans [start, effective end) sorted by start, so that a day's candidates are
// a short slice of that order; events longer than a few days sit in a small list of their own
// that every query scans. Answers are remembered per calendar day and visibility until a change
// touches that day. The index holds no events of its own besides those remembered answers: the
// owner passes its list to every call and reports each change of it.
class EventDayIndex
{
public:
    // The events of `events` overlapping the calendar day `date` and kept by `visibility`:
    // all-day events first, then by start, equal keys in list order.
    QList<CalendarEvent> eventsForDay(const EventList &events, const Calendar &calendar, QDate date,
                                      EventVisibility visibility);

    // `events` gained one event at its end.
    void appended(const EventList &events, const Calendar &calendar);
    // The event at `position` was `before` and is now `after`.
    void replaced(qsizetype position, const CalendarEvent &before, const CalendarEvent &after,
                  const Calendar &calendar);
    // Any other change of the list, or of the calendar's time zone or first weekday: everything is
    // rebuilt on the next query.
    void invalidate();

    // The instant an event stops occupying time: its end, or one second after its start when it
    // does not end after it starts.
    static Instant effectiveEnd(const CalendarEvent &event);

private:
    struct Span
    {
        double start;
        double end;
        qsizetype position;
    };

    static bool isShort(const Span &span);
    static Span spanOf(const CalendarEvent &event, qsizetype position);
    void rebuild(const EventList &events);
    void insert(const Span &span);
    void erase(const Span &span);
    void forgetDays(const CalendarEvent &event, const Calendar &calendar);

    bool m_built = false;
    std::vector<Span> m_short; // by start, then position
    std::vector<Span> m_long;  // by position
    // Remembered answers by (Julian day << 2 | visibility bits).
    QHash<qint64, QList<CalendarEvent>> m_days;
};
