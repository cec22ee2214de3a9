/*
 * Exposes the day timeline to QML: weekday and date texts, hour labels, the now line, summaries of
 * all-day events, and timed blocks as variant maps carrying their geometry. Store changes, a new
 * date and any metric change all run refresh. refresh recomputes everything from the store and
 * TimelineMetrics and emits contentChanged every time. The tap, drag and swipe helpers read the
 * same date and calendar. With no store, the calendar falls back to Calendar::current() and no
 * events appear.
 */
#include "daytimelinemodel.h"
#include "displaytext.h"

#include "calendarformat.h"
#include "clock.h"
#include "eventmove.h"
#include "eventstore.h"
#include "palette.h"

#include <QRectF>

namespace {
constexpr double kNowDotSize = 8;
}

DayTimelineModel::DayTimelineModel(QObject *parent) : QObject(parent), m_date(Clock::shared().now())
{
    connect(&m_watch, &StoreWatch::changed, this, &DayTimelineModel::refresh);
    // Refreshing here fills in the hour labels and date texts before any store is set.
    refresh();
}

void DayTimelineModel::setStore(EventStore *store)
{
    // No refresh is called here; the contents follow the watch's changed signal, connected in the
    // constructor.
    if (m_watch.setStore(store))
        emit storeChanged();
}

void DayTimelineModel::setDate(const QDateTime &date)
{
    if (!assignFromQml(m_date, date))
        return;
    refresh();
    emit dateChanged();
}

// One setter serves all three metrics; block geometry and the now line depend on them, so each
// real change refreshes.
void DayTimelineModel::setMetric(double &metric, double value)
{
    if (metric == value)
        return;
    metric = value;
    refresh();
    emit metricsChanged();
}

void DayTimelineModel::setHourHeight(double height)
{
    setMetric(m_metrics.hourHeight, height);
}

void DayTimelineModel::setLabelWidth(double width)
{
    setMetric(m_metrics.labelWidth, width);
}

void DayTimelineModel::setLayerWidth(double width)
{
    setMetric(m_metrics.layerWidth, width);
}

Calendar DayTimelineModel::calendar() const
{
    return store() ? store()->calendar() : Calendar::current();
}

QDateTime DayTimelineModel::slotStart(int hour) const
{
    const auto start = hourSlotStart(m_date, hour, calendar());
    // A rejected hour gives an invalid QDateTime to QML.
    return start ? toQml(*start) : QDateTime();
}

QVariantMap DayTimelineModel::draggedSlot(double fromY, double toY, bool fine) const
{
    const Calendar cal = calendar();
    const Instant dayStart = cal.startOfDay(m_date);
    // The day's length is measured between two starts of day, so it is 1380 minutes on a 23-hour
    // day and 1500 on a 25-hour day.
    const int dayMinutes = int(dayStart.secondsTo(cal.startOfDay(cal.addDays(dayStart, 1))) / 60);
    return newEventSlot(dayStart, dayMinutes, fromY, toY, m_metrics.hourHeight, fine, cal);
}

QDateTime DayTimelineModel::steppedDate(int n) const
{
    return toQml(calendar().addDays(m_date, n));
}

QVariantMap timelineBlockData(const Placed &placed, const BlockGeometry &geometry, const Calendar &cal)
{
    const CalendarEvent &event = placed.event;
    return {
            {QStringLiteral("eventId"), event.id},
            {QStringLiteral("title"), DisplayText::shortened(event.title)},
            {QStringLiteral("colour"), colourNamed(event.colorName)},
            {QStringLiteral("timeText"), QString(CalendarFormat::shortTime(event.startTime, cal) + QStringLiteral(" – ")
                                                         + CalendarFormat::shortTime(event.endTime, cal))},
            {QStringLiteral("location"), DisplayText::shortened(event.location)},
            {QStringLiteral("instructor"), DisplayText::shortened(event.instructor)},
            {QStringLiteral("spokenText"), spokenEvent(event, cal)},
            {QStringLiteral("column"), placed.column},
            {QStringLiteral("columns"), placed.columns},
            {QStringLiteral("x"), geometry.x},
            {QStringLiteral("y"), geometry.y},
            {QStringLiteral("width"), geometry.width},
            {QStringLiteral("height"), geometry.height},
    };
}

void DayTimelineModel::refresh()
{
    const Calendar cal = calendar();
    // hourLabelsChanged is emitted only when the labels differ, such as after the calendar's
    // locale changes.
    if (QStringList labels = ::hourLabels(cal); labels != m_hourLabels) {
        m_hourLabels = std::move(labels);
        emit hourLabelsChanged();
    }
    const Instant now = Clock::shared().now();
    m_weekdayText = CalendarFormat::weekdayName(m_date, cal);
    m_dateText = CalendarFormat::longDate(m_date, cal);
    m_isToday = cal.isSameDay(m_date, now);
    m_scrollTargetHour = ::scrollTargetHour(m_date, now, cal);
    // The now line is a null rectangle on any day other than today.
    m_nowLine = QRectF();
    if (m_isToday) {
        const double y = currentTimeY(now, cal, m_metrics.hourHeight);
        const double left = m_metrics.eventsLeft();
        // The line begins half a dot left of the events area, is centred on y, and reaches the
        // layer's right edge.
        m_nowLine = QRectF(left - kNowDotSize / 2, y - kNowDotSize / 2, m_metrics.layerWidth - left, kNowDotSize);
    }
    // Both lists are rebuilt from scratch on every refresh.
    m_allDayEvents.clear();
    m_blocks.clear();
    if (const EventStore *events = store()) {
        QList<CalendarEvent> timed;
        for (const CalendarEvent &event : events->visibleEventsForDay(m_date)) {
            // All-day events become summaries; only timed events go through column placement.
            if (event.isAllDay)
                m_allDayEvents.append(eventSummary(event, *events));
            else
                timed.append(event);
        }
        for (const Placed &placed : placeTimedEvents(timed, cal.startOfDay(m_date), cal))
            m_blocks.append(timelineBlockData(placed, blockGeometry(placed, m_metrics), cal));
    }
    emit contentChanged();
}
