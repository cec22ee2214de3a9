/*
 * Checks the repeat-rule functions in a New York calendar, plus one Santiago case: the labels and
 * their exact reverse lookup, the day offsets occurrenceOffsets yields for a first start, rule,
 * weekday set and last day, and the rule seriesPatternOf reads back from member starts. The local
 * at() helper turns each row's wall-clock text into an instant in the calendar's zone. Each
 * expected offset is therefore a count of calendar days from the first start's day. The rows cover
 * weeks that depend on the first weekday, the 150-occurrence and 400-day limits, empty results and
 * daylight-saving changes.
 */
#include "repeatrule.h"

#include <QTest>

namespace {

// Weekday numbers from Sunday = 1 to Saturday = 7. They are used both for a calendar's first
// weekday and inside the weekday sets.
constexpr int Sun = 1, Mon = 2, Tue = 3, Wed = 4, Thu = 5, Sat = 7;

// Builds a calendar in the named zone whose weeks begin on firstWeekday, with US English
// formatting.
Calendar zoneCalendar(const QByteArray &zone, int firstWeekday)
{
    return Calendar(QTimeZone(zone), firstWeekday, QLocale(QLocale::English, QLocale::UnitedStates));
}

Instant at(const Calendar &calendar, const QString &wallClock)
{
    // Parses minute-precision wall-clock text. The date and time are then read as local to the
    // calendar's zone, not UTC, and the daylight-saving rows depend on this.
    const QDateTime dt = QDateTime::fromString(wallClock, QStringLiteral("yyyy-MM-dd HH:mm"));
    return calendar.instantAt(dt.date(), dt.time());
}

// An inclusive arithmetic run: steps(1, 15, 7) gives 1, 8, 15. When first is greater than last,
// the list is empty.
QList<int> steps(int first, int last, int step)
{
    QList<int> offsets;
    for (int offset = first; offset <= last; offset += step)
        offsets.append(offset);
    return offsets;
}

}

class TestRepeatRule : public QObject
{
    Q_OBJECT

private slots:
    void labelsAreTheRawValuesInOrder()
    {
        const QStringList expected = {u"Does not repeat"_qs, u"Every day"_qs, u"Every week"_qs,
                                      u"Every 2 weeks"_qs, u"Every month"_qs};
        QStringList labels;
        // Walks kAllRepeatRules in its own order, so the expected list also pins that order. Each
        // label must map back to the rule that produced it.
        for (const RepeatRule rule : kAllRepeatRules) {
            labels.append(repeatRuleLabel(rule));
            QCOMPARE(repeatRuleFromLabel(repeatRuleLabel(rule)), std::optional<RepeatRule>(rule));
        }
        QCOMPARE(labels, expected);
    }

    // Reverse lookup is exact. A null string, another letter case, a trailing space or a rule's
    // code name all yield no rule.
    void textThatIsNoLabelGivesNoRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("other case") << u"every day"_qs;
        QTest::newRow("trailing space") << u"Every week "_qs;
        QTest::newRow("case name") << u"biweekly"_qs;
    }

    void textThatIsNoLabelGivesNoRule()
    {
        QFETCH(QString, text);
        QCOMPARE(repeatRuleFromLabel(text), std::nullopt);
    }

    void occurrenceOffsets_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<QString>("firstStart");
        QTest::addColumn<RepeatRule>("rule");
        QTest::addColumn<QSet<int>>("weekdays");
        QTest::addColumn<QString>("lastDay");
        QTest::addColumn<QList<int>>("expected");
        const QByteArray ny("America/New_York");

        // 1 May 2024 is a Wednesday.
        QTest::newRow("weekly mon+wed") << ny << Sun << u"2024-05-01 09:00"_qs << RepeatRule::weekly
                                        << QSet<int>{Mon, Wed} << u"2024-05-15 09:00"_qs << QList<int>{0, 5, 7, 12, 14};
        // With an empty weekday set, a weekly rule falls back to the first start's weekday
        // (Wednesday here), so an occurrence comes every 7 days up to the last day.
        QTest::newRow("weekly without weekdays takes the first day's")
                << ny << Sun << u"2024-05-01 09:00"_qs << RepeatRule::weekly << QSet<int>{}
                << u"2024-05-22 09:00"_qs << QList<int>{0, 7, 14, 21};
        // The series starts on Monday 6 May with Tuesday and Thursday chosen. The Monday itself is
        // dropped, leaving 7 May (1) and 9 May (3).
        QTest::newRow("weekly leaves out a first day that does not match")
                << ny << Sun << u"2024-05-06 09:00"_qs << RepeatRule::weekly << QSet<int>{Tue, Thu}
                << u"2024-05-12 09:00"_qs << QList<int>{1, 3};
        QTest::newRow("biweekly wed") << ny << Sun << u"2024-05-01 09:00"_qs << RepeatRule::biweekly
                                      << QSet<int>{Wed} << u"2024-05-29 09:00"_qs << QList<int>{0, 14, 28};
        // From Saturday 4 May: the next day opens a new week when weeks start on Sunday.
        QTest::newRow("biweekly sat+sun, weeks from sunday")
                << ny << Sun << u"2024-05-04 09:00"_qs << RepeatRule::biweekly << QSet<int>{Sat, Sun}
                << u"2024-05-19 09:00"_qs << QList<int>{0, 8, 14};
        // When weeks run from Monday, Saturday 4 and Sunday 5 share the first week (0, 1). The
        // next week is skipped, and 18 and 19 May (14, 15) fall in the third week.
        QTest::newRow("biweekly sat+sun, weeks from monday")
                << ny << Mon << u"2024-05-04 09:00"_qs << RepeatRule::biweekly << QSet<int>{Sat, Sun}
                << u"2024-05-19 09:00"_qs << QList<int>{0, 1, 14, 15};
        // Months without a 31st are skipped. Counting 29 days in February 2024, the offsets are 31
        // Jan (0), 31 Mar (60), 31 May (121), 31 Jul (182), 31 Aug (213), 31 Oct (274) and 31 Dec
        // (335).
        QTest::newRow("monthly from the 31st skips shorter months")
                << ny << Sun << u"2024-01-31 09:00"_qs << RepeatRule::monthly << QSet<int>{}
                << u"2024-12-31 09:00"_qs << QList<int>{0, 60, 121, 182, 213, 274, 335};
        // A two-year span still yields only offsets 0 to 149, which is 150 occurrences.
        QTest::newRow("daily stops at 150") << ny << Sun << u"2024-05-01 09:00"_qs << RepeatRule::daily
                                            << QSet<int>{} << u"2026-05-01 09:00"_qs << steps(0, 149, 1);
        // 1 January 2024 is a Monday; 4 February 2025 is 400 days later, a Tuesday.
        QTest::newRow("last day capped at 400 days") << ny << Sun << u"2024-01-01 09:00"_qs << RepeatRule::weekly
                                                     << QSet<int>{Tue} << u"2030-01-01 09:00"_qs << steps(1, 400, 7);
        // The last day counts as a whole day. A last day of 3 May at 08:00 still admits that day's
        // 18:00 occurrence (offset 2).
        QTest::newRow("last day's time of day does not matter")
                << ny << Sun << u"2024-05-01 18:00"_qs << RepeatRule::daily << QSet<int>{}
                << u"2024-05-03 08:00"_qs << QList<int>{0, 1, 2};
        // Here and in the next rows no day qualifies: the rule is never, the last day is before
        // the first, no weekday matches, or the weekdays lie outside 1 to 7. The expected result
        // is offset 0 alone.
        QTest::newRow("never") << ny << Sun << u"2024-05-01 09:00"_qs << RepeatRule::never << QSet<int>{}
                               << u"2024-06-01 09:00"_qs << QList<int>{0};
        QTest::newRow("last day before first day") << ny << Sun << u"2024-05-01 09:00"_qs << RepeatRule::daily
                                                   << QSet<int>{} << u"2024-04-30 23:00"_qs << QList<int>{0};
        QTest::newRow("no day matches") << ny << Sun << u"2024-05-06 09:00"_qs << RepeatRule::weekly
                                        << QSet<int>{Tue} << u"2024-05-06 09:00"_qs << QList<int>{0};
        QTest::newRow("weekdays out of range match nothing")
                << ny << Sun << u"2024-05-01 09:00"_qs << RepeatRule::weekly << QSet<int>{0, 8}
                << u"2024-06-01 09:00"_qs << QList<int>{0};

        // Days are counted in the calendar's zone, across daylight-saving changes.
        // 3 November 2024 has 25 hours in New York; counting in seconds would see two Sundays.
        QTest::newRow("fall back, late start") << ny << Sun << u"2024-11-02 23:30"_qs << RepeatRule::weekly
                                               << QSet<int>{Sun} << u"2024-11-17 12:00"_qs << QList<int>{1, 8, 15};
        // 22:00 on 16 November in New York is already 17 November in UTC.
        QTest::newRow("last day read in the zone") << ny << Sun << u"2024-11-02 23:30"_qs << RepeatRule::weekly
                                                   << QSet<int>{Sun} << u"2024-11-16 22:00"_qs << QList<int>{1, 8};
        // 23:30 on Saturday 9 March in New York is Sunday in UTC.
        QTest::newRow("spring forward, first day's weekday in the zone")
                << ny << Sun << u"2024-03-09 23:30"_qs << RepeatRule::weekly << QSet<int>{}
                << u"2024-03-23 23:30"_qs << QList<int>{0, 7, 14};
        // Santiago skips midnight on Sunday 8 September 2024 (00:00 -> 01:00), the first week's start.
        QTest::newRow("week starting in a gap") << QByteArray("America/Santiago") << Sun << u"2024-09-11 09:00"_qs
                                                << RepeatRule::biweekly << QSet<int>{Sun, Wed}
                                                << u"2024-09-28 09:00"_qs << QList<int>{0, 11, 14};
    }

    void occurrenceOffsets()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, firstWeekday);
        QFETCH(QString, firstStart);
        QFETCH(RepeatRule, rule);
        QFETCH(QSet<int>, weekdays);
        QFETCH(QString, lastDay);
        QFETCH(QList<int>, expected);
        const Calendar calendar = zoneCalendar(zone, firstWeekday);
        // The first start and the last day both go through at(), so the last day's date is taken
        // in the calendar's zone.
        QCOMPARE(::occurrenceOffsets(calendar, at(calendar, firstStart), rule, weekdays, at(calendar, lastDay)),
                 expected);
    }

    // The rule is read back from the members' days alone: the tightest rule holding them all.
    void seriesPatternOf_data()
    {
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<int>("rule"); // -1: none
        QTest::addColumn<QSet<int>>("weekdays");
        // The offsets the found rule yields from the earliest member's day to the latest's. They
        // may include days on which no member falls.
        QTest::addColumn<QList<int>>("ruleOffsets");
        // Members fall on 4, 5 and 7 March. Daily is the tightest rule that holds them, and its
        // offsets 0 to 3 include the missing 6 March.
        QTest::newRow("daily, one day removed") << QStringList{u"2024-03-04 09:00"_qs, u"2024-03-05 09:00"_qs, u"2024-03-07 09:00"_qs}
                                                << int(RepeatRule::daily) << QSet<int>{} << QList<int>{0, 1, 2, 3};
        QTest::newRow("Mondays and Wednesdays") << QStringList{u"2024-03-04 09:00"_qs, u"2024-03-06 09:00"_qs, u"2024-03-11 09:00"_qs}
                                                << int(RepeatRule::weekly) << QSet<int>{Mon, Wed} << QList<int>{0, 2, 7};
        // Tuesdays 14 days apart fit every other week, so the rule read back is biweekly rather
        // than weekly.
        QTest::newRow("every other Tuesday") << QStringList{u"2024-03-05 09:00"_qs, u"2024-03-19 09:00"_qs, u"2024-04-02 09:00"_qs}
                                             << int(RepeatRule::biweekly) << QSet<int>{Tue} << QList<int>{0, 14, 28};
        QTest::newRow("the 31st, skipping short months")
                << QStringList{u"2024-01-31 09:00"_qs, u"2024-03-31 09:00"_qs, u"2024-05-31 09:00"_qs}
                << int(RepeatRule::monthly) << QSet<int>{} << QList<int>{0, 60, 121};
        // The starts are given out of order, 6 then 4 March, yet the offsets are counted from 4
        // March.
        QTest::newRow("order of members does not matter") << QStringList{u"2024-03-06 09:00"_qs, u"2024-03-04 09:00"_qs}
                                                          << int(RepeatRule::daily) << QSet<int>{} << QList<int>{0, 1, 2};
        // There is no pattern without two distinct days: two starts on one day, or a single start,
        // give none.
        QTest::newRow("two members on one day") << QStringList{u"2024-03-04 09:00"_qs, u"2024-03-04 15:00"_qs}
                                                << -1 << QSet<int>{} << QList<int>{};
        QTest::newRow("a single member") << QStringList{u"2024-03-04 09:00"_qs} << -1 << QSet<int>{} << QList<int>{};
    }

    void seriesPatternOf()
    {
        QFETCH(QStringList, starts);
        QFETCH(int, rule);
        QFETCH(QSet<int>, weekdays);
        QFETCH(QList<int>, ruleOffsets);
        const Calendar calendar = zoneCalendar("America/New_York", Sun);
        QList<Instant> instants;
        for (const QString &start : std::as_const(starts))
            instants.append(at(calendar, start));
        const auto pattern = ::seriesPatternOf(calendar, instants);
        // A rule of -1 requires that no pattern is returned. The field checks below run only when
        // a pattern exists.
        QCOMPARE(pattern.has_value(), rule >= 0);
        if (!pattern)
            return;
        QCOMPARE(int(pattern->rule), rule);
        QCOMPARE(pattern->weekdays, weekdays);
        QCOMPARE(pattern->ruleOffsets, ruleOffsets);
    }
};

QTEST_GUILESS_MAIN(TestRepeatRule)
#include "test_repeatrule.moc"
