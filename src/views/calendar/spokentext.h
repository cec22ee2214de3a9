#pragma once

#include "calendar.h"

#include <QString>

// What a screen reader says for the calendar's grids, built where the times are formatted so that
// it follows the calendar's locale and time zone as the visible texts do.
namespace SpokenText {

// "Stand-up, 10:00 to 10:30 AM, Google Calendar"; an all-day event says "all day", and one that
// ends on another day names that day ("10:00 PM to Mar 14, 2:00 AM").
QString event(const QString &title, Instant start, Instant end, bool isAllDay, const QString &calendarName,
              const Calendar &calendar);
// A time range: "10:00 to 10:30 AM" on a 12-hour clock when both halves share AM or PM.
QString timeRange(Instant start, Instant end, const Calendar &calendar);
// "Tuesday, 14 May, 3 events", then ", today" and ", selected" where they hold.
QString day(Instant day, int eventCount, bool isToday, bool isSelected, const Calendar &calendar);

}
