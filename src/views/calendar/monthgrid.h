#pragma once

#include "calendar.h"
#include "calendarevent.h"
#include "holidays.h"

#include <QColor>
#include <QList>
#include <QStringList>

// The rows of a month grid: whole weeks, seven starts of days each, from the week holding the
// month's first day to the week holding its last day (4 to 6 rows).
QList<QList<Instant>> monthWeeks(Instant date, const Calendar &calendar);

// The dates of the week that holds `date`, starting on the calendar's first weekday.
QList<Instant> weekDates(Instant date, const Calendar &calendar);

// Weekday symbols listed Sunday first, rotated to begin at `firstWeekday` (1 = Sunday).
QStringList orderedWeekdaySymbols(const QStringList &symbols, int firstWeekday);
// The locale's weekday symbols, Sunday first: short (Sun) and very short (S).
QStringList shortWeekdaySymbols(const QLocale &locale);
QStringList veryShortWeekdaySymbols(const QLocale &locale);

// What one day cell lists below its label.
struct DayCellContent
{
    QList<Holiday> holidays;     // at most two; further holidays are neither shown nor counted
    QList<CalendarEvent> events; // the events that fit
    int hidden = 0;              // events left out, told by the "+N more" line

    bool operator==(const DayCellContent &) const = default;
};

// Fills `maxItems` chip lines: up to two holidays first, then as many events as the room left.
DayCellContent dayCellContent(const QList<Holiday> &holidays, const QList<CalendarEvent> &events, int maxItems);

// The height of each part of a cell's chip column, measured by the view.
struct ChipMetrics
{
    double chipHeight = 0;
    double moreLineHeight = 0;
    double spacing = 0;
    double labelTextHeight = 0; // a line of the day label's text; the label grows when text is large
};

// The content of a cell whose chip column is `availableHeight` high: the lines of
// dayCellContent(…, maxItems), or fewer when they do not fit, so that the "+N more" line always
// stays visible and tells every event left out.
DayCellContent fittingDayCellContent(const QList<Holiday> &holidays, const QList<CalendarEvent> &events,
                                     int maxItems, double availableHeight, const ChipMetrics &metrics);

// The height of a day's label in a cell `cellHeight` high: 36 points, shrinking to no less than
// 28 to keep room for one chip line and the "+N more" line, and never taller than the cell. Both
// bounds grow to hold a label text taller than they are (large text).
double dayLabelHeight(double cellHeight, const ChipMetrics &metrics);
// The height of a cell whose full-size label has `lines` chip lines and the "+N more" line below it.
double cellHeightFor(int lines, const ChipMetrics &metrics);

// The heights that decide how the grid and the day list under it share the screen's height.
struct GridMetrics
{
    ChipMetrics chips;
    double headerHeight = 0;      // the row of weekday names
    double dayListMinimum = 0;    // the day list's header and one row
    double dayListThreeRows = 0;  // the day list's header and three rows
    double photoBarHeight = 0;    // the photo bar with its padding, in Month mode
    double compactPhotoBarHeight = 0; // the same with smaller tiles, for low windows
};

// How the centre column's height below the navigation bar is shared.
struct GridSplit
{
    bool photoBarShown = false;
    bool photoBarCompact = false;
    double photoBarHeight = 0; // 0 while it is not shown
    double gridHeight = 0;
    double dayListHeight = 0;

    bool operator==(const GridSplit &) const = default;
};

// The height of a grid of `rows` weeks whose cells show `lines` chip lines and the "+N more" line.
double gridHeightFor(int rows, int lines, const GridMetrics &metrics);
// The cell height of a grid `gridHeight` high with `rows` weeks.
double cellHeightIn(double gridHeight, int rows, double headerHeight);

// The height of a grid of `rows` weeks whose cells keep one chip line and the "+N more" line under
// a compact day label: the least in which the grid still names an event.
double smallestGridHeight(int rows, const GridMetrics &metrics);

// Shares `height` (everything under the navigation bar but the divider, plus the photo bar's
// place when `withPhotoBar`) between the photo bar, the grid and the day list, in this order:
// - the photo bar always shows in Month mode: at full size where a six-week grid keeps one chip
//   line and the list three rows below it, else compact;
// - the list keeps three rows (or the fewer the user chose) while the grid can keep one chip
//   line; below that it gives way, down to one row;
// - the grid's cells get up to `maxItems` chip lines;
// - the list takes what is left, up to `dayListPreferred`.
GridSplit splitGridAndList(double height, int rows, int maxItems, double dayListPreferred, bool withPhotoBar,
                           const GridMetrics &metrics);
// The height left for the chip column below a label `labelHeight` high.
double chipColumnHeight(double cellHeight, double labelHeight);

// "+3 more"; empty when nothing is hidden.
QString moreText(int hidden);

// How a day's label is drawn, the first case that applies.
enum class DayLabelStyle { Selected, Today, InMonth, OutsideMonth };
DayLabelStyle dayLabelStyle(bool isSelected, bool isToday, bool inMonth);

// The colours and weight of a day's label in a style: white on the accent when selected, the
// accent on a light accent capsule for today, primary in the month, faded secondary outside it.
struct DayLabelLook
{
    QColor text;
    QColor fill; // transparent: no capsule
    bool semibold = false;

    bool operator==(const DayLabelLook &) const = default;
};
DayLabelLook dayLabelLook(DayLabelStyle style);

// The abbreviated month and day on the first of a month (Mar 1), else the day number.
QString dayLabelText(Instant day, const Calendar &calendar);
