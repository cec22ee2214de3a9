#pragma once

#include "calendar.h"
#include "instant.h"

#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

// How a new event repeats. A rule is identified by its label, which is what the editor shows and
// what repeatRuleFromLabel() reads back.
enum class RepeatRule {
    never,    // "Does not repeat"
    daily,    // "Every day"
    weekly,   // "Every week"
    biweekly, // "Every 2 weeks"
    monthly,  // "Every month"
};

// Every rule, in the order of the editor's choice list.
inline constexpr std::array<RepeatRule, 5> kAllRepeatRules = {
    RepeatRule::never, RepeatRule::daily, RepeatRule::weekly, RepeatRule::biweekly, RepeatRule::monthly,
};

QString repeatRuleLabel(RepeatRule rule);
// The label as the editor shows it, in the user's language.
QString repeatRuleDisplayName(RepeatRule rule);
// The rule whose label is exactly `label`; none for any other text.
std::optional<RepeatRule> repeatRuleFromLabel(const QString &label);

// Most members a series may have, and how many days after its first day it may reach.
inline constexpr int kMaxSeriesOccurrences = 150;
inline constexpr int kMaxSeriesSpanDays = 400;

// The days of a series as ascending offsets in calendar days from the day of `firstStart`, up to
// and including the day of `lastDay`. Weekdays (1 Sunday .. 7 Saturday) select the days of weekly
// and biweekly rules; an empty set means the first day's weekday. Biweekly takes every other week,
// weeks starting on the calendar's first weekday, counting from the week holding the first day.
// Never empty: when no day matches, the series is its first day alone.
QList<int> occurrenceOffsets(const Calendar &calendar, Instant firstStart, RepeatRule rule,
                             const QSet<int> &weekdays, Instant lastDay);

// A series' rule as its members' days show it.
struct SeriesPattern
{
    RepeatRule rule = RepeatRule::never;
    QSet<int> weekdays;     // for weekly and biweekly rules
    QList<int> ruleOffsets; // the rule's days from the first member's day to the last's
};

// The rule whose days, from the first member's day to the last member's, hold every member's day
// with the fewest days besides; none when the members are fewer than two, share a day, or follow
// no rule. Rules are tried in the order daily, weekly, every 2 weeks, monthly; a weekly rule only
// for members at least a week apart, every 2 weeks for members at least two weeks apart.
std::optional<SeriesPattern> seriesPatternOf(const Calendar &calendar, QList<Instant> memberStarts);

// The iCalendar RRULE value (RFC 5545) for the pattern's `count` occurrences, weeks starting on
// `firstWeekday` (1 Sunday .. 7 Saturday).
QByteArray recurrenceRuleValue(const SeriesPattern &pattern, qsizetype count, int firstWeekday);
