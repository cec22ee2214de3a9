/*
 * Builds the calendar views' date and time texts. The patterns are derived from the locale's own
 * long and short formats, so field order and separators follow the locale. withoutField cuts
 * fields out of a pattern with regular expressions, and the result is formatted through the
 * Calendar, which supplies the locale and time zone. On 12-hour clocks the compact time is
 * assembled by hand. The combined date-time falls back to joining date and time with a space when
 * the locale's date-time pattern does not contain its short date pattern verbatim.
 */
#include "calendarformat.h"

#include <QRegularExpression>

namespace {

// Removes the fields matched by `field` (a run of one pattern letter) together with the
// separators that tie them to the rest of the pattern.
QString withoutField(const QString &pattern, const QString &field)
{
    // Quotes are kept out of the separator class, so a separator run stops at quoted literal text.
    const QString separators = QStringLiteral("[^A-Za-z']*");
    // A field at the end takes the separators before it; anywhere else those after it.
    const QRegularExpression atEnd(separators + field + QStringLiteral("$"));
    // Example: for "dddd, MMMM d, yyyy" and the weekday field, no match exists at the end, so
    // "dddd, " is removed, leaving "MMMM d, yyyy". For "MMM d, yyyy" and "y+", ", yyyy" matches at
    // the end and leaves "MMM d". A field that is absent leaves the pattern unchanged.
    QString result = pattern;
    if (result.contains(atEnd))
        result.remove(atEnd);
    else
        result.remove(QRegularExpression(field + separators));
    return result.trimmed();
}

QString withoutWeekday(const QString &pattern)
{
    return withoutField(pattern, QStringLiteral("d{3,4}"));
}

}

namespace CalendarFormat {

QString abbreviatedDatePattern(const QLocale &locale)
{
    QString pattern = withoutWeekday(locale.dateFormat(QLocale::LongFormat));
    // This runs after the weekday is removed and touches only four-letter month fields.
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return pattern;
}

QString monthDayPattern(const QLocale &locale)
{
    // This starts from the abbreviated pattern, so the month stays abbreviated without the year.
    return withoutField(abbreviatedDatePattern(locale), QStringLiteral("y+"));
}

QString longDateWithoutWeekdayPattern(const QLocale &locale)
{
    return withoutWeekday(locale.dateFormat(QLocale::LongFormat));
}

QString shortTime(Instant t, const Calendar &calendar)
{
    return calendar.formatTime(t, QLocale::ShortFormat);
}

QString compactTime(Instant t, const Calendar &calendar)
{
    const QLocale &locale = calendar.locale();
    if (!Calendar::usesTwelveHourClock(locale))
        return shortTime(t, calendar);
    const QTime time = calendar.timeOf(t);
    // Midnight and noon map to 12 and other hours wrap. For example, 13:05 becomes 1, and with a
    // pmText of "PM" the result is "1:05p".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString half = time.hour() < 12 ? locale.amText() : locale.pmText();
    return locale.toString(hour) + u':' + locale.toString(time, QStringLiteral("mm")) + half.left(1).toLower();
}

QString abbreviatedDate(Instant t, const Calendar &calendar)
{
    return calendar.format(t, abbreviatedDatePattern(calendar.locale()));
}

QString monthDay(Instant t, const Calendar &calendar)
{
    return calendar.format(t, monthDayPattern(calendar.locale()));
}

QString fullDate(Instant t, const Calendar &calendar)
{
    return calendar.formatDate(t, QLocale::LongFormat);
}

QString weekdayName(Instant t, const Calendar &calendar)
{
    return calendar.locale().dayName(calendar.dateOf(t).dayOfWeek(), QLocale::LongFormat);
}

QString longDate(Instant t, const Calendar &calendar)
{
    return calendar.format(t, longDateWithoutWeekdayPattern(calendar.locale()));
}

QString abbreviatedDateTime(Instant t, const Calendar &calendar)
{
    const QLocale &locale = calendar.locale();
    // The short date inside the locale's date-time pattern is swapped for the abbreviated date
    // pattern. This keeps the locale's order and joining text between the date and the time.
    QString pattern = locale.dateTimeFormat(QLocale::ShortFormat);
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    if (!pattern.contains(shortDate))
        return abbreviatedDate(t, calendar) + QLatin1Char(' ') + shortTime(t, calendar);
    pattern.replace(shortDate, abbreviatedDatePattern(locale));
    return calendar.format(t, pattern);
}

QString monthName(Instant t, const Calendar &calendar)
{
    // The standalone name is used because the title shows the month on its own.
    return calendar.locale().standaloneMonthName(calendar.month(t), QLocale::LongFormat);
}

QString yearText(Instant t, const Calendar &calendar)
{
    return calendar.format(t, QStringLiteral("yyyy"));
}

}
