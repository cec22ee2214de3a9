#include "spokentext.h"

#include "calendarformat.h"

#include <QCoreApplication>

namespace {

// Two parts of a spoken text, one after the other.
QString joined(const QString &first, const QString &second)
{
    //: Separates the parts of what a screen reader says, e.g. "Stand-up, all day".
    return QCoreApplication::translate("SpokenText", "%1, %2").arg(first, second);
}

// The locale's month and day with the month's full name (en_GB "14 May", en_US "May 14").
QString fullMonthDay(Instant t, const Calendar &calendar)
{
    QString pattern = CalendarFormat::monthDayPattern(calendar.locale());
    pattern.replace(QStringLiteral("MMM"), QStringLiteral("MMMM"));
    return calendar.format(t, pattern);
}

// The AM or PM ending of a short time, or an empty text where the locale has none.
QString halfOfDay(const QString &time, const QLocale &locale)
{
    for (const QString &half : {locale.amText(), locale.pmText()}) {
        if (!half.isEmpty() && time.endsWith(half))
            return half;
    }
    return {};
}

}

namespace SpokenText {

QString timeRange(Instant start, Instant end, const Calendar &calendar)
{
    QString from = CalendarFormat::shortTime(start, calendar);
    const QString to = CalendarFormat::shortTime(end, calendar);
    if (!calendar.isSameDay(start, end) && end > calendar.startOfDay(end))
        //: A spoken time range ending on another day: "10:00 PM to May 15, 2:00 AM".
        return QCoreApplication::translate("SpokenText", "%1 to %2, %3").arg(from, CalendarFormat::monthDay(end, calendar), to);
    const QString half = halfOfDay(from, calendar.locale());
    if (!half.isEmpty() && half == halfOfDay(to, calendar.locale()))
        from = from.chopped(half.size()).trimmed();
    //: A spoken time range: "10:00 to 10:30 AM".
    return QCoreApplication::translate("SpokenText", "%1 to %2").arg(from, to);
}

QString event(const QString &title, Instant start, Instant end, bool isAllDay, const QString &calendarName,
              const Calendar &calendar)
{
    QString text = title.trimmed().isEmpty() ? QCoreApplication::translate("SpokenText", "Untitled event") : title.trimmed();
    text = joined(text, isAllDay ? QCoreApplication::translate("SpokenText", "all day") : timeRange(start, end, calendar));
    if (!calendarName.isEmpty())
        text = joined(text, calendarName);
    return text;
}

QString day(Instant day, int eventCount, bool isToday, bool isSelected, const Calendar &calendar)
{
    QString text = joined(CalendarFormat::weekdayName(day, calendar), fullMonthDay(day, calendar));
    if (eventCount > 0)
        text = joined(text, QCoreApplication::translate("SpokenText", "%n events", nullptr, eventCount));
    if (isToday)
        text = joined(text, QCoreApplication::translate("SpokenText", "today"));
    if (isSelected)
        text = joined(text, QCoreApplication::translate("SpokenText", "selected"));
    return text;
}

}
