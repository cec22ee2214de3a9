/*
 * Puts each event on the heap through hold() and compares lists element by element, where equalAt
 * skips reading an event both lists share.
 */
#include "eventlist.h"

#include <algorithm>

EventList::EventList(const QList<CalendarEvent> &events)
{
    m_held.reserve(events.size());
    for (const CalendarEvent &event : events)
        m_held.append(hold(event));
}

EventList::EventList(QList<CalendarEvent> &&events)
{
    m_held.reserve(events.size());
    for (CalendarEvent &event : events)
        m_held.append(hold(std::move(event)));
    // The events were moved out, so the source is emptied instead of keeping moved-from values.
    events.clear();
}

QList<CalendarEvent> EventList::toList() const
{
    return QList<CalendarEvent>(begin(), end());
}

void EventList::append(CalendarEvent event)
{
    m_held.append(hold(std::move(event)));
}

void EventList::replace(qsizetype i, CalendarEvent event)
{
    // Only this slot's pointer changes; other lists holding the old event keep it unchanged.
    m_held[i] = hold(std::move(event));
}

bool EventList::operator==(const EventList &other) const
{
    if (m_held.size() != other.m_held.size())
        return false;
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (!equalAt(i, other, i))
            return false;
    }
    return true;
}

bool EventList::operator==(const QList<CalendarEvent> &other) const
{
    return std::equal(begin(), end(), other.cbegin(), other.cend());
}
