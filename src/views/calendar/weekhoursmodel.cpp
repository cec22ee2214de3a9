/*
 * Backs the week view. Any change of store (through StoreWatch), date, hour height or column width
 * rebuilds the whole layout with layoutWeekHours and turns it into QML data. refresh builds one
 * map per day. publishDays then splits these maps into headers and into one TimelineBlockModel per
 * day index, and signals only the days whose maps differ. The all-day bars go to a separate
 * TimelineBlockModel.
 */
#include "weekhoursmodel.h"

#include "calendarformat.h"
#include "clock.h"
#include "daytimelinemodel.h"
#include "displaytext.h"
#include "eventmove.h"
#include "monthgrid.h"
#include "palette.h"
#include "spokentext.h"

namespace {
// Blocks keep a small gap to the right edge of their day column.
constexpr double kColumnGap = 4;
constexpr int kWorkingHour = 7;
}

WeekHoursModel::WeekHoursModel(QObject *parent)
    : QObject(parent), m_date(Clock::shared().now()), m_allDayBars(new TimelineBlockModel(this))
{
    connect(&m_watch, &StoreWatch::changed, this, &WeekHoursModel::refresh);
    // Built once here, so a model with no store already shows the week of the current date with
    // empty days.
    refresh();
}

void WeekHoursModel::setStore(EventStore *store)
{
    if (m_watch.setStore(store))
        emit storeChanged();
}

void WeekHoursModel::setDate(const QDateTime &date)
{
    if (!assignFromQml(m_date, date))
        return;
    refresh();
    emit dateChanged();
}

// refresh runs before metricsChanged, so contentChanged has already reported the new geometry by
// the time metricsChanged is emitted.
void WeekHoursModel::setMetric(double &metric, double value)
{
    if (metric == value)
        return;
    metric = value;
    refresh();
    emit metricsChanged();
}

void WeekHoursModel::setHourHeight(double height)
{
    setMetric(m_hourHeight, height);
}

void WeekHoursModel::setColumnWidth(double width)
{
    setMetric(m_columnWidth, width);
}

Calendar WeekHoursModel::calendar() const
{
    return store() ? store()->calendar() : Calendar::current();
}

QDateTime WeekHoursModel::slotStart(int day, int hour) const
{
    // Gives an invalid QDateTime for a day outside the week, or when hourSlotStart gives no
    // instant.
    if (day < 0 || day >= m_layout.days.size())
        return {};
    const auto start = hourSlotStart(m_layout.days.at(day).dayStart, hour, calendar());
    return start ? toQml(*start) : QDateTime();
}

QVariantMap WeekHoursModel::draggedSlot(int day, double fromY, double toY, bool fine) const
{
    if (day < 0 || day >= m_layout.days.size())
        return {};
    const WeekHoursDay &column = m_layout.days.at(day);
    // Passes the column's own length in minutes, so a drag on a 23- or 25-hour day uses the same
    // elapsed scale as the blocks.
    return newEventSlot(column.dayStart, column.minutes, fromY, toY, m_hourHeight, fine, calendar());
}

QVariantMap WeekHoursModel::dayData(const WeekHoursDay &day, const Calendar &cal, Instant now) const
{
    QVariantList blocks;
    // Clamped at zero, so a column narrower than the gap gives no negative width; a 100-wide
    // column gives blocks 96 wide.
    const double eventsWidth = std::max(0.0, m_columnWidth - kColumnGap);
    for (const Placed &placed : day.placed)
        blocks.append(timelineBlockData(placed, blockGeometryIn(placed, 0, eventsWidth, m_hourHeight), cal));
    const bool isToday = cal.isSameDay(day.dayStart, now);
    const bool isSelected = cal.isSameDay(day.dayStart, m_date);
    return {
            {QStringLiteral("date"), toQml(day.dayStart)},
            {QStringLiteral("weekdayText"), shortWeekdaySymbols(Calendar::displayLocale(cal.locale())).value(cal.weekday(day.dayStart) - 1)},
            {QStringLiteral("dayText"), cal.format(day.dayStart, QStringLiteral("d"))},
            {QStringLiteral("isToday"), isToday},
            {QStringLiteral("isSelected"), isSelected},
            {QStringLiteral("spokenText"), SpokenText::day(day.dayStart, day.eventCount, isToday, isSelected, cal)},
            {QStringLiteral("height"), day.minutes / 60.0 * m_hourHeight},
            {QStringLiteral("blocks"), blocks},
    };
}

void WeekHoursModel::refresh()
{
    const Calendar cal = calendar();
    // hourLabelsChanged is emitted only when the calendar's labels really differ from the last
    // ones.
    if (QStringList labels = ::hourLabels(cal); labels != m_hourLabels) {
        m_hourLabels = std::move(labels);
        emit hourLabelsChanged();
    }
    const Instant now = Clock::shared().now();
    const QList<Instant> dayStarts = weekDates(m_date, cal);
    if (const EventStore *events = store()) {
        m_layout = layoutWeekHours(dayStarts, [events](Instant day) { return events->visibleEventsForDay(day); }, cal);
    } else {
        m_layout = layoutWeekHours(dayStarts, [](Instant) { return QList<CalendarEvent>(); }, cal);
    }
    QVariantList days;
    // Reset on every rebuild; these stay at -1 when the week holds neither the selected date nor
    // now.
    m_selectedDay = -1;
    m_nowDay = -1;
    m_nowY = 0;
    // At least 24 hours tall, raised to the longest day: a 1500-minute day at 40 per hour gives
    // 1000 instead of 960.
    m_contentHeight = 24 * m_hourHeight;
    // The scroll target stays at the working hour unless today lies in the shown week.
    m_scrollTargetHour = kWorkingHour;
    for (int i = 0; i < m_layout.days.size(); ++i) {
        const WeekHoursDay &day = m_layout.days.at(i);
        days.append(dayData(day, cal, now));
        m_contentHeight = std::max(m_contentHeight, day.minutes / 60.0 * m_hourHeight);
        if (cal.isSameDay(day.dayStart, m_date))
            m_selectedDay = i;
        if (cal.isSameDay(day.dayStart, now)) {
            m_nowDay = i;
            // Elapsed time, as the blocks are placed: on a day the clocks change the line still
            // meets the events happening now.
            m_nowY = day.dayStart.secondsTo(now) / 3600 * m_hourHeight;
            m_scrollTargetHour = ::scrollTargetHour(day.dayStart, now, cal);
        }
    }
    // The per-day signals come first and contentChanged comes last, once the all-day bars and rows
    // are also up to date.
    publishDays(days);
    m_allDayBars->setBlocks(allDayBarData());
    m_allDayRows = m_layout.allDayRows;
    emit contentChanged();
}

void WeekHoursModel::publishDays(const QVariantList &days)
{
    // When the count differs, every day counts as changed, which also keeps m_days.at(i) from
    // being read past its end.
    const bool countChanged = days.size() != m_days.size();
    QVariantList headers;
    QList<int> changed;
    for (int i = 0; i < days.size(); ++i) {
        QVariantMap header = days.at(i).toMap();
        // Blocks, height and spoken text are left out, so dayHeadersChanged fires only on a change
        // of date, texts or marks, and not on each event edit.
        header.remove(QStringLiteral("blocks"));
        header.remove(QStringLiteral("height"));
        header.remove(QStringLiteral("spokenText"));
        headers.append(header);
        if (countChanged || days.at(i) != m_days.at(i))
            changed.append(i);
    }
    m_days = days;
    // Block models are only added and are reused per day index, so a day's view keeps its model
    // from one week to the next.
    while (m_blockModels.size() < days.size())
        m_blockModels.append(new TimelineBlockModel(this));
    // A day that did not change keeps its blocks: no need to compare them again.
    for (const int i : std::as_const(changed))
        m_blockModels.at(i)->setBlocks(days.at(i).toMap().value(QStringLiteral("blocks")).toList());
    // The count is signalled before the single days, so a view already has the new number of days
    // when it reads them.
    if (countChanged)
        emit dayCountChanged();
    for (const int index : std::as_const(changed))
        emit dayChanged(index);
    if (headers != m_dayHeaders) {
        m_dayHeaders = headers;
        emit dayHeadersChanged();
    }
}

QVariantList WeekHoursModel::allDayBarData() const
{
    QVariantList bars;
    const Calendar cal = calendar();
    for (const AllDayBar &bar : m_layout.allDayBars) {
        // "eventId" is the key that TimelineBlockModel matches on, so an edited bar updates its
        // row in place.
        bars.append(QVariantMap{
                {QStringLiteral("eventId"), bar.event.id},
                {QStringLiteral("title"), DisplayText::shortened(bar.event.title)},
                {QStringLiteral("colour"), colourNamed(bar.event.colorName)},
                {QStringLiteral("spokenText"), spokenEvent(bar.event, cal)},
                {QStringLiteral("firstDay"), bar.firstDay},
                {QStringLiteral("dayCount"), bar.dayCount},
                {QStringLiteral("row"), bar.row},
                {QStringLiteral("continuesBefore"), bar.continuesBefore},
                {QStringLiteral("continuesAfter"), bar.continuesAfter},
        });
    }
    return bars;
}
