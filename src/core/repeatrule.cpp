/*
 * Maps repeat rules to labels, lists a series' days and reads a rule back from existing members.
 * occurrenceOffsets() walks the calendar days with an OccurrenceMatcher. seriesPatternOf() tries
 * each rule through occurrenceOffsets() and keeps the tightest fit. recurrenceRuleValue() writes
 * the chosen pattern as an RRULE.
 */
#include "repeatrule.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// kRuleLabels is the only table that both repeatRuleLabel() and repeatRuleFromLabel() read, so
// each label reads back to its own rule.
struct RuleLabel
{
    RepeatRule rule;
    const char16_t *label;
};

constexpr std::array<RuleLabel, 5> kRuleLabels = {{
    {RepeatRule::never, u"Does not repeat"},
    {RepeatRule::daily, u"Every day"},
    {RepeatRule::weekly, u"Every week"},
    {RepeatRule::biweekly, u"Every 2 weeks"},
    {RepeatRule::monthly, u"Every month"},
}};

// Whether `day` belongs to the series. Works on dates, not instants: the rules only look at
// calendar days, and date arithmetic cannot slip a day across a daylight-saving change.
class OccurrenceMatcher
{
public:
    OccurrenceMatcher(RepeatRule rule, QDate firstDay, QDate firstWeekStart, const QSet<int> &weekdays)
        : m_rule(rule), m_firstDay(firstDay), m_firstWeekStart(firstWeekStart), m_weekdays(weekdays)
    {
    }

    bool matches(QDate day) const
    {
        switch (m_rule) {
        case RepeatRule::never:
            return false;
        case RepeatRule::daily:
            return true;
        case RepeatRule::weekly:
            return onChosenWeekday(day);
        case RepeatRule::biweekly:
            return inEvenWeek(day) && onChosenWeekday(day);
        case RepeatRule::monthly:
            // Compares only the day of the month: a series starting on the 31st skips every month
            // without a 31st.
            return day.day() == m_firstDay.day();
        }
        return false;
    }

private:
    bool onChosenWeekday(QDate day) const { return m_weekdays.contains(Calendar::weekdayOf(day)); }

    // The first week start is aligned to the calendar's first weekday, so whole weeks since it
    // number the week that holds `day`.
    bool inEvenWeek(QDate day) const { return (m_firstWeekStart.daysTo(day) / 7) % 2 == 0; }

    RepeatRule m_rule;
    QDate m_firstDay;
    QDate m_firstWeekStart;
    QSet<int> m_weekdays;
};

}

// The untranslated English label, which is the text repeatRuleFromLabel() accepts. It is empty for
// a value outside the enumerators.
QString repeatRuleLabel(RepeatRule rule)
{
    for (const RuleLabel &entry : kRuleLabels) {
        if (entry.rule == rule)
            return QString::fromUtf16(entry.label);
    }
    return {};
}

QString repeatRuleDisplayName(RepeatRule rule)
{
    switch (rule) {
    case RepeatRule::never: return QCoreApplication::translate("RepeatRule", "Does not repeat");
    case RepeatRule::daily: return QCoreApplication::translate("RepeatRule", "Every day");
    case RepeatRule::weekly: return QCoreApplication::translate("RepeatRule", "Every week");
    case RepeatRule::biweekly: return QCoreApplication::translate("RepeatRule", "Every 2 weeks");
    case RepeatRule::monthly: return QCoreApplication::translate("RepeatRule", "Every month");
    }
    return repeatRuleLabel(rule);
}

// Only the English labels match; translated display names return none.
std::optional<RepeatRule> repeatRuleFromLabel(const QString &label)
{
    for (const RuleLabel &entry : kRuleLabels) {
        if (label == QStringView(entry.label))
            return entry.rule;
    }
    return std::nullopt;
}

QList<int> occurrenceOffsets(const Calendar &calendar, Instant firstStart, RepeatRule rule,
                             const QSet<int> &weekdays, Instant lastDay)
{
    const QList<int> firstDayOnly = {0};
    if (rule == RepeatRule::never)
        return firstDayOnly;
    const QDate firstDay = calendar.dateOf(firstStart);
    const QDate finalDay = calendar.dateOf(lastDay);
    // Invalid dates, or a last day before the first, yield just the first day.
    if (!firstDay.isValid() || !finalDay.isValid() || finalDay < firstDay)
        return firstDayOnly;

    // A last day 1000 days on is capped to a span of 400, so offsets run 0 to 400 at most.
    const int span = int(std::min<qint64>(firstDay.daysTo(finalDay), kMaxSeriesSpanDays));
    const QDate firstWeekStart = calendar.dateOf(calendar.weekInterval(firstStart).start);
    const OccurrenceMatcher matcher(rule, firstDay, firstWeekStart.isValid() ? firstWeekStart : firstDay,
                                    weekdays.isEmpty() ? QSet<int>{Calendar::weekdayOf(firstDay)} : weekdays);

    QList<int> offsets;
    // The loop also stops at 150 offsets: a daily rule over 400 days gives offsets 0 to 149.
    for (int offset = 0; offset <= span && offsets.size() < kMaxSeriesOccurrences; ++offset) {
        const QDate day = firstDay.addDays(offset);
        if (day.isValid() && matcher.matches(day))
            offsets.append(offset);
    }
    // Example: weekly on Monday from a Friday with a span of 2 days finds no day, so the result is
    // {0}.
    return offsets.isEmpty() ? firstDayOnly : offsets;
}

std::optional<SeriesPattern> seriesPatternOf(const Calendar &calendar, QList<Instant> memberStarts)
{
    if (memberStarts.size() < 2)
        return std::nullopt;
    // The list is taken by value, so sorting leaves the caller's list untouched. The earliest
    // member fixes the first day.
    std::sort(memberStarts.begin(), memberStarts.end());
    const QDate firstDay = calendar.dateOf(memberStarts.first());
    QSet<int> memberOffsets;
    QSet<int> weekdays;
    for (const Instant start : std::as_const(memberStarts)) {
        const QDate day = calendar.dateOf(start);
        memberOffsets.insert(int(firstDay.daysTo(day)));
        weekdays.insert(Calendar::weekdayOf(day));
    }
    // Two members on the same calendar day collapse into one offset, so the pattern is rejected.
    if (memberOffsets.size() != memberStarts.size())
        return std::nullopt;

    // A weekly rule read off members within one week would take any days for weekdays; such
    // members are a daily series with days left out.
    const qint64 span = firstDay.daysTo(calendar.dateOf(memberStarts.last()));
    const auto spansPeriods = [span](RepeatRule rule) {
        return (rule != RepeatRule::weekly || span >= 7) && (rule != RepeatRule::biweekly || span >= 14);
    };
    std::optional<SeriesPattern> best;
    for (const RepeatRule rule : {RepeatRule::daily, RepeatRule::weekly, RepeatRule::biweekly, RepeatRule::monthly}) {
        if (!spansPeriods(rule))
            continue;
        const QSet<int> ruleWeekdays = rule == RepeatRule::weekly || rule == RepeatRule::biweekly ? weekdays : QSet<int>();
        // The members are measured against the same 150-day and 400-day caps, so members beyond
        // them fail holdsAll.
        const QList<int> offsets = occurrenceOffsets(calendar, memberStarts.first(), rule, ruleWeekdays, memberStarts.last());
        const bool holdsAll = std::all_of(memberOffsets.cbegin(), memberOffsets.cend(),
                                          [&](int offset) { return offsets.contains(offset); });
        // Strict < keeps the earlier rule on ties. Example: three Mondays spanning 14 days gives
        // daily 15 offsets and weekly 3; biweekly lacks offset 7, so weekly wins.
        if (holdsAll && (!best || offsets.size() < best->ruleOffsets.size()))
            best = SeriesPattern{rule, ruleWeekdays, offsets};
    }
    return best;
}

QByteArray recurrenceRuleValue(const SeriesPattern &pattern, qsizetype count, int firstWeekday)
{
    static const char *const kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    // Weekday 1 (Sunday) gives (1 + 6) % 7 = 0, "SU"; weekday 7 gives 6, "SA".
    const auto dayName = [](int weekday) { return QByteArray(kDays[(weekday + 6) % 7]); };
    QByteArray value;
    switch (pattern.rule) {
    case RepeatRule::never:
    // A never rule is written as daily, since a series always needs a frequency.
    case RepeatRule::daily:
        value = "FREQ=DAILY";
        break;
    case RepeatRule::weekly:
        value = "FREQ=WEEKLY";
        break;
    case RepeatRule::biweekly:
        value = "FREQ=WEEKLY;INTERVAL=2";
        break;
    case RepeatRule::monthly:
        value = "FREQ=MONTHLY";
        break;
    }
    value += ";COUNT=" + QByteArray::number(count);
    if (pattern.rule == RepeatRule::weekly || pattern.rule == RepeatRule::biweekly) {
        QList<int> days = pattern.weekdays.values();
        std::sort(days.begin(), days.end());
        QByteArrayList names;
        for (const int day : std::as_const(days))
            names.append(dayName(day));
        // Days are sorted by number, so {4, 2} with first weekday 2 gives
        // "FREQ=WEEKLY;COUNT=n;BYDAY=MO,WE;WKST=MO".
        value += ";BYDAY=" + names.join(',') + ";WKST=" + dayName(firstWeekday);
    }
    return value;
}
