/*
 * Works out which United States holidays and observances fall on a given day, using a fixed table
 * of month-and-test entries, and gives their English names in the user's language. holidaysForDay
 * turns the instant into a Gregorian date and builds one Day holding what the tests read. It then
 * runs every table entry over that Day. An entry counts only when its month matches and its test
 * passes, so the result follows table order. Names are marked for translation in the table and
 * looked up again under the same context by holidayDisplayName.
 */
#include "holidays.h"

#include <QCoreApplication>

namespace {

// The values follow the 1 = Sunday to 7 = Saturday numbering of Day::weekday; only the weekdays
// the rules use are named.
enum Weekday { Sunday = 1, Monday = 2, Tuesday = 3, Thursday = 5 };

// Easter Sunday by the anonymous Gregorian algorithm (Meeus, Jones and Butcher); an invalid date
// where the result is no date (years before 1).
QDate easterSunday(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // monthAndDay packs the month as its quotient by 31 and the day less one as its remainder; for
    // example, 123 gives month 3 and day 31.
    const int monthAndDay = h + l - 7 * m + 114;
    return QDate(year, monthAndDay / 31, monthAndDay % 31 + 1);
}

// What the rules look at for one day.
struct Day
{
    QDate date;
    int day;
    int weekday;     // 1 Sunday .. 7 Saturday
    int weekOfMonth; // 0 for days 1-7, 1 for 8-14, 2 for 15-21, 3 for 22-28, 4 after

    explicit Day(QDate d)
        : date(d), day(d.day()), weekday(Calendar::weekdayOf(d)), weekOfMonth((d.day() - 1) / 7)
    {
    }

    // isNth(3, Monday) holds for a Monday whose weekOfMonth is 2, that is, a Monday on days 15 to
    // 21, which is always the month's third Monday.
    bool isNth(int n, int wantedWeekday) const { return weekday == wantedWeekday && weekOfMonth == n - 1; }
    // The last such weekday is the one with no same weekday a week later in the month. In a 31-day
    // month, a Monday on days 25 to 31 qualifies.
    bool isLast(int wantedWeekday) const { return weekday == wantedWeekday && day + 7 > date.daysInMonth(); }
    // Easter is recomputed for the day's year on every call, and an invalid Easter makes every
    // offset false.
    bool isEasterPlus(int days) const
    {
        const QDate easter = easterSunday(date.year());
        return easter.isValid() && date == easter.addDays(days);
    }
};

struct Rule
{
    // Holds a value from 1 to 12. It is checked before applies, so a test only ever sees days of
    // its own month.
    int month;
    // The captureless lambdas in kRules convert to this function pointer, which lets the table
    // stay constexpr.
    bool (*applies)(const Day &);
    const char *name; // the English name; translated where it is shown
};

// In the order their names are listed for a day.
constexpr Rule kRules[] = {
    {1, [](const Day &d) { return d.day == 1; }, QT_TRANSLATE_NOOP("Holidays", "New Year's Day")},
    {1, [](const Day &d) { return d.isNth(3, Monday); }, QT_TRANSLATE_NOOP("Holidays", "Martin Luther King Jr. Day")},
    {2, [](const Day &d) { return d.day == 14; }, QT_TRANSLATE_NOOP("Holidays", "Valentine's Day")},
    {2, [](const Day &d) { return d.isNth(3, Monday); }, QT_TRANSLATE_NOOP("Holidays", "Presidents' Day")},
    {3, [](const Day &d) { return d.day == 17; }, QT_TRANSLATE_NOOP("Holidays", "St. Patrick's Day")},
    {3, [](const Day &d) { return d.isNth(2, Sunday); }, QT_TRANSLATE_NOOP("Holidays", "Daylight Saving Time starts")},
    {3, [](const Day &d) { return d.isEasterPlus(0); }, QT_TRANSLATE_NOOP("Holidays", "Easter")},
    {3, [](const Day &d) { return d.isEasterPlus(-2); }, QT_TRANSLATE_NOOP("Holidays", "Good Friday")},
    {4, [](const Day &d) { return d.isEasterPlus(0); }, QT_TRANSLATE_NOOP("Holidays", "Easter")},
    {4, [](const Day &d) { return d.isEasterPlus(-2); }, QT_TRANSLATE_NOOP("Holidays", "Good Friday")},
    {5, [](const Day &d) { return d.day == 5; }, QT_TRANSLATE_NOOP("Holidays", "Cinco de Mayo")},
    {5, [](const Day &d) { return d.isNth(2, Sunday); }, QT_TRANSLATE_NOOP("Holidays", "Mother's Day")},
    {5, [](const Day &d) { return d.isLast(Monday); }, QT_TRANSLATE_NOOP("Holidays", "Memorial Day")},
    {6, [](const Day &d) { return d.day == 19; }, QT_TRANSLATE_NOOP("Holidays", "Juneteenth")},
    {6, [](const Day &d) { return d.isNth(3, Sunday); }, QT_TRANSLATE_NOOP("Holidays", "Father's Day")},
    {7, [](const Day &d) { return d.day == 4; }, QT_TRANSLATE_NOOP("Holidays", "Independence Day")},
    {9, [](const Day &d) { return d.isNth(1, Monday); }, QT_TRANSLATE_NOOP("Holidays", "Labor Day")},
    {10, [](const Day &d) { return d.isNth(2, Monday); }, QT_TRANSLATE_NOOP("Holidays", "Columbus Day")},
    {10, [](const Day &d) { return d.isNth(2, Monday); }, QT_TRANSLATE_NOOP("Holidays", "Indigenous Peoples' Day")},
    {10, [](const Day &d) { return d.day == 31; }, QT_TRANSLATE_NOOP("Holidays", "Halloween")},
    {11, [](const Day &d) { return d.day == 11; }, QT_TRANSLATE_NOOP("Holidays", "Veterans Day")},
    {11, [](const Day &d) { return d.day == 2; }, QT_TRANSLATE_NOOP("Holidays", "Day of the Dead")},
    {11, [](const Day &d) { return d.isNth(1, Sunday); }, QT_TRANSLATE_NOOP("Holidays", "Daylight Saving Time ends")},
    // The Tuesday after the first Monday, in the years of federal elections.
    {11, [](const Day &d) { return d.weekday == Tuesday && d.day >= 2 && d.day <= 8 && d.date.year() % 2 == 0; },
     QT_TRANSLATE_NOOP("Holidays", "Election Day")},
    {11, [](const Day &d) { return d.isNth(4, Thursday); }, QT_TRANSLATE_NOOP("Holidays", "Thanksgiving")},
    {12, [](const Day &d) { return d.day == 24; }, QT_TRANSLATE_NOOP("Holidays", "Christmas Eve")},
    {12, [](const Day &d) { return d.day == 25; }, QT_TRANSLATE_NOOP("Holidays", "Christmas")},
    {12, [](const Day &d) { return d.day == 31; }, QT_TRANSLATE_NOOP("Holidays", "New Year's Eve")},
};

void collect(QList<Holiday> &holidays, const Rule &rule, const Day &day)
{
    // The month is tested first, so applies runs only for rules of the day's month. That is why
    // Easter and Good Friday each have one entry for March and one for April. A given day can
    // match at most one entry of each pair.
    if (rule.month == day.date.month() && rule.applies(day))
        holidays.append(Holiday{QString::fromLatin1(rule.name)});
}

}

QList<Holiday> holidaysForDay(Instant instant, const Calendar &calendar)
{
    // QDate counts in the proleptic Gregorian calendar, whatever calendar the locale prefers.
    const QDate date = calendar.dateOf(instant);
    QList<Holiday> holidays;
    // A date the calendar cannot give yields no holidays.
    if (!date.isValid())
        return holidays;
    // The Day is built once per call, and every rule reads the same one.
    const Day day(date);
    for (const Rule &rule : kRules)
        collect(holidays, rule, day);
    return holidays;
}

QString holidayDisplayName(const Holiday &holiday)
{
    // The lookup uses the Holidays context given to QT_TRANSLATE_NOOP in the table; a name with no
    // translation comes back unchanged.
    return QCoreApplication::translate("Holidays", holiday.name.toLatin1().constData());
}
