/*
 * Checks the text helpers of CalendarFormat, SpokenText and Calendar against fixed expectations
 * for each locale. Each test builds a New York calendar for a named locale and compares each
 * formatted string with a column of a data table. English translations are installed once before
 * any test, so event counts use their plural forms. The same March and May 2024 dates are used
 * throughout so the expected texts stay fixed.
 */
#include "calendarformat.h"
#include "monthgrid.h"
#include "spokentext.h"
#include "translations.h"

#include <QTest>

// The texts of dates and times in four locales, C/POSIX among them, which reads as English
// (United States). Times never carry seconds.
class TestCalendarFormat : public QObject
{
    Q_OBJECT

    static Calendar calendarIn(const QString &localeName)
    {
        // The name "C" explicitly selects QLocale::c() rather than a locale looked up by name.
        const QLocale locale = localeName == u"C" ? QLocale::c() : QLocale(localeName);
        return Calendar(QTimeZone("America/New_York"), 1, locale);
    }

private slots:
    void initTestCase()
    {
        // English with its plural forms ("1 event"), as the application shows it.
        Translations::install(*QCoreApplication::instance(), QStringLiteral("en"), {});
    }

    void textsFollowTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("evening");  // 18:00
        QTest::addColumn<QString>("morning");  // 09:05
        QTest::addColumn<QString>("monthDay");
        QTest::addColumn<QString>("fullDate");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QStringList>("narrowWeekdays");
        QTest::addColumn<QStringList>("shortWeekdays");
        QTest::addColumn<bool>("twelveHour");
        QTest::addColumn<QString>("compactEvening"); // as a narrow chip shows 18:00

        // The C row and both English rows share these lists, which begin with Sunday.
        const QStringList englishNarrow{u"S"_qs, u"M"_qs, u"T"_qs, u"W"_qs, u"T"_qs, u"F"_qs, u"S"_qs};
        const QStringList englishShort{u"Sun"_qs, u"Mon"_qs, u"Tue"_qs, u"Wed"_qs, u"Thu"_qs, u"Fri"_qs, u"Sat"_qs};
        // The C row expects exactly the en_US texts, down to the compact "6:00p".
        QTest::newRow("C") << u"C"_qs << u"6:00 PM"_qs << u"9:05 AM"_qs << u"Mar 13"_qs
                           << u"Wednesday, March 13, 2024"_qs << u"March"_qs << englishNarrow << englishShort << true << u"6:00p"_qs;
        QTest::newRow("en_US") << u"en_US"_qs << u"6:00 PM"_qs << u"9:05 AM"_qs << u"Mar 13"_qs
                               << u"Wednesday, March 13, 2024"_qs << u"March"_qs << englishNarrow << englishShort << true << u"6:00p"_qs;
        // en_GB shares the English month and weekday names with en_US but uses a 24-hour clock and
        // puts the day before the month.
        QTest::newRow("en_GB") << u"en_GB"_qs << u"18:00"_qs << u"09:05"_qs << u"13 Mar"_qs
                               << u"Wednesday, 13 March 2024"_qs << u"March"_qs << englishNarrow << englishShort << false << u"18:00"_qs;
        QTest::newRow("de_DE") << u"de_DE"_qs << u"18:00"_qs << u"09:05"_qs << u"13. März"_qs
                               << u"Mittwoch, 13. März 2024"_qs << u"März"_qs
                               << QStringList{u"S"_qs, u"M"_qs, u"D"_qs, u"M"_qs, u"D"_qs, u"F"_qs, u"S"_qs}
                               << QStringList{u"So."_qs, u"Mo."_qs, u"Di."_qs, u"Mi."_qs, u"Do."_qs, u"Fr."_qs, u"Sa."_qs}
                               << false << u"18:00"_qs;
    }

    void textsFollowTheLocale()
    {
        QFETCH(QString, locale);
        const Calendar calendar = calendarIn(locale);
        const QDate day(2024, 3, 13);
        // Seconds of 30 and 59 make a formatter fail if it keeps seconds or rounds to the nearest
        // minute. For example, 09:05:59 must show as 9:05, not 9:06.
        const Instant evening = calendar.instantAt(day, QTime(18, 0, 30));
        const Instant morning = calendar.instantAt(day, QTime(9, 5, 59));

        QTEST(CalendarFormat::shortTime(evening, calendar), "evening");
        QTEST(CalendarFormat::shortTime(morning, calendar), "morning");
        QTEST(CalendarFormat::monthDay(evening, calendar), "monthDay");
        QTEST(CalendarFormat::fullDate(evening, calendar), "fullDate");
        QTEST(CalendarFormat::monthName(evening, calendar), "month");
        QCOMPARE(CalendarFormat::yearText(evening, calendar), u"2024"_qs);
        QTEST(veryShortWeekdaySymbols(calendar.locale()), "narrowWeekdays");
        QTEST(shortWeekdaySymbols(calendar.locale()), "shortWeekdays");
        // The twelve-hour column is checked two ways: the pattern contains AP in either case, and
        // usesTwelveHourClock agrees with it.
        QTEST(Calendar::hourMinutePattern(calendar.locale()).contains(u"AP"_qs, Qt::CaseInsensitive), "twelveHour");
        QTEST(Calendar::usesTwelveHourClock(calendar.locale()), "twelveHour");
        QTEST(CalendarFormat::compactTime(evening, calendar), "compactEvening");
        // A range as rows, blocks and chips show it.
        QVERIFY(!CalendarFormat::abbreviatedDateTime(evening, calendar).contains(u":00:"_qs));
    }

    // What a screen reader says for an event chip or block, and for a day cell.
    void spokenTextFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("day");
        // This day text serves every row whose locale writes it the same way. "3 events, today"
        // comes from the arguments given to SpokenText::day below.
        const QString tuesday = u"Tuesday, May 14, 3 events, today"_qs;
        // Within one half of the day, the AM marker is said once at the end; across noon, both
        // ends carry their own marker.
        QTest::newRow("12-hour, same half: one AM") << u"en_US"_qs << QTime(10, 0) << 30 << false
                                                    << u"Stand-up, 10:00 to 10:30 AM, Google Calendar"_qs << tuesday;
        QTest::newRow("12-hour, across noon: both halves") << u"en_US"_qs << QTime(11, 30) << 60 << false
                                                           << u"Stand-up, 11:30 AM to 12:30 PM, Google Calendar"_qs << tuesday;
        QTest::newRow("C reads as English") << u"C"_qs << QTime(16, 0) << 45 << false
                                            << u"Stand-up, 4:00 to 4:45 PM, Google Calendar"_qs << tuesday;
        QTest::newRow("24-hour") << u"en_GB"_qs << QTime(9, 5) << 25 << false
                                 << u"Stand-up, 09:05 to 09:30, Google Calendar"_qs << u"Tuesday, 14 May, 3 events, today"_qs;
        QTest::newRow("German") << u"de_DE"_qs << QTime(9, 0) << 60 << false
                                << u"Stand-up, 09:00 to 10:00, Google Calendar"_qs << u"Dienstag, 14. Mai, 3 events, today"_qs;
        // 22:00 plus 240 minutes is 02:00 on May 15, so the end names its date.
        QTest::newRow("into the next day names it") << u"en_US"_qs << QTime(22, 0) << 240 << false
                                                    << u"Stand-up, 10:00 PM to May 15, 2:00 AM, Google Calendar"_qs << tuesday;
        // 24 × 60 = 1440 minutes, a whole day; with allDay true, no times are spoken.
        QTest::newRow("all day") << u"en_US"_qs << QTime(0, 0) << 24 * 60 << true
                                 << u"Stand-up, all day, Google Calendar"_qs << tuesday;
    }

    void spokenTextFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, start);
        QFETCH(int, minutes);
        QFETCH(bool, allDay);
        const Calendar calendar = calendarIn(locale);
        const Instant begins = calendar.instantAt(QDate(2024, 5, 14), start);
        // The minutes become seconds as a double, e.g. 45 minutes gives 2700.0 seconds.
        const Instant ends = begins.addingSeconds(minutes * 60.0);
        QTEST(SpokenText::event(u"Stand-up"_qs, begins, ends, allDay, u"Google Calendar"_qs, calendar), "event");
        // The count is 3 and the two flags are true then false. As the next test shows, the first
        // flag adds "today" and the second adds "selected".
        QTEST(SpokenText::day(begins, 3, true, false, calendar), "day");
    }

    void spokenDayCountsAndMarks()
    {
        const Calendar calendar = calendarIn(u"en_US"_qs);
        const Instant day = calendar.instantAt(QDate(2024, 5, 14), QTime(0, 0));
        // A count of zero says nothing about events, and a count of one uses the singular "event".
        QCOMPARE(SpokenText::day(day, 0, false, false, calendar), u"Tuesday, May 14"_qs);
        QCOMPARE(SpokenText::day(day, 1, false, true, calendar), u"Tuesday, May 14, 1 event, selected"_qs);
        QCOMPARE(SpokenText::day(day, 2, true, true, calendar), u"Tuesday, May 14, 2 events, today, selected"_qs);
        // An untitled event still says what it is.
        QCOMPARE(SpokenText::event(u"  "_qs, day, day, true, QString(), calendar), u"Untitled event, all day"_qs);
    }

    void hourMinutePatternDropsSecondsAndZones()
    {
        // Locales whose short time pattern would carry more than the hour and minute.
        QCOMPARE(Calendar::hourMinutePattern(QLocale::c()), u"h:mm AP"_qs);
        // The loop checks several locales plus en_US. Each pattern must contain "mm" and no 's' or
        // 't' characters, and the pattern is printed if the check fails.
        for (const QLocale &locale : {QLocale(u"fr_FR"_qs), QLocale(u"ja_JP"_qs), QLocale(u"fi_FI"_qs), QLocale(u"en_US"_qs)}) {
            const QString pattern = Calendar::hourMinutePattern(locale);
            QVERIFY2(!pattern.contains(u's') && !pattern.contains(u't') && pattern.contains(u"mm"_qs), qPrintable(pattern));
        }
    }
};

QTEST_GUILESS_MAIN(TestCalendarFormat)
#include "test_calendarformat.moc"
