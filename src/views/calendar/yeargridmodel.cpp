/*
 * Builds the year view's data: YearGridModel has one row per month of the selected date's year,
 * each row giving the month's start, its title and a YearMonthModel of day places. `refresh` runs
 * whenever the StoreWatch reports a change and whenever the selected date changes. It lays out
 * each month with `monthPlaces`, fills marks and spoken texts for the days inside the month, and
 * hands the list to that month's model. It then resets the outer model on the first fill, or sends
 * `dataChanged` for the start and title roles when they differ. Nothing is built while no store is
 * set.
 */
#include "yeargridmodel.h"

#include "calendarformat.h"
#include "clock.h"
#include "spokentext.h"

#include <algorithm>

namespace {

constexpr int kMonths = 12;
constexpr int kDaysPerWeek = 7;

}

QList<Instant> yearMonthStarts(Instant date, const Calendar &calendar, Instant fallback)
{
    const int year = calendar.year(date);
    QList<Instant> starts;
    // Months run 1 to 12 of `calendar.year(date)`; a month whose QDate is not valid takes
    // `fallback` in its place, so the list always has twelve entries.
    for (int month = 1; month <= kMonths; ++month) {
        const QDate first(year, month, 1);
        starts.append(first.isValid() ? calendar.startOfDay(first) : fallback);
    }
    return starts;
}

QList<QDate> monthPlaces(QDate firstOfMonth, int firstWeekday)
{
    if (!firstOfMonth.isValid())
        return {};
    // Adding kDaysPerWeek keeps the difference non-negative before `%`, given weekdayOf uses the
    // same numbering as `firstWeekday`. Example: the 1st falls on weekday 4 and weeks start on 1,
    // so (4 - 1 + 7) % 7 = 3 leading places.
    const int lead = (Calendar::weekdayOf(firstOfMonth) - firstWeekday + kDaysPerWeek) % kDaysPerWeek;
    // This rounds up to whole weeks. With a lead of 3 in a 31-day month, (3 + 31 + 6) / 7 * 7 = 35
    // places, five rows.
    const int count = (lead + firstOfMonth.daysInMonth() + kDaysPerWeek - 1) / kDaysPerWeek * kDaysPerWeek;
    QList<QDate> places;
    places.reserve(count);
    for (int i = 0; i < count; ++i)
        places.append(firstOfMonth.addDays(i - lead));
    return places;
}

YearDayMark yearDayMark(bool isToday, qsizetype visibleEvents)
{
    // Today wins over events, and a count of zero gives no mark.
    if (isToday)
        return YearDayMark::Today;
    return visibleEvents > 0 ? YearDayMark::Events : YearDayMark::None;
}

void YearMonthModel::setPlaces(QList<Place> places)
{
    replaceRows(m_places, std::move(places));
    // Only in-month places can be selected. So the index is -1 when the selected date lies in
    // another month, and the signal fires only when the index moves.
    const auto selected = std::find_if(m_places.cbegin(), m_places.cend(), [](const Place &place) { return place.isSelected; });
    const int selectedIndex = selected == m_places.cend() ? -1 : int(selected - m_places.cbegin());
    if (selectedIndex != m_selectedIndex) {
        m_selectedIndex = selectedIndex;
        emit selectedIndexChanged();
    }
}

int YearMonthModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_places.size());
}

QVariant YearMonthModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Place &place = m_places.at(index.row());
    switch (role) {
    // Blank places outside the month give an invalid QDateTime rather than their
    // neighbouring-month date.
    case DateRole: return place.inMonth ? toQml(place.date) : QDateTime();
    case TextRole: return place.text;
    case InMonthRole: return place.inMonth;
    case MarkRole: return int(place.mark);
    case IsSelectedRole: return place.isSelected;
    case SpokenTextRole: return place.spokenText;
    default: return {};
    }
}

QHash<int, QByteArray> YearMonthModel::roleNames() const
{
    return {
            {DateRole, "date"}, {TextRole, "text"}, {InMonthRole, "inMonth"}, {MarkRole, "mark"}, {IsSelectedRole, "isSelected"},
            {SpokenTextRole, "spokenText"},
    };
}

YearGridModel::YearGridModel(QObject *parent) : QAbstractListModel(parent), m_selected(Clock::shared().now())
{
    // The twelve month models are made once, as children, and are refilled in place; their
    // pointers never change.
    for (int i = 0; i < kMonths; ++i)
        m_months.append(new YearMonthModel(this));
    connect(&m_watch, &StoreWatch::changed, this, &YearGridModel::refresh);
}

void YearGridModel::setStore(EventStore *store)
{
    if (m_watch.setStore(store))
        emit storeChanged();
}

void YearGridModel::setSelectedDate(const QDateTime &date)
{
    if (!assignFromQml(m_selected, date))
        return;
    refresh();
    emit selectedDateChanged();
}

int YearGridModel::selectedMonth() const
{
    // Without a store, the month comes from the current calendar, shifted from 1-based to the
    // 0-based card index.
    const Calendar calendar = store() ? store()->calendar() : Calendar::current();
    return calendar.month(m_selected) - 1;
}

void YearGridModel::refresh()
{
    // With no store, the months keep whatever they last held, which is nothing before the first
    // fill.
    if (!store())
        return;
    const EventStore &events = *store();
    const Calendar &calendar = events.calendar();
    const QDate today = calendar.dateOf(Clock::shared().now());
    const QDate selected = calendar.dateOf(m_selected);
    const QList<Instant> starts = yearMonthStarts(m_selected, calendar, Clock::shared().now());
    QStringList titles;
    for (int i = 0; i < kMonths; ++i) {
        const QDate first = calendar.dateOf(starts.at(i));
        titles.append(CalendarFormat::monthName(starts.at(i), calendar));
        QList<YearMonthModel::Place> places;
        // The 1st is rebuilt from the year and month of the start, so a fallback start (now) still
        // yields the first of a month.
        for (const QDate date : monthPlaces(QDate(first.year(), first.month(), 1), calendar.firstWeekday())) {
            YearMonthModel::Place place;
            place.inMonth = date.month() == first.month();
            if (place.inMonth) {
                // Only days of the month are asked about: the others are blank places.
                place.date = calendar.startOfDay(date);
                place.text = QString::number(date.day());
                // Events are counted only for days inside the month, and that count feeds both the
                // mark and the spoken text.
                const qsizetype dayEvents = events.visibleEventsForDay(date).size();
                place.mark = yearDayMark(date == today, dayEvents);
                place.isSelected = date == selected;
                place.spokenText = SpokenText::day(place.date, int(dayEvents), date == today, place.isSelected, calendar);
            }
            places.append(place);
        }
        m_months.at(i)->setPlaces(std::move(places));
    }
    // `m_monthStarts` is empty only before the first refresh. Resetting then takes rowCount from 0
    // to 12. Later changes touch only the start and title roles, since the DaysRole objects stay
    // the same.
    const bool startsChanged = starts != m_monthStarts || titles != m_titles;
    const bool firstFill = m_monthStarts.isEmpty();
    m_monthStarts = starts;
    m_titles = titles;
    if (firstFill) {
        beginResetModel();
        endResetModel();
    } else if (startsChanged) {
        emit dataChanged(index(0), index(kMonths - 1), {MonthStartRole, TitleRole});
    }
}

int YearGridModel::rowCount(const QModelIndex &parent) const
{
    // The model has no rows until the first refresh has filled the month starts.
    return parent.isValid() ? 0 : int(m_monthStarts.size());
}

QVariant YearGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case MonthStartRole: return toQml(m_monthStarts.at(index.row()));
    case TitleRole: return m_titles.at(index.row());
    // The month model stays owned by this model; QML only receives a pointer to it.
    case DaysRole: return QVariant::fromValue<QObject *>(m_months.at(index.row()));
    default: return {};
    }
}

QHash<int, QByteArray> YearGridModel::roleNames() const
{
    return {
            {MonthStartRole, "monthStart"},
            {TitleRole, "title"},
            {DaysRole, "days"},
    };
}
