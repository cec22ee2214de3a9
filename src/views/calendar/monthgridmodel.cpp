#include "monthgridmodel.h"

#include "clock.h"
#include "desktopappearance.h"
#include "eventstore.h"
#include "spokentext.h"

#include <algorithm>

MonthGridModel::MonthGridModel(QObject *parent) : RowListModel(parent), m_selected(Clock::shared().now())
{
    connect(&m_watch, &StoreWatch::changed, this, &MonthGridModel::refresh);
    // The label colours follow the desktop's light or dark style.
    connect(&DesktopAppearance::shared(), &DesktopAppearance::prefersDarkChanged, this, [this] {
        if (!m_cells.isEmpty())
            emit dataChanged(index(0), index(int(m_cells.size()) - 1), {LabelColourRole, LabelFillRole});
    });
}

void MonthGridModel::setStore(EventStore *store)
{
    if (m_watch.setStore(store))
        emit storeChanged();
}

void MonthGridModel::setSelectedDate(const QDateTime &date)
{
    if (!assignFromQml(m_selected, date))
        return;
    refresh();
    emit selectedDateChanged();
}

void MonthGridModel::setMaxItems(int maxItems)
{
    if (maxItems == m_maxItems)
        return;
    m_maxItems = maxItems;
    refresh();
    emit maxItemsChanged();
}

void MonthGridModel::setSingleWeek(bool singleWeek)
{
    if (singleWeek == m_singleWeek)
        return;
    m_singleWeek = singleWeek;
    refresh();
    emit singleWeekChanged();
}

void MonthGridModel::setMetric(double &metric, double value)
{
    if (metric == value)
        return;
    metric = value;
    refresh();
    emit metricsChanged();
}

void MonthGridModel::setGridHeight(double height)
{
    setMetric(m_gridHeight, height);
}

void MonthGridModel::setHeaderHeight(double height)
{
    setMetric(m_headerHeight, height);
}

void MonthGridModel::setChipHeight(double height)
{
    setMetric(m_metrics.chipHeight, height);
}

void MonthGridModel::setMoreLineHeight(double height)
{
    setMetric(m_metrics.moreLineHeight, height);
}

void MonthGridModel::setLabelTextHeight(double height)
{
    setMetric(m_metrics.labelTextHeight, height);
}

void MonthGridModel::setChipSpacing(double spacing)
{
    setMetric(m_metrics.spacing, spacing);
}

QStringList MonthGridModel::weekdaySymbols() const
{
    const Calendar calendar = store() ? store()->calendar() : Calendar::current();
    QStringList symbols = orderedWeekdaySymbols(shortWeekdaySymbols(calendar.locale()), calendar.firstWeekday());
    for (QString &symbol : symbols)
        symbol = calendar.locale().toUpper(symbol);
    return symbols;
}

MonthGridModel::Cell MonthGridModel::cellFor(Instant day, Instant today, double cellHeight, QVariantList &events) const
{
    const EventStore &store = *this->store();
    const Calendar &calendar = store.calendar();
    const QDate date = calendar.dateOf(day);
    const QDate selected = calendar.dateOf(m_selected);
    Cell cell;
    cell.date = day;
    cell.label = dayLabelText(day, calendar);
    cell.isToday = calendar.isSameDay(day, today);
    cell.isSelected = date == selected;
    cell.inMonth = m_singleWeek || (date.year() == selected.year() && date.month() == selected.month());
    cell.style = dayLabelStyle(cell.isSelected, cell.isToday, cell.inMonth);
    const QList<CalendarEvent> dayEvents = store.visibleEventsForDay(day);
    cell.spoken = SpokenText::day(day, int(dayEvents.size()), cell.isToday, cell.isSelected, calendar);
    const DayCellContent content = fittingDayCellContent(shownHolidays(store, day), dayEvents,
                                                         m_maxItems, chipColumnHeight(cellHeight, dayLabelHeight(cellHeight, m_metrics)), m_metrics);
    for (const Holiday &holiday : content.holidays)
        cell.holidays.append(holiday.name);
    for (const CalendarEvent &event : content.events)
        events.append(eventSummary(event, store));
    cell.more = moreText(content.hidden);
    return cell;
}

void MonthGridModel::refresh()
{
    QList<Cell> cells;
    QList<QVariantList> events;
    if (store()) {
        const Instant today = Clock::shared().now();
        const Calendar &calendar = store()->calendar();
        const QList<QList<Instant>> weeks = m_singleWeek ? QList<QList<Instant>>{weekDates(m_selected, calendar)}
                                                         : monthWeeks(m_selected, calendar);
        const double height = cellHeightIn(m_gridHeight, int(weeks.size()), m_headerHeight);
        for (const QList<Instant> &week : weeks) {
            for (const Instant day : week)
                cells.append(cellFor(day, today, height, events.emplace_back()));
        }
    }
    const bool resized = cells.size() != m_cells.size();
    updateSummaryModels(m_events, std::move(events), this);
    replaceRows(m_cells, std::move(cells));
    const auto selected = std::find_if(m_cells.cbegin(), m_cells.cend(), [](const Cell &cell) { return cell.isSelected; });
    const int selectedIndex = selected == m_cells.cend() ? -1 : int(selected - m_cells.cbegin());
    if (selectedIndex != m_selectedIndex) {
        m_selectedIndex = selectedIndex;
        emit selectedIndexChanged();
    }
    if (resized) {
        emit rowsChanged();
        emit metricsChanged(); // the cells share the height anew
    }
}

int MonthGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

QVariant MonthGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Cell &cell = m_cells.at(index.row());
    switch (role) {
    case DateRole: return toQml(cell.date);
    case LabelRole: return cell.label;
    case LabelStyleRole: return int(cell.style);
    case LabelColourRole: return dayLabelLook(cell.style).text;
    case LabelFillRole: return dayLabelLook(cell.style).fill;
    case LabelSemiboldRole: return dayLabelLook(cell.style).semibold;
    case HolidaysRole: return cell.holidays;
    case EventsRole: return QVariant::fromValue<QObject *>(m_events.value(index.row()));
    case MoreTextRole: return cell.more;
    case IsTodayRole: return cell.isToday;
    case IsSelectedRole: return cell.isSelected;
    case InMonthRole: return cell.inMonth;
    case SpokenTextRole: return cell.spoken;
    default: return {};
    }
}

QHash<int, QByteArray> MonthGridModel::roleNames() const
{
    return {
            {DateRole, "date"},
            {LabelRole, "label"},
            {LabelStyleRole, "labelStyle"},
            {LabelColourRole, "labelColour"},
            {LabelFillRole, "labelFill"},
            {LabelSemiboldRole, "labelSemibold"},
            {HolidaysRole, "holidays"},
            {EventsRole, "events"},
            {MoreTextRole, "moreText"},
            {IsTodayRole, "isToday"},
            {IsSelectedRole, "isSelected"},
            {InMonthRole, "inMonth"},
            {SpokenTextRole, "spokenText"},
    };
}
