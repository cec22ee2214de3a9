#pragma once

#include "calendar.h"
#include "calendarevent.h"
#include "eventlist.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class IcsIdentities;

// Which events an export writes.
struct ExportSelection
{
    std::optional<QDate> from; // first day, inclusive
    std::optional<QDate> to;   // last day, inclusive
    // "Local" (events of this computer's store only), "Google", or a calendar folder of this
    // computer by its identifier or its last path part; every event when absent.
    std::optional<QString> calendar;
};

// Writes events as one iCalendar file (RFC 5545) through libical: one VEVENT per single event; a
// series as one VEVENT whose RDATEs name its occurrences, with an override (RECURRENCE-ID) for
// every member that differs from the first; timed events in the calendar's zone with its
// VTIMEZONE; all-day events as dates; UIDs of imported events kept; lines folded at 75 octets.
class IcsExporter
{
public:
    IcsExporter(const Calendar &calendar, const IcsIdentities *identities, Instant now);

    static QList<CalendarEvent> select(const EventList &events, const ExportSelection &selection,
                                       const Calendar &calendar);
    QByteArray write(const QList<CalendarEvent> &events) const;

    // The calendar folder identifier of an event of this computer's calendars, or empty.
    static QString folderOf(const CalendarEvent &event);

private:
    Calendar m_calendar;
    const IcsIdentities *m_identities;
    Instant m_now;
};
