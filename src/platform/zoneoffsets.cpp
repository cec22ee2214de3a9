/*
 * Answers a zone's UTC offset at a moment and caches it with the span between the surrounding
 * transitions, so that nearby lookups skip the time zone queries.
 */
#include "zoneoffsets.h"

#include <QDateTime>

#include <limits>

int ZoneOffsets::atUtc(qint64 utcSeconds) const
{
    if (utcSeconds >= m_validFrom && utcSeconds < m_validTo)
        return m_offset;
    constexpr qint64 kDaySeconds = 86400;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc());
    m_offset = m_zone.offsetFromUtc(at);
    // Searching before one second later lets a transition at utcSeconds itself start the span.
    const QTimeZone::OffsetData previous = m_zone.previousTransition(at.addSecs(1));
    const QTimeZone::OffsetData next = m_zone.nextTransition(at);
    m_validFrom = previous.atUtc.isValid() ? previous.atUtc.toSecsSinceEpoch() : utcSeconds - kDaySeconds;
    m_validTo = next.atUtc.isValid() ? next.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    // If the transitions found do not bracket utcSeconds, the cached offset holds for that one
    // second only.
    if (m_validFrom > utcSeconds || m_validTo <= utcSeconds) {
        m_validFrom = utcSeconds;
        m_validTo = utcSeconds + 1;
    }
    return m_offset;
}
