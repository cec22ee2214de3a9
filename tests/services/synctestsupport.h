#pragma once

#include "calendar.h"
#include "calendarevent.h"
#include "uuid.h"

// Events for the synchronisation tests, in New York time.
namespace SyncTestSupport {

inline const Calendar kNewYork(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));

inline Instant at(QDate date, QTime time = QTime(0, 0))
{
    return kNewYork.instantAt(date, time);
}

// A new local event of one hour.
inline CalendarEvent localEvent(const QString &title, QDate day, QTime start = QTime(9, 0))
{
    CalendarEvent event;
    event.id = Uuid::create();
    event.title = title;
    event.startTime = at(day, start);
    event.endTime = event.startTime.addingSeconds(3600);
    event.date = at(day);
    return event;
}

} // namespace SyncTestSupport
