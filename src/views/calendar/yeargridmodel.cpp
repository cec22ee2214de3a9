#include "yeargridmodel.h"

#include "calendarformat.h"
#include "clock.h"
#include "monthgrid.h"

namespace {

constexpr int kMonths = 12;

}

QList<Instant> yearMonthStarts(Instant date, const Calendar &calendar, Instant fallback)
{
    const int year = calendar.year(date);
    QList<Instant> starts;
    for (int month = 1; month <= kMonths; ++month) {
        const QDate first(year, month, 1);
        starts.append(first.isValid() ? calendar.startOfDay(first) : fallback);
    }
    return starts;
}

YearDayMark yearDayMark(bool isToday, qsizetype visibleEvents)
{
    if (isToday)
        return YearDayMark::Today;
    return visibleEvents > 0 ? YearDayMark::Events : YearDayMark::None;
}

YearGridModel::YearGridModel(QObject *parent) : QAbstractListModel(parent), m_selected(Clock::shared().now())
{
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
    const Calendar calendar = store() ? store()->calendar() : Calendar::current();
    return calendar.month(m_selected) - 1;
}

YearGridModel::Card YearGridModel::cardFor(Instant monthStart, Instant today) const
{
    const EventStore &events = *store();
    const Calendar &calendar = events.calendar();
    const QDate month = calendar.dateOf(monthStart);
    const QDate selected = calendar.dateOf(m_selected);
    Card card;
    card.monthStart = monthStart;
    card.title = CalendarFormat::monthName(monthStart, calendar);
    for (const QList<Instant> &week : monthWeeks(monthStart, calendar)) {
        for (const Instant day : week) {
            const QDate date = calendar.dateOf(day);
            const bool inMonth = date.year() == month.year() && date.month() == month.month();
            YearDayMark mark = YearDayMark::None;
            if (inMonth)
                mark = yearDayMark(date == calendar.dateOf(today), events.visibleEventsForDay(day).size());
            card.days.append(QVariantMap{
                    {QStringLiteral("date"), toQml(day)},
                    {QStringLiteral("text"), inMonth ? QString::number(date.day()) : QString()},
                    {QStringLiteral("inMonth"), inMonth},
                    {QStringLiteral("mark"), int(mark)},
                    {QStringLiteral("isSelected"), inMonth && date == selected},
            });
        }
    }
    return card;
}

void YearGridModel::refresh()
{
    QList<Card> cards;
    if (store()) {
        const Instant now = Clock::shared().now();
        for (const Instant monthStart : yearMonthStarts(m_selected, store()->calendar(), now))
            cards.append(cardFor(monthStart, now));
    }
    if (cards.size() == m_cards.size()) {
        // A store change usually touches a day or two: only the cards that differ are redrawn.
        for (int row = 0; row < cards.size(); ++row) {
            if (cards.at(row) == m_cards.at(row))
                continue;
            m_cards[row] = cards.at(row);
            emit dataChanged(index(row), index(row));
        }
        return;
    }
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
}

int YearGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant YearGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Card &card = m_cards.at(index.row());
    switch (role) {
    case MonthStartRole: return toQml(card.monthStart);
    case TitleRole: return card.title;
    case DaysRole: return card.days;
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
