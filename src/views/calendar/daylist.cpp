/*
 * Builds the text pieces of a day-list row and the list header: the time line, the detail line,
 * the link address and label, and the Google sync flag. Each is a pure function of the event and,
 * where dates are formatted, the Calendar passed in.
 */
#include "daylist.h"

#include "calendarformat.h"
#include "displaytext.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
const QString kRangeSeparator = QStringLiteral(" – ");
const QString kDetailSeparator = QStringLiteral(" · ");
}

QString rowTimeText(const CalendarEvent &event, const Calendar &calendar)
{
    if (event.isAllDay) {
        // Fewer than 2 whole days, such as 0 or 1, gives the plain "All day"; otherwise %n picks
        // the plural form for the count.
        const int days = calendar.wholeDaysBetween(event.startTime, event.endTime);
        if (days < 2)
            return QCoreApplication::translate("DayList", "All day");
        //: An all-day event of several days, e.g. "All day · 3 days".
        return QCoreApplication::translate("DayList", "All day · %n days", nullptr, days);
    }
    // An event that starts and ends on one day shows only its two times; any other shows dates as
    // well.
    if (calendar.isSameDay(event.startTime, event.endTime)) {
        return CalendarFormat::shortTime(event.startTime, calendar) + kRangeSeparator
                + CalendarFormat::shortTime(event.endTime, calendar);
    }
    return CalendarFormat::abbreviatedDateTime(event.startTime, calendar) + kRangeSeparator
            + CalendarFormat::abbreviatedDateTime(event.endTime, calendar);
}

std::optional<QString> rowDetailText(const CalendarEvent &event)
{
    QStringList parts;
    // The comparison is exact, so only the literal category "Event" is hidden.
    if (event.category != QStringLiteral("Event"))
        parts.append(DisplayText::shortened(DisplayText::categoryName(event.category)));
    parts << DisplayText::shortened(event.location) << DisplayText::shortened(event.instructor);
    // An empty category from older data would only leave a stray separator.
    parts.removeAll(QString());
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(kDetailSeparator);
}

QString dayHeaderText(Instant date, Instant now, const Calendar &calendar)
{
    if (calendar.isSameDay(date, now))
        //: The day list's heading for today: %1 is the month and day ("Mar 4").
        return QCoreApplication::translate("DayList", "Today, %1").arg(CalendarFormat::monthDay(date, calendar));
    return CalendarFormat::fullDate(date, calendar);
}

std::optional<QUrl> attachmentLink(const CalendarEvent &event)
{
    if (!event.attachment)
        return std::nullopt;
    // StrictMode rejects text containing characters a URL may not hold, so such an attachment gets
    // no link.
    const QUrl url(event.attachment->url, QUrl::StrictMode);
    // Empty text is tested on its own, because an empty QUrl still reports itself as valid.
    if (event.attachment->url.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

QString linkText(const CalendarEvent &event)
{
    if (!event.attachment)
        return {};
    const QString &name = event.attachment->name;
    // A label-less attachment shows its raw address text, even when that text is not a valid URL.
    return DisplayText::shortened(name.isEmpty() ? event.attachment->url : name);
}

bool isSyncedWithGoogle(const CalendarEvent &event)
{
    // A Google id alone is not enough; a pending local change (isDirty) means the event is not yet
    // synced.
    return event.googleEventId.has_value() && !event.isDirty;
}
