#pragma once

#include <QByteArray>
#include <QTimeZone>

#include <optional>

#include <libical/ical.h>

// The time zone of an iCalendar time: UTC, a zone the file defines in a VTIMEZONE, or a system
// zone (an IANA name, or a Windows name mapped to its IANA zone).
//
// Wall-clock times are counted as seconds since 1970 read as if they were UTC ("wall seconds").
// Turning one into an instant follows iCalendar's rule: a wall-clock time inside a gap of a
// daylight-saving change moves forward by the gap's length, and one that occurs twice means its
// first occurrence.
class IcsZone
{
public:
    IcsZone() = default; // UTC
    explicit IcsZone(const QTimeZone &zone) : m_zone(zone), m_isUtc(false) {}
    explicit IcsZone(icaltimezone *zone) : m_ical(zone), m_isUtc(zone == nullptr) {}

    // The zone a TZID names: a VTIMEZONE of `calendar`, an IANA zone or a Windows zone name.
    // Nothing when none of them knows the name.
    static std::optional<IcsZone> resolve(const QByteArray &tzid, icalcomponent *calendar);

    bool isUtc() const { return m_isUtc; }
    int offsetAtUtc(qint64 utcSeconds) const;
    qint64 toUtc(qint64 wallSeconds) const;
    qint64 toWall(qint64 utcSeconds) const { return utcSeconds + offsetAtUtc(utcSeconds); }

private:
    QTimeZone m_zone;
    icaltimezone *m_ical = nullptr;
    bool m_isUtc = true;
    // The offset of the last lookup and the range of UTC seconds in which it holds.
    mutable qint64 m_validFrom = 1;
    mutable qint64 m_validTo = 0;
    mutable int m_offset = 0;
};
