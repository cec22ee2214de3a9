#include "eventdayindex.h"

#include <algorithm>
#include <cmath>

namespace {

// Spans up to this long are found through the start order: a day's candidates start at most this
// long before it. Longer events are rare and scanned on every query.
constexpr double kShortSpanSeconds = 4 * 86400;
// A second of slack keeps rounding in `end - start` from narrowing the candidate window.
constexpr double kWindowSlackSeconds = 1;
// Remembered day answers; beyond this many the memory is cleared and filled again.
constexpr qsizetype kMaxRememberedDays = 4096;

bool startsBefore(double aStart, qsizetype aPosition, double bStart, qsizetype bPosition)
{
    return aStart < bStart || (aStart == bStart && aPosition < bPosition);
}

qint64 dayKey(qint64 julianDay, EventVisibility visibility)
{
    return julianDay << 2 | (visibility.showGoogle ? 1 : 0) | (visibility.showLocal ? 2 : 0);
}

}

Instant EventDayIndex::effectiveEnd(const CalendarEvent &event)
{
    return event.endTime > event.startTime ? event.endTime : event.startTime.addingSeconds(1);
}

EventDayIndex::Span EventDayIndex::spanOf(const CalendarEvent &event, qsizetype position)
{
    return {event.startTime.seconds, effectiveEnd(event).seconds, position};
}

// Events whose start is not a finite number, or whose span is not, are never short: the long
// list checks them with the full overlap rule, which rejects what cannot overlap a day.
bool EventDayIndex::isShort(const Span &span)
{
    return std::isfinite(span.start) && span.end - span.start <= kShortSpanSeconds;
}

void EventDayIndex::invalidate()
{
    m_built = false;
    m_short.clear();
    m_long.clear();
    m_days.clear();
}

void EventDayIndex::rebuild(const EventList &events)
{
    m_short.clear();
    m_long.clear();
    m_days.clear();
    m_short.reserve(size_t(events.size()));
    for (qsizetype i = 0; i < events.size(); ++i) {
        const Span span = spanOf(events.at(i), i);
        (isShort(span) ? m_short : m_long).push_back(span);
    }
    std::sort(m_short.begin(), m_short.end(), [](const Span &a, const Span &b) {
        return startsBefore(a.start, a.position, b.start, b.position);
    });
    m_built = true;
}

void EventDayIndex::insert(const Span &span)
{
    if (!isShort(span)) {
        const auto at = std::lower_bound(m_long.begin(), m_long.end(), span.position,
                                         [](const Span &s, qsizetype position) { return s.position < position; });
        m_long.insert(at, span);
        return;
    }
    const auto at = std::lower_bound(m_short.begin(), m_short.end(), span, [](const Span &a, const Span &b) {
        return startsBefore(a.start, a.position, b.start, b.position);
    });
    m_short.insert(at, span);
}

void EventDayIndex::erase(const Span &span)
{
    if (!isShort(span)) {
        const auto at = std::lower_bound(m_long.begin(), m_long.end(), span.position,
                                         [](const Span &s, qsizetype position) { return s.position < position; });
        if (at != m_long.end() && at->position == span.position)
            m_long.erase(at);
        return;
    }
    const auto at = std::lower_bound(m_short.begin(), m_short.end(), span, [](const Span &a, const Span &b) {
        return startsBefore(a.start, a.position, b.start, b.position);
    });
    if (at != m_short.end() && at->position == span.position)
        m_short.erase(at);
}

// Drops the remembered answers of every day the event may overlap (one day more at the end does
// no harm); an event without finite bounds clears them all.
void EventDayIndex::forgetDays(const CalendarEvent &event, const Calendar &calendar)
{
    const double start = event.startTime.seconds;
    const double end = effectiveEnd(event).seconds;
    if (!std::isfinite(start) || !std::isfinite(end)) {
        m_days.clear();
        return;
    }
    const qint64 first = calendar.dateOf(event.startTime).toJulianDay();
    const qint64 last = calendar.dateOf(effectiveEnd(event)).toJulianDay();
    m_days.removeIf([&](const QHash<qint64, QList<CalendarEvent>>::iterator &it) {
        const qint64 day = it.key() >> 2;
        return day >= first && day <= last;
    });
}

void EventDayIndex::appended(const EventList &events, const Calendar &calendar)
{
    if (!m_built || events.isEmpty())
        return;
    const qsizetype position = events.size() - 1;
    insert(spanOf(events.at(position), position));
    forgetDays(events.at(position), calendar);
}

void EventDayIndex::replaced(qsizetype position, const CalendarEvent &before, const CalendarEvent &after,
                             const Calendar &calendar)
{
    if (!m_built)
        return;
    erase(spanOf(before, position));
    insert(spanOf(after, position));
    forgetDays(before, calendar);
    forgetDays(after, calendar);
}

QList<CalendarEvent> EventDayIndex::eventsForDay(const EventList &events, const Calendar &calendar,
                                                 QDate date, EventVisibility visibility)
{
    if (!m_built)
        rebuild(events);
    const qint64 key = dayKey(date.toJulianDay(), visibility);
    if (const auto remembered = m_days.constFind(key); remembered != m_days.cend())
        return *remembered;

    const double dayStart = calendar.startOfDay(date).seconds;
    const double dayEnd = calendar.startOfDay(date.addDays(1)).seconds;
    const auto overlaps = [&](const Span &span) { return span.start < dayEnd && span.end > dayStart; };

    std::vector<qsizetype> taken;
    const auto first = std::lower_bound(m_short.cbegin(), m_short.cend(),
                                        dayStart - kShortSpanSeconds - kWindowSlackSeconds,
                                        [](const Span &span, double start) { return span.start < start; });
    for (auto it = first; it != m_short.cend() && it->start < dayEnd; ++it) {
        if (overlaps(*it))
            taken.push_back(it->position);
    }
    for (const Span &span : m_long) {
        if (overlaps(span))
            taken.push_back(span.position);
    }
    // All-day first, then by start; the position keeps list order among equal keys.
    std::sort(taken.begin(), taken.end(), [&](qsizetype a, qsizetype b) {
        const CalendarEvent &ea = events.at(a);
        const CalendarEvent &eb = events.at(b);
        if (ea.isAllDay != eb.isAllDay)
            return ea.isAllDay;
        if (ea.startTime != eb.startTime)
            return ea.startTime < eb.startTime;
        return a < b;
    });

    QList<CalendarEvent> result;
    result.reserve(qsizetype(taken.size()));
    for (const qsizetype position : taken) {
        if (visibility.keeps(events.at(position)))
            result.append(events.at(position));
    }
    if (m_days.size() >= kMaxRememberedDays)
        m_days.clear();
    m_days.insert(key, result);
    return result;
}
