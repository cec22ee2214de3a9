#include "icszone.h"

#include <QDateTime>

#include <limits>

namespace {

constexpr qint64 kDaySeconds = 86400;

}

std::optional<IcsZone> IcsZone::resolve(const QByteArray &tzid, icalcomponent *calendar)
{
    if (tzid.isEmpty())
        return std::nullopt;
    if (calendar) {
        if (icaltimezone *own = icalcomponent_get_timezone(calendar, tzid.constData()))
            return IcsZone(own);
    }
    if (QTimeZone::isTimeZoneIdAvailable(tzid))
        return IcsZone(QTimeZone(tzid));
    // Programs on Windows write the zone's Windows name ("W. Europe Standard Time").
    if (const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid); !iana.isEmpty()) {
        const QTimeZone zone(iana);
        if (zone.isValid())
            return IcsZone(zone);
    }
    if (icaltimezone *builtin = icaltimezone_get_builtin_timezone(tzid.constData()))
        return IcsZone(builtin);
    return std::nullopt;
}

int IcsZone::offsetAtUtc(qint64 utcSeconds) const
{
    if (m_isUtc)
        return 0;
    if (m_ical) {
        icaltimetype t = icaltime_from_timet_with_zone(utcSeconds, 0, icaltimezone_get_utc_timezone());
        return icaltimezone_get_utc_offset_of_utc_time(m_ical, &t, nullptr);
    }
    if (utcSeconds >= m_validFrom && utcSeconds < m_validTo)
        return m_offset;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc());
    m_offset = m_zone.offsetFromUtc(at);
    // The offset holds from the last transition up to the next one; remembering that range spares
    // the zone's lookups for the many times of one expansion.
    const QTimeZone::OffsetData previous = m_zone.previousTransition(at.addSecs(1));
    const QTimeZone::OffsetData next = m_zone.nextTransition(at);
    m_validFrom = previous.atUtc.isValid() ? previous.atUtc.toSecsSinceEpoch() : utcSeconds - kDaySeconds;
    m_validTo = next.atUtc.isValid() ? next.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    if (m_validFrom > utcSeconds || m_validTo <= utcSeconds) {
        m_validFrom = utcSeconds;
        m_validTo = utcSeconds + 1;
    }
    return m_offset;
}

qint64 IcsZone::toUtc(qint64 wallSeconds) const
{
    if (m_isUtc)
        return wallSeconds;
    // Offsets change far less often than daily, so the offsets a day before and a day after are
    // the only readings a wall-clock time can have.
    const int before = offsetAtUtc(wallSeconds - kDaySeconds);
    const int after = offsetAtUtc(wallSeconds + kDaySeconds);
    std::optional<qint64> first;
    for (const int offset : {before, after}) {
        const qint64 utc = wallSeconds - offset;
        if (offsetAtUtc(utc) == offset && (!first || utc < *first))
            first = utc;
    }
    // In a gap the earlier offset still applies, which moves the time forward by the gap.
    return first.value_or(wallSeconds - before);
}
