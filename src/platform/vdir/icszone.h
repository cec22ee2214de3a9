#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTimeZone>

#include "zoneoffsets.h"

#include <memory>
#include <optional>

#include <libical/ical.h>

// The offsets from UTC that one VTIMEZONE defines, as a table of its changes up to the year
// 2100 (the last offset holds after that). Working a definition out walks its rules through
// libical, which is slow (libical does its recurrence arithmetic on ICU); a table answers any
// lookup by a binary search, and is shared by every file that carries the same definition.
// Immutable once made, so any thread may read it.
class IcsZoneRules
{
public:
    // The rules of `vtimezone`, a VTIMEZONE component; nothing without a TZID or a readable change.
    static std::shared_ptr<const IcsZoneRules> fromComponent(icalcomponent *vtimezone);
    // The rules of a VTIMEZONE's text, worked out once per process for each text (any thread).
    static std::shared_ptr<const IcsZoneRules> fromText(const QByteArray &vtimezone);

    const QByteArray &tzid() const { return m_tzid; }
    int offsetAtUtc(qint64 utcSeconds) const;

private:
    QByteArray m_tzid;
    int m_initialOffset = 0;  // before the first change
    QList<qint64> m_changes;  // UTC seconds, ascending
    QList<int> m_offsets;     // the offset from each change on
};

// The VTIMEZONEs of one file's text, each read through the shared rules, and the text without
// them, which is all libical needs to parse. A file defines a zone or two: a list serves, where a
// hash would cost kilobytes for each of thousands of files.
struct IcsFileZones
{
    QByteArray rest;
    QList<std::shared_ptr<const IcsZoneRules>> rules;

    static IcsFileZones split(const QByteArray &text);
    std::shared_ptr<const IcsZoneRules> find(const QByteArray &tzid) const;
};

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
    explicit IcsZone(std::shared_ptr<const IcsZoneRules> rules) : m_rules(std::move(rules)), m_isUtc(!m_rules) {}

    // The zone a TZID names: a VTIMEZONE of the file (in `fileZones`, else in `calendar`), an
    // IANA zone, a Windows zone name or one of libical's own zones. Nothing when none of them
    // knows the name.
    static std::optional<IcsZone> resolve(const QByteArray &tzid, const IcsFileZones &fileZones,
                                          icalcomponent *calendar);

    bool isUtc() const { return m_isUtc; }
    int offsetAtUtc(qint64 utcSeconds) const;
    qint64 toUtc(qint64 wallSeconds) const;
    qint64 toWall(qint64 utcSeconds) const { return utcSeconds + offsetAtUtc(utcSeconds); }

private:
    ZoneOffsets m_zone;
    std::shared_ptr<const IcsZoneRules> m_rules;
    bool m_isUtc = true;
};
