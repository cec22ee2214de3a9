/*
 * Tests DatePickerModel with a New York calendar in 2024 and a shared FixedClock set to 13 March
 * at 10:00, which decides the cell marked today. The tests cover the 42-cell month grid, which
 * starts on the first weekday, and choices kept at or above a minimum. They also cover which
 * changes emit edited, valueChanged or timeChanged, and turning pages by month. Further tests take
 * an hour chosen in the spring clock change, texts in several locales, and hours typed as text.
 */
#include "calendar.h"
#include "clock.h"
#include "datepickermodel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Every date and time in these tests is in this zone, whose clocks jump from 2:00 to 3:00 on 10
// March 2024.
const QTimeZone kNewYork("America/New_York");

// firstWeekday counts 1 for Sunday up to 7 for Saturday, as the rows of
// monthGridStartsOnTheFirstWeekday show.
Calendar newYorkCalendar(int firstWeekday = 1, QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates))
{
    return Calendar(kNewYork, firstWeekday, locale);
}

// Always a day of 2024; the minute defaults to 0.
QDateTime newYork(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute), kNewYork);
}

// Puts the model into New York with the value shown.
void show(DatePickerModel &model, const QDateTime &value, int firstWeekday = 1)
{
    model.setCalendar(newYorkCalendar(firstWeekday));
    model.setValue(value);
}

// One cell of days() as a map; the tests read its "day", "inMonth", "selected", "today" and
// "enabled" keys.
QVariantMap cell(const DatePickerModel &model, int index)
{
    return model.days().at(index).toMap();
}

// Index of a day of the shown month in the 42 cells.
int indexOfDay(const DatePickerModel &model, int day)
{
    const QVariantList days = model.days();
    // Only cells with inMonth match, so the day numbers of the neighbouring months in the leading
    // and trailing cells are skipped; the result is -1 when no cell matches.
    for (int i = 0; i < days.size(); ++i) {
        const QVariantMap c = days.at(i).toMap();
        if (c.value(u"inMonth"_qs).toBool() && c.value(u"day"_qs).toInt() == day)
            return i;
    }
    return -1;
}

}

class TestDatePickerModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Made anew for each test; Clock keeps only a pointer to it, which cleanup clears.
        m_clock = std::make_unique<FixedClock>(Instant::fromDateTime(newYork(3, 13, 10)));
        Clock::setShared(m_clock.get());
    }

    void cleanup() { Clock::setShared(nullptr); }

    void monthGridStartsOnTheFirstWeekday_data()
    {
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<int>("firstCellDay");
        QTest::addColumn<int>("indexOfFirst");
        QTest::addColumn<QString>("firstLabel");
        // 1 March 2024 is a Friday.
        QTest::newRow("sunday first") << 1 << 25 << 5 << u"S"_qs;
        QTest::newRow("monday first") << 2 << 26 << 4 << u"M"_qs;
        QTest::newRow("saturday first") << 7 << 24 << 6 << u"S"_qs;
        QTest::newRow("friday first: the month starts the grid") << 6 << 1 << 0 << u"F"_qs;
    }

    void monthGridStartsOnTheFirstWeekday()
    {
        QFETCH(int, firstWeekday);
        QFETCH(int, firstCellDay);
        QFETCH(int, indexOfFirst);
        QFETCH(QString, firstLabel);
        DatePickerModel model;
        show(model, newYork(3, 13, 10), firstWeekday);

        QCOMPARE(model.monthTitle(), u"March 2024"_qs);
        // Always six weeks of seven cells, however the month falls.
        QCOMPARE(model.days().size(), 42);
        QCOMPARE(model.weekdayLabels().size(), 7);
        QCOMPARE(model.weekdayLabels().constFirst(), firstLabel);
        QCOMPARE(cell(model, 0).value(u"day"_qs).toInt(), firstCellDay);
        QCOMPARE(indexOfDay(model, 1), indexOfFirst);
        if (indexOfFirst > 0)
            QVERIFY(!cell(model, indexOfFirst - 1).value(u"inMonth"_qs).toBool());
        // The month's 31 days are consecutive cells, so day 31 sits 30 places after day 1.
        QCOMPARE(indexOfDay(model, 31), indexOfFirst + 30);
        const QVariantMap thirteenth = cell(model, indexOfDay(model, 13));
        QVERIFY(thirteenth.value(u"selected"_qs).toBool());
        // The value and the fixed clock are both on the 13th, so one cell is both selected and
        // today.
        QVERIFY(thirteenth.value(u"today"_qs).toBool());
        QVERIFY(!cell(model, indexOfDay(model, 14)).value(u"selected"_qs).toBool());
    }

    void choicesStayAtOrAboveTheMinimum()
    {
        DatePickerModel model;
        model.setCalendar(newYorkCalendar());
        model.setIncludesTime(true);
        model.setValue(newYork(3, 20, 14, 37));
        model.setMinimum(newYork(3, 13, 10));
        // Made after the setup calls, so it counts only the choices below.
        QSignalSpy edited(&model, &DatePickerModel::edited);

        QVERIFY(!cell(model, indexOfDay(model, 12)).value(u"enabled"_qs).toBool());
        QVERIFY(cell(model, indexOfDay(model, 13)).value(u"enabled"_qs).toBool());
        // March holds the minimum, so the page cannot go back and showPreviousMonth leaves it on
        // March.
        QVERIFY(!model.canShowPreviousMonth());
        model.showPreviousMonth();
        QCOMPARE(model.monthTitle(), u"March 2024"_qs);

        // The day of the bound keeps the chosen time when it lies above the bound...
        model.selectDay(indexOfDay(model, 13));
        QCOMPARE(model.value(), newYork(3, 13, 14, 37));
        // ...and an earlier hour on that day, or an earlier day, lands on the bound itself.
        model.chooseHour(9);
        // 9:00 on the 13th is below the bound of 10:00, so the value becomes the bound.
        QCOMPARE(model.value(), newYork(3, 13, 10));
        model.chooseMinute(59);
        // 10:59 is above the bound and is kept.
        QCOMPARE(model.value(), newYork(3, 13, 10, 59));
        model.selectDay(indexOfDay(model, 2));
        QCOMPARE(model.value(), newYork(3, 13, 10));
        model.moveSelection(-1);
        // One day back from the 13th is the 12th, which is clamped to the same bound; the value is
        // unchanged. Only selectDay(13), chooseHour(9), chooseMinute(59) and selectDay(2) changed
        // it, which gives the count of 4.
        QCOMPARE(model.value(), newYork(3, 13, 10));
        QCOMPARE(edited.count(), 4); // the last choice changed nothing and is not announced
    }

    void refusedChoiceRefreshesTheTimeShown()
    {
        // A spin box that asked for 9 o'clock must be told that the hour stays 10.
        DatePickerModel model;
        show(model, newYork(3, 13, 10));
        model.setMinimum(newYork(3, 13, 10));
        QSignalSpy time(&model, &DatePickerModel::timeChanged);
        QSignalSpy edited(&model, &DatePickerModel::edited);
        model.chooseHour(9);
        QCOMPARE(model.hour(), 10);
        // The time is announced even though the value stayed the same, while edited is not.
        QCOMPARE(time.count(), 1);
        QCOMPARE(edited.count(), 0);
    }

    void valueSetFromOutsideIsTakenAsItIs()
    {
        DatePickerModel model;
        model.setCalendar(newYorkCalendar());
        model.setMinimum(newYork(3, 13, 10));
        QSignalSpy changed(&model, &DatePickerModel::valueChanged);
        QSignalSpy edited(&model, &DatePickerModel::edited);
        // A value below the minimum is kept, and the second, equal call emits no valueChanged.
        // edited is never emitted, since neither call is a user's choice.
        model.setValue(newYork(3, 1, 8));
        model.setValue(newYork(3, 1, 8));
        QCOMPARE(model.value(), newYork(3, 1, 8));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(edited.count(), 0);
    }

    void movingTheSelectionTurnsThePage()
    {
        DatePickerModel model;
        show(model, newYork(3, 13, 14, 37));
        // 13 + 19 days is 1 April; the time of day stays and the page follows the value.
        model.moveSelection(19);
        QCOMPARE(model.value(), newYork(4, 1, 14, 37));
        QCOMPARE(model.monthTitle(), u"April 2024"_qs);
        model.showNextMonth();
        model.showNextMonth();
        QCOMPARE(model.monthTitle(), u"June 2024"_qs);
        // Returns from June to the month holding the value.
        model.showMonthOfValue();
        QCOMPARE(model.monthTitle(), u"April 2024"_qs);
    }

    void hourInTheSpringGapMovesToItsEnd()
    {
        DatePickerModel model;
        show(model, newYork(3, 10, 1, 30));
        // 2:30 on 10 March does not exist in New York; the value becomes 3:00, the first time
        // after the gap, and drops the minutes.
        model.chooseHour(2);
        QCOMPARE(model.value(), newYork(3, 10, 3, 0));
    }

    void textsFollowTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("afternoonHour");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << u"Mar 13, 2024"_qs
                               << u"2:05 PM"_qs << u"2 PM"_qs;
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << u"13. März 2024"_qs << u"14:05"_qs
                               << u"14"_qs;
        // The C locale gives the same texts as English (United States).
        QTest::newRow("C") << QLocale::c() << u"Mar 13, 2024"_qs << u"2:05 PM"_qs << u"2 PM"_qs;
    }

    void textsFollowTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, afternoonHour);
        DatePickerModel model;
        model.setCalendar(newYorkCalendar(1, locale));
        model.setValue(newYork(3, 13, 14, 5));
        // Without the time, text() is the date alone; with it, the date and the time are joined by
        // ", ".
        QCOMPARE(model.text(), date);
        model.setIncludesTime(true);
        QCOMPARE(model.dateText(), date);
        QCOMPARE(model.timeText(), time);
        QCOMPARE(model.text(), date + u", "_qs + time);
        QCOMPARE(model.hourText(14), afternoonHour);
        // Minutes always have two digits, in every locale tested.
        QCOMPARE(model.minuteText(5), u"05"_qs);
    }

    void typedHours_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("currentHour");
        QTest::addColumn<int>("hour");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        // currentHour settles the half of the day for a bare number in a 12-hour locale. "3" at
        // 15:00 gives 15 and at 8:00 gives 3, and "12" at 15:00 gives noon. -1 marks a refused
        // text: 13 PM, an unknown marker, 24, or nothing at all.
        QTest::newRow("us 24-hour digits") << us << u"14"_qs << 9 << 14;
        QTest::newRow("us marker") << us << u"2 PM"_qs << 9 << 14;
        QTest::newRow("us short marker") << us << u"2p"_qs << 9 << 14;
        QTest::newRow("us 12 AM is midnight") << us << u"12 am"_qs << 15 << 0;
        QTest::newRow("us bare keeps afternoon") << us << u"3"_qs << 15 << 15;
        QTest::newRow("us bare keeps morning") << us << u"3"_qs << 8 << 3;
        QTest::newRow("us bare 12 in the afternoon") << us << u"12"_qs << 15 << 12;
        QTest::newRow("us 13 PM") << us << u"13 PM"_qs << 9 << -1;
        QTest::newRow("us unknown marker") << us << u"3 xy"_qs << 9 << -1;
        QTest::newRow("de digits") << de << u"7"_qs << 15 << 7;
        QTest::newRow("de midnight") << de << u"0"_qs << 15 << 0;
        QTest::newRow("de too large") << de << u"24"_qs << 15 << -1;
        QTest::newRow("empty") << de << u""_qs << 15 << -1;
    }

    void typedHours()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(int, currentHour);
        DatePickerModel model;
        model.setCalendar(newYorkCalendar(1, locale));
        // Compares the result with the row's "hour" column.
        QTEST(model.hourFromText(text, currentHour), "hour");
    }

private:
    std::unique_ptr<FixedClock> m_clock;
};

QTEST_MAIN(TestDatePickerModel)
#include "test_datepickermodel.moc"
