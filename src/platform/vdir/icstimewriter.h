#pragma once

#include "calendar.h"
#include "icszone.h"
#include "instant.h"

#include <libical/ical.h>

#include <QByteArray>

// Writes the times of one calendar as iCalendar values: all-day events as dates, timed ones as
// wall-clock times in the calendar's zone with its TZID (so that repeating events keep their
// time of day across daylight-saving changes), or in UTC where libical knows no definition of
// the zone.
class IcsTimeWriter
{
public:
    explicit IcsTimeWriter(const Calendar &calendar);

    icaltimetype dateOf(Instant t) const;
    // The property `make` gives for the time, with its TZID.
    icalproperty *timed(icalproperty *(*make)(icaltimetype), Instant t, bool isAllDay) const;
    // The zone's VTIMEZONE when a time used it, named as the times name it; the caller owns it.
    icalcomponent *definition() const;

private:
    Calendar m_calendar;
    IcsZone m_zone;
    icaltimezone *m_definition = nullptr;
    QByteArray m_tzid;
    mutable bool m_used = false;
};
