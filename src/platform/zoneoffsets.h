#pragma once

#include <QTimeZone>

// A zone's offset from UTC for many nearby instants: the zone is asked again only when an instant
// lies outside the span between the changes around the last one asked. Not for sharing between
// threads (each keeps its own).
class ZoneOffsets
{
public:
    explicit ZoneOffsets(const QTimeZone &zone = QTimeZone::utc()) : m_zone(zone) {}

    const QTimeZone &zone() const { return m_zone; }
    // The offset in seconds at `utcSeconds` (since 1970).
    int atUtc(qint64 utcSeconds) const;

private:
    QTimeZone m_zone;
    mutable qint64 m_validFrom = 1;
    mutable qint64 m_validTo = 0;
    mutable int m_offset = 0;
};
