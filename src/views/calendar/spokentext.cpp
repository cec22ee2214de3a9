#include "spokentext.h"

#include "calendarformat.h"

namespace {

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
        return from + QStringLiteral(" to ") + CalendarFormat::monthDay(end, calendar) + QStringLiteral(", ") + to;
    const QString half = halfOfDay(from, calendar.locale());
    if (!half.isEmpty() && half == halfOfDay(to, calendar.locale()))
        from = from.chopped(half.size()).trimmed();
    return from + QStringLiteral(" to ") + to;
}

QString event(const QString &title, Instant start, Instant end, bool isAllDay, const QString &calendarName,
              const Calendar &calendar)
{
    QString text = title.trimmed().isEmpty() ? QStringLiteral("Untitled event") : title.trimmed();
    text += QStringLiteral(", ") + (isAllDay ? QStringLiteral("all day") : timeRange(start, end, calendar));
    if (!calendarName.isEmpty())
        text += QStringLiteral(", ") + calendarName;
    return text;
}

QString day(Instant day, int eventCount, bool isToday, bool isSelected, const Calendar &calendar)
{
    QString text = CalendarFormat::weekdayName(day, calendar) + QStringLiteral(", ") + fullMonthDay(day, calendar);
    if (eventCount > 0)
        text += eventCount == 1 ? QStringLiteral(", 1 event") : QStringLiteral(", %1 events").arg(eventCount);
    if (isToday)
        text += QStringLiteral(", today");
    if (isSelected)
        text += QStringLiteral(", selected");
    return text;
}

}
