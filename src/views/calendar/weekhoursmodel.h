#pragma once

#include "calendardata.h"
#include "timelineblockmodel.h"
#include "weekhours.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "eventstore.h"

// The week of the selected date on the hour scale, for QML: one entry per day with its header
// texts, its height and its placed blocks (positioned within the day's column), the all-day bars
// across the days, and the current-time line in today's column. Recomputed whenever the store's
// events, a show setting, the date or a metric changes.
//   WeekHoursModel { store: screen.store; date: screen.selectedDate; columnWidth: … }
class WeekHoursModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(double hourHeight READ hourHeight WRITE setHourHeight NOTIFY metricsChanged)
    Q_PROPERTY(double columnWidth READ columnWidth WRITE setColumnWidth NOTIFY metricsChanged)
    // Announced only when they change (the locale's clock), so the rows are not made anew.
    Q_PROPERTY(QStringList hourLabels READ hourLabels NOTIFY hourLabelsChanged)
    // { date, weekdayText, dayText, isToday, isSelected, spokenText, height, blocks }, one per day. Each day
    // is also announced on its own with dayChanged, and only when it changed, so that a column
    // lays out its blocks anew only when they moved.
    Q_PROPERTY(QVariantList days READ days NOTIFY contentChanged)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY dayCountChanged)
    // The header of each day: { date, weekdayText, dayText, isToday, isSelected }.
    Q_PROPERTY(QVariantList dayHeaders READ dayHeaders NOTIFY dayHeadersChanged)
    // A list model of the bars, one role read as `modelData`: { eventId, title, colour, firstDay,
    // dayCount, row, continuesBefore, continuesAfter }. A bar that changed updates in place.
    Q_PROPERTY(QObject *allDayBars READ allDayBars CONSTANT)
    Q_PROPERTY(int allDayRows READ allDayRows NOTIFY contentChanged)
    // The column of the selected date.
    Q_PROPERTY(int selectedDay READ selectedDay NOTIFY contentChanged)
    // The column of today (-1 when today is not shown) and the current-time line's height in it.
    Q_PROPERTY(int nowDay READ nowDay NOTIFY contentChanged)
    Q_PROPERTY(double nowY READ nowY NOTIFY contentChanged)
    // The tallest day: 25 hours in a week where the clocks go back.
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY contentChanged)
    Q_PROPERTY(int scrollTargetHour READ scrollTargetHour NOTIFY contentChanged)

public:
    explicit WeekHoursModel(QObject *parent = nullptr);

    EventStore *store() const { return m_watch.store(); }
    void setStore(EventStore *store);
    QDateTime date() const { return toQml(m_date); }
    void setDate(const QDateTime &date);
    double hourHeight() const { return m_hourHeight; }
    void setHourHeight(double height);
    double columnWidth() const { return m_columnWidth; }
    void setColumnWidth(double width);

    QStringList hourLabels() const { return m_hourLabels; }
    QVariantList days() const { return m_days; }
    int dayCount() const { return int(m_days.size()); }
    QVariantList dayHeaders() const { return m_dayHeaders; }
    Q_INVOKABLE QVariantMap day(int index) const { return m_days.value(index).toMap(); }
    // The blocks of the day in column `index` as a list model that updates changed rows in place.
    Q_INVOKABLE QObject *blocksOf(int index) const { return m_blockModels.value(index); }
    QObject *allDayBars() const { return m_allDayBars; }
    int allDayRows() const { return m_allDayRows; }
    int selectedDay() const { return m_selectedDay; }
    int nowDay() const { return m_nowDay; }
    double nowY() const { return m_nowY; }
    double contentHeight() const { return m_contentHeight; }
    int scrollTargetHour() const { return m_scrollTargetHour; }
    const WeekHoursLayout &layout() const { return m_layout; }

    // The start of a new event at `hour` of the day in column `day`; invalid when there is none.
    Q_INVOKABLE QDateTime slotStart(int day, int hour) const;
    // The new event a drag from `fromY` to `toY` in column `day` makes (see newEventSlot); empty
    // when there is no such day.
    Q_INVOKABLE QVariantMap draggedSlot(int day, double fromY, double toY, bool fine) const;

signals:
    void storeChanged();
    void dateChanged();
    void metricsChanged();
    void contentChanged();
    void hourLabelsChanged();
    void dayChanged(int index);
    void dayCountChanged();
    void dayHeadersChanged();

private:
    void refresh();
    void setMetric(double &metric, double value);
    Calendar calendar() const;
    QVariantMap dayData(const WeekHoursDay &day, const Calendar &calendar, Instant now) const;
    void publishDays(const QVariantList &days);
    QVariantList allDayBarData() const;

    StoreWatch m_watch;
    QStringList m_hourLabels;
    Instant m_date;
    double m_hourHeight = 48;
    double m_columnWidth = 100;
    WeekHoursLayout m_layout;
    QVariantList m_days;
    QVariantList m_dayHeaders;
    QList<TimelineBlockModel *> m_blockModels; // children of the model, one per day
    TimelineBlockModel *m_allDayBars; // a child of the model
    int m_allDayRows = 0;
    int m_selectedDay = -1;
    int m_nowDay = -1;
    double m_nowY = 0;
    double m_contentHeight = 0;
    int m_scrollTargetHour = 7;
};
