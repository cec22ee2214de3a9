/*
 * Writes the times of one calendar as iCalendar properties: a date for all-day events, a UTC time,
 * or a floating wall-clock time with a TZID parameter. The constructor decides once whether
 * libical has a built-in definition of the calendar's zone. timed records whether any time used
 * that TZID, and definition, called after the times are written, returns a clone of the definition
 * only then.
 */
#include "icstimewriter.h"

#include <cmath>

namespace {

qint64 unixSeconds(Instant t)
{
    // The constant moves the instant's count onto the Unix epoch; floor rounds down, so -0.5
    // becomes -1 rather than 0.
    return static_cast<qint64>(std::floor(t.seconds + kReferenceDateUnixSeconds));
}

}

IcsTimeWriter::IcsTimeWriter(const Calendar &calendar) : m_calendar(calendar), m_zone(calendar.timeZone())
{
    const QByteArray id = calendar.timeZone().id();
    // For UTC and for an empty id, m_tzid stays empty, so timed writes UTC times.
    if (id != "UTC" && !id.isEmpty())
        m_definition = icaltimezone_get_builtin_timezone(id.constData());
    if (m_definition)
        m_tzid = id;
}

icaltimetype IcsTimeWriter::dateOf(Instant t) const
{
    const QDate date = m_calendar.dateOf(t);
    icaltimetype value = icaltime_null_date();
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
    return value;
}

icalproperty *IcsTimeWriter::timed(icalproperty *(*make)(icaltimetype), Instant t, bool isAllDay) const
{
    if (isAllDay)
        return make(dateOf(t));
    const qint64 utc = unixSeconds(t);
    if (m_tzid.isEmpty())
        return make(icaltime_from_timet_with_zone(utc, 0, icaltimezone_get_utc_timezone()));
    m_used = true;
    // The wall seconds are read in no zone, so libical writes a floating time; the TZID parameter
    // added next names its zone.
    icalproperty *property = make(icaltime_from_timet_with_zone(m_zone.toWall(utc), 0, nullptr));
    icalproperty_add_parameter(property, icalparameter_new_tzid(m_tzid.constData()));
    return property;
}

icalcomponent *IcsTimeWriter::definition() const
{
    if (!m_used || !m_definition)
        return nullptr;
    icalcomponent *zone = icalcomponent_new_clone(icaltimezone_get_component(m_definition));
    icalproperty *tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    // libical's own copy is named with a prefix; the times name the zone as the system does.
    if (tzid)
        icalproperty_set_tzid(tzid, m_tzid.constData());
    return zone;
}
