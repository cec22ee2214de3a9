#include "calendarformat.h"
#include "monthgrid.h"

#include <QTest>

// The texts of dates and times in four locales, C/POSIX among them, which reads as English
// (United States). Times never carry seconds.
class TestCalendarFormat : public QObject
{
    Q_OBJECT

    static Calendar calendarIn(const QString &localeName)
    {
        const QLocale locale = localeName == u"C" ? QLocale::c() : QLocale(localeName);
        return Calendar(QTimeZone("America/New_York"), 1, locale);
    }

private slots:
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

        const QStringList englishNarrow{u"S"_qs, u"M"_qs, u"T"_qs, u"W"_qs, u"T"_qs, u"F"_qs, u"S"_qs};
        const QStringList englishShort{u"Sun"_qs, u"Mon"_qs, u"Tue"_qs, u"Wed"_qs, u"Thu"_qs, u"Fri"_qs, u"Sat"_qs};
        QTest::newRow("C") << u"C"_qs << u"6:00 PM"_qs << u"9:05 AM"_qs << u"Mar 13"_qs
                           << u"Wednesday, March 13, 2024"_qs << u"March"_qs << englishNarrow << englishShort << true << u"6:00p"_qs;
        QTest::newRow("en_US") << u"en_US"_qs << u"6:00 PM"_qs << u"9:05 AM"_qs << u"Mar 13"_qs
                               << u"Wednesday, March 13, 2024"_qs << u"March"_qs << englishNarrow << englishShort << true << u"6:00p"_qs;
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
        QTEST(Calendar::hourMinutePattern(calendar.locale()).contains(u"AP"_qs, Qt::CaseInsensitive), "twelveHour");
        QTEST(Calendar::usesTwelveHourClock(calendar.locale()), "twelveHour");
        QTEST(CalendarFormat::compactTime(evening, calendar), "compactEvening");
        // A range as rows, blocks and chips show it.
        QVERIFY(!CalendarFormat::abbreviatedDateTime(evening, calendar).contains(u":00:"_qs));
    }

    void hourMinutePatternDropsSecondsAndZones()
    {
        // Locales whose short time pattern would carry more than the hour and minute.
        QCOMPARE(Calendar::hourMinutePattern(QLocale::c()), u"h:mm AP"_qs);
        for (const QLocale &locale : {QLocale(u"fr_FR"_qs), QLocale(u"ja_JP"_qs), QLocale(u"fi_FI"_qs), QLocale(u"en_US"_qs)}) {
            const QString pattern = Calendar::hourMinutePattern(locale);
            QVERIFY2(!pattern.contains(u's') && !pattern.contains(u't') && pattern.contains(u"mm"_qs), qPrintable(pattern));
        }
    }
};

QTEST_GUILESS_MAIN(TestCalendarFormat)
#include "test_calendarformat.moc"
