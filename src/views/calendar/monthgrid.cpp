/*
 * Lays out the month and week grids. It decides which days fill each row, puts the weekday headers
 * in the locale's order, works out how many chips fit in a day cell, and splits a height among
 * photo bar, grid and day list. Day lists come from the Calendar a day at a time. Cell contents
 * come from dayCellContent, trimmed by fittingDayCellContent until columnHeight fits. The height
 * functions share the padding, label and row-spacing constants, so cellHeightFor, gridHeightFor,
 * cellHeightIn and smallestGridHeight agree with each other. The label functions turn a cell's
 * state into a style, a Theme look and a text.
 */
#include "monthgrid.h"

#include "calendarformat.h"
#include "theme.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr int kDaysPerWeek = 7;
constexpr int kMaxHolidayChips = 2;
constexpr double kSecondsPerDay = 86400;
constexpr double kCellVerticalPadding = 3;
constexpr double kLabelSpacing = 3;
constexpr double kFullLabelHeight = 36;
constexpr double kCompactLabelHeight = 28;
constexpr double kRowSpacing = 2;
// Heights computed from shares of a grid carry rounding errors far below a pixel.
constexpr double kTolerance = 0.01;
constexpr int kMostWeeks = 6;

// The label's capsule keeps a little room around its text.
double fullLabelHeight(const ChipMetrics &metrics)
{
    return std::max(kFullLabelHeight, metrics.labelTextHeight + 4);
}

double compactLabelHeight(const ChipMetrics &metrics)
{
    return std::max(kCompactLabelHeight, metrics.labelTextHeight);
}

Instant nextDay(Instant day, const Calendar &calendar)
{
    const Instant next = calendar.addDays(day, 1);
    // When adding a day does not move forward, a fixed 86400 seconds is added instead, so the loop
    // in monthWeeks always advances.
    return next > day ? next : day.addingSeconds(kSecondsPerDay);
}

double columnHeight(const DayCellContent &content, const ChipMetrics &metrics)
{
    // The more line counts as a line when anything is hidden, and spacing sits only between lines.
    // With 2 chips of 20, a more line of 16 and spacing 2: 40 + 16 + 2·2 = 60.
    const qsizetype lines = content.holidays.size() + content.events.size() + (content.hidden > 0 ? 1 : 0);
    if (lines == 0)
        return 0;
    const qsizetype chips = content.holidays.size() + content.events.size();
    return double(chips) * metrics.chipHeight + (content.hidden > 0 ? metrics.moreLineHeight : 0)
            + double(lines - 1) * metrics.spacing;
}

}

QList<QList<Instant>> monthWeeks(Instant date, const Calendar &calendar)
{
    const DateInterval month = calendar.monthInterval(date);
    const DateInterval firstWeek = calendar.weekInterval(month.start);
    const Instant lastDay = calendar.addDays(month.end, -1);
    // A month interval that is empty, or whose last day does not fall inside it, yields no rows.
    if (!(month.start < month.end) || !(lastDay < month.end))
        return {};
    const DateInterval lastWeek = calendar.weekInterval(lastDay);
    QList<QList<Instant>> rows;
    // Rows are whole weeks, from the week holding the first day through the week holding the last,
    // so the row count is the number of weeks the month touches.
    for (Instant cursor = firstWeek.start; cursor < lastWeek.end;) {
        QList<Instant> row;
        for (int i = 0; i < kDaysPerWeek; ++i) {
            row.append(cursor);
            cursor = nextDay(cursor, calendar);
        }
        rows.append(row);
    }
    return rows;
}

QList<Instant> weekDates(Instant date, const Calendar &calendar)
{
    const DateInterval week = calendar.weekInterval(date);
    if (!(week.start < week.end))
        return {date};
    QList<Instant> days;
    for (int i = 0; i < kDaysPerWeek; ++i)
        days.append(calendar.addDays(week.start, i));
    return days;
}

QStringList orderedWeekdaySymbols(const QStringList &symbols, int firstWeekday)
{
    // firstWeekday counts from 1 and is clamped into the list. With symbols starting on Sunday,
    // firstWeekday 2 starts the result at Monday.
    const qsizetype first = qBound(1, firstWeekday, int(symbols.size())) - 1;
    if (symbols.isEmpty())
        return symbols;
    return symbols.mid(first) + symbols.mid(0, first);
}

QStringList shortWeekdaySymbols(const QLocale &locale)
{
    QStringList symbols;
    for (int weekday = 1; weekday <= kDaysPerWeek; ++weekday)
        symbols.append(locale.dayName(weekday == 1 ? 7 : weekday - 1, QLocale::ShortFormat)); // Qt: Monday 1
    return symbols;
}

QStringList veryShortWeekdaySymbols(const QLocale &locale)
{
    QStringList symbols;
    for (int weekday = 1; weekday <= kDaysPerWeek; ++weekday)
        symbols.append(locale.dayName(weekday == 1 ? 7 : weekday - 1, QLocale::NarrowFormat));
    return symbols;
}

DayCellContent dayCellContent(const QList<Holiday> &holidays, const QList<CalendarEvent> &events, int maxItems)
{
    DayCellContent content;
    // At most two holidays show. Events get the room left in maxItems, and the rest count as
    // hidden: maxItems 4 with 1 holiday and 5 events shows 3 events and hides 2.
    content.holidays = holidays.mid(0, kMaxHolidayChips);
    const qsizetype room = qMax<qsizetype>(0, maxItems - content.holidays.size());
    content.events = events.mid(0, room);
    content.hidden = int(qMax<qsizetype>(0, events.size() - room));
    return content;
}

DayCellContent fittingDayCellContent(const QList<Holiday> &holidays, const QList<CalendarEvent> &events,
                                     int maxItems, double availableHeight, const ChipMetrics &metrics)
{
    // Tries ever fewer lines, with the holidays cut to the same count, until the column fits the
    // height. The first fit wins, so the cell shows as many lines as fit.
    for (int lines = maxItems; lines > 0; --lines) {
        DayCellContent content = dayCellContent(holidays.mid(0, lines), events, lines);
        if (columnHeight(content, metrics) <= availableHeight + kTolerance)
            return content;
    }
    // When no line fits, only the hidden count is left, and even that goes when it does not fit.
    DayCellContent none = dayCellContent({}, events, 0);
    if (columnHeight(none, metrics) > availableHeight + kTolerance)
        none.hidden = 0; // not even the count fits; the label alone shows the day
    return none;
}

double dayLabelHeight(double cellHeight, const ChipMetrics &metrics)
{
    // The label gets what is left after the padding, the label spacing, and room for one chip plus
    // the more line. That is held between the compact and full heights, and never more than the
    // padded cell. With chip 20, spacing 2, more 16 and label text 20, a 100-point cell gives 53,
    // clamped to 36.
    const double oneLineAndCount = metrics.chipHeight + metrics.spacing + metrics.moreLineHeight;
    const double wanted = cellHeight - 2 * kCellVerticalPadding - kLabelSpacing - oneLineAndCount;
    const double label = std::clamp(wanted, compactLabelHeight(metrics), fullLabelHeight(metrics));
    return std::max(0.0, std::min(label, cellHeight - 2 * kCellVerticalPadding));
}

double cellHeightFor(int lines, const ChipMetrics &metrics)
{
    // Each chip brings its spacing, and a more line is always reserved, so a cell sized for n
    // lines also fits the count.
    const double chips = lines > 0 ? lines * metrics.chipHeight + lines * metrics.spacing : 0;
    return 2 * kCellVerticalPadding + fullLabelHeight(metrics) + kLabelSpacing + chips + metrics.moreLineHeight;
}

double gridHeightFor(int rows, int lines, const GridMetrics &metrics)
{
    if (rows <= 0)
        return metrics.headerHeight;
    return metrics.headerHeight + rows * cellHeightFor(lines, metrics.chips) + (rows - 1) * kRowSpacing;
}

double cellHeightIn(double gridHeight, int rows, double headerHeight)
{
    if (rows <= 0)
        return 0;
    // The inverse of gridHeightFor: the header and the gaps between rows come off first, and the
    // rest is shared equally among the rows.
    return std::max(0.0, (gridHeight - headerHeight - (rows - 1) * kRowSpacing) / rows);
}

double smallestGridHeight(int rows, const GridMetrics &metrics)
{
    if (rows <= 0)
        return metrics.headerHeight;
    const ChipMetrics &chips = metrics.chips;
    // The least a row needs: a compact label, one chip and the more line.
    const double cell = 2 * kCellVerticalPadding + compactLabelHeight(chips) + kLabelSpacing + chips.chipHeight
            + chips.spacing + chips.moreLineHeight;
    return metrics.headerHeight + rows * cell + (rows - 1) * kRowSpacing;
}

GridSplit splitGridAndList(double height, int rows, int maxItems, double dayListPreferred, bool withPhotoBar,
                           const GridMetrics &metrics)
{
    GridSplit split;
    // The list is never below its minimum, and its three-row height is capped by the chosen
    // height.
    const double listChosen = std::max(dayListPreferred, metrics.dayListMinimum);
    const double listThreeRows = std::clamp(metrics.dayListThreeRows, metrics.dayListMinimum, listChosen);
    if (withPhotoBar) {
        // The full photo bar shows only when, below it, a six-week grid at its smallest plus the
        // three-row list still fit; otherwise the compact bar is used.
        const bool roomForFullBar =
                height - metrics.photoBarHeight >= smallestGridHeight(kMostWeeks, metrics) + listThreeRows;
        split.photoBarShown = true;
        split.photoBarCompact = !roomForFullBar;
        split.photoBarHeight = roomForFullBar ? metrics.photoBarHeight : metrics.compactPhotoBarHeight;
    }
    const double shared = std::max(0.0, height - split.photoBarHeight);
    // The list first takes up to three rows, as far as the smallest grid allows. It then grows
    // toward the chosen height, as far as the full grid for maxItems allows. It never takes more
    // than the shared height, and the grid gets the rest.
    double list = std::max(metrics.dayListMinimum, std::min(listThreeRows, shared - smallestGridHeight(rows, metrics)));
    list = std::max(list, std::min(listChosen, shared - gridHeightFor(rows, maxItems, metrics)));
    split.dayListHeight = std::min(list, shared);
    split.gridHeight = shared - split.dayListHeight;
    return split;
}

double chipColumnHeight(double cellHeight, double labelHeight)
{
    return std::max(0.0, cellHeight - 2 * kCellVerticalPadding - labelHeight - kLabelSpacing);
}

QString moreText(int hidden)
{
    if (hidden <= 0)
        return {};
    //: A month cell's line for the events that do not fit in it.
    return QCoreApplication::translate("MonthGrid", "+%n more", nullptr, hidden);
}

DayLabelStyle dayLabelStyle(bool isSelected, bool isToday, bool inMonth)
{
    if (isSelected)
        return DayLabelStyle::Selected;
    if (isToday)
        return DayLabelStyle::Today;
    return inMonth ? DayLabelStyle::InMonth : DayLabelStyle::OutsideMonth;
}

DayLabelLook dayLabelLook(DayLabelStyle style)
{
    // Today's background is the accent at 0.18 of its alpha, and days outside the month use the
    // secondary colour at half alpha.
    const Theme theme;
    const auto withAlpha = [](QColor colour, double alpha) {
        colour.setAlphaF(float(colour.alphaF() * alpha));
        return colour;
    };
    switch (style) {
    case DayLabelStyle::Selected: return {theme.white(), theme.accent(), true};
    case DayLabelStyle::Today: return {theme.accent(), withAlpha(theme.accent(), 0.18), true};
    case DayLabelStyle::InMonth: return {theme.primary(), Qt::transparent, false};
    case DayLabelStyle::OutsideMonth: return {withAlpha(theme.secondary(), 0.5), Qt::transparent, false};
    }
    return {};
}

QString dayLabelText(Instant day, const Calendar &calendar)
{
    // The first day of a month carries the month-and-day text; every other day shows only its
    // number.
    if (calendar.day(day) == 1)
        return CalendarFormat::monthDay(day, calendar);
    return calendar.format(day, QStringLiteral("d"));
}
