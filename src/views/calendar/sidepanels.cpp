#include "sidepanels.h"

#include <QCoreApplication>

#include "calendarformat.h"
#include "clock.h"
#include "googlesignin.h"
#include "monthgrid.h"
#include "preferences.h"

QList<Instant> upcomingDays(Instant now, const Calendar &calendar)
{
    const Instant today = calendar.startOfDay(now);
    QList<Instant> days;
    for (int offset = 0; offset < 7; ++offset) {
        const Instant day = calendar.addDays(today, offset);
        if (calendar.dateOf(day).isValid())
            days.append(day);
    }
    return days;
}

QString upcomingDayLabel(Instant day, Instant now, const Calendar &calendar)
{
    const int offset = calendar.calendarDaysBetween(now, day);
    if (offset == 0)
        return QCoreApplication::translate("SidePanels", "Today");
    if (offset == 1)
        return QCoreApplication::translate("SidePanels", "Tomorrow");
    return calendar.format(day, QStringLiteral("ddd, ") + CalendarFormat::monthDayPattern(calendar.locale()));
}

// The small month calendar.

MiniMonthModel::MiniMonthModel(QObject *parent) : RowListModel(parent), m_selected(Clock::shared().now())
{
    connect(&m_watch, &StoreWatch::changed, this, &MiniMonthModel::refresh);
}

void MiniMonthModel::setStore(EventStore *store)
{
    if (m_watch.setStore(store))
        emit storeChanged();
}

void MiniMonthModel::setSelectedDate(const QDateTime &date)
{
    if (!assignFromQml(m_selected, date))
        return;
    refresh();
    emit selectedDateChanged();
}

Calendar MiniMonthModel::calendar() const
{
    return store() ? store()->calendar() : Calendar::current();
}

QString MiniMonthModel::title() const
{
    const Calendar calendar = this->calendar();
    return CalendarFormat::monthName(m_selected, calendar) + QLatin1Char(' ') + CalendarFormat::yearText(m_selected, calendar);
}

QStringList MiniMonthModel::weekdaySymbols() const
{
    const Calendar calendar = this->calendar();
    return orderedWeekdaySymbols(veryShortWeekdaySymbols(calendar.locale()), calendar.firstWeekday());
}

QDateTime MiniMonthModel::monthStep(int months) const
{
    const Instant moved = calendar().addMonths(m_selected, months);
    return calendar().dateOf(moved).isValid() ? toQml(moved) : toQml(m_selected);
}

void MiniMonthModel::refresh()
{
    QList<Cell> cells;
    if (const EventStore *events = store()) {
        const Calendar &calendar = events->calendar();
        const Instant today = Clock::shared().now();
        const QDate selected = calendar.dateOf(m_selected);
        for (const QList<Instant> &week : monthWeeks(m_selected, calendar)) {
            for (const Instant day : week) {
                const QDate date = calendar.dateOf(day);
                Cell cell;
                cell.date = day;
                cell.inMonth = date.year() == selected.year() && date.month() == selected.month();
                if (cell.inMonth) {
                    cell.label = calendar.locale().toString(date.day());
                    cell.isToday = calendar.isSameDay(day, today);
                    cell.isSelected = date == selected;
                    cell.hasDot = !cell.isSelected && !events->visibleEventsForDay(day).isEmpty();
                }
                cells.append(cell);
            }
        }
    }
    replaceRows(m_cells, std::move(cells));
}

int MiniMonthModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

QVariant MiniMonthModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Cell &cell = m_cells.at(index.row());
    switch (role) {
    case DateRole: return toQml(cell.date);
    case LabelRole: return cell.label;
    case InMonthRole: return cell.inMonth;
    case IsTodayRole: return cell.isToday;
    case IsSelectedRole: return cell.isSelected;
    case HasDotRole: return cell.hasDot;
    default: return {};
    }
}

QHash<int, QByteArray> MiniMonthModel::roleNames() const
{
    return {
            {DateRole, "date"},
            {LabelRole, "label"},
            {InMonthRole, "inMonth"},
            {IsTodayRole, "isToday"},
            {IsSelectedRole, "isSelected"},
            {HasDotRole, "hasDot"},
    };
}

// The upcoming list.

UpcomingModel::UpcomingModel(QObject *parent) : RowListModel(parent)
{
    m_midnight.setObjectName(QStringLiteral("dayChangeCheck"));
    m_midnight.setParent(this);
    m_midnight.setSingleShot(true);
    connect(&m_midnight, &QTimer::timeout, this, &UpcomingModel::refresh);
    connect(&m_watch, &StoreWatch::changed, this, &UpcomingModel::refresh);
}

void UpcomingModel::setStore(EventStore *store)
{
    if (m_watch.setStore(store))
        emit storeChanged();
}

void UpcomingModel::refresh()
{
    QList<Group> groups;
    QList<QVariantList> summaries;
    const EventStore *events = store();
    const Instant now = Clock::shared().now();
    if (events) {
        const Calendar &calendar = events->calendar();
        for (const Instant day : upcomingDays(now, calendar)) {
            Group group;
            for (const Holiday &holiday : shownHolidays(*events, day))
                group.holidays.append(holiday.name);
            QVariantList daySummaries;
            for (const CalendarEvent &event : events->visibleEventsForDay(day))
                daySummaries.append(eventSummary(event, *events, day));
            if (group.holidays.isEmpty() && daySummaries.isEmpty())
                continue;
            group.date = day;
            group.label = upcomingDayLabel(day, now, calendar);
            group.isToday = calendar.isSameDay(day, now);
            groups.append(group);
            summaries.append(daySummaries);
        }
        // Come back just after the next midnight, when the window moves on by a day, and at least
        // every minute: timers stand still while the computer sleeps, and a laptop opened the next
        // morning would otherwise still label yesterday's events "Tomorrow".
        const Instant tomorrow = calendar.addDays(calendar.startOfDay(now), 1);
        const double seconds = tomorrow.seconds - now.seconds;
        m_midnight.start(int(std::clamp(seconds * 1000 + 1000, 1000.0, kDayChangeCheckMilliseconds)));
    } else {
        m_midnight.stop();
    }
    const bool eventsChanged = updateSummaryModels(m_events, std::move(summaries), this);
    if (replaceRows(m_groups, std::move(groups)) || eventsChanged)
        emit contentChanged();
}

int UpcomingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_groups.size());
}

QVariant UpcomingModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Group &group = m_groups.at(index.row());
    switch (role) {
    case DateRole: return toQml(group.date);
    case LabelRole: return group.label;
    case IsTodayRole: return group.isToday;
    case HolidaysRole: return group.holidays;
    case EventsRole: return QVariant::fromValue<QObject *>(m_events.value(index.row()));
    default: return {};
    }
}

QHash<int, QByteArray> UpcomingModel::roleNames() const
{
    return {
            {DateRole, "date"},
            {LabelRole, "label"},
            {IsTodayRole, "isToday"},
            {HolidaysRole, "holidays"},
            {EventsRole, "events"},
    };
}

// The calendars list.

namespace {

struct Source
{
    const char *text;
    const char *colourName; // a colour of the theme
    const QString &key;
};

// The first row's text is the name of Dayloom's own events, which depends on the sign-in.
const Source kSources[] = {
        {"", "accent", CalendarPreferences::showGoogleEventsKey},
        {QT_TRANSLATE_NOOP("SidePanels", "This Computer"), "green", CalendarPreferences::showLocalEventsKey},
        {QT_TRANSLATE_NOOP("SidePanels", "Holidays"), "purple", CalendarPreferences::showHolidaysKey},
};

}

CalendarSourcesModel::CalendarSourcesModel(QObject *parent) : QAbstractListModel(parent)
{
    setGoogleClient(nullptr);
}

void CalendarSourcesModel::setGoogleClient(GoogleSignInClient *client)
{
    disconnect(m_googleConnection);
    m_google = client;
    m_googleConnection = connect(&googleClient(), &GoogleSignInClient::currentUserChanged, this,
                                 [this] { emit dataChanged(index(0), index(0), {TextRole}); });
    emit dataChanged(index(0), index(0), {TextRole});
}

GoogleSignInClient &CalendarSourcesModel::googleClient() const
{
    return m_google ? *m_google : GoogleSignInClient::shared();
}

void CalendarSourcesModel::setStore(EventStore *store)
{
    if (store == m_store)
        return;
    disconnect(m_connection);
    m_store = store;
    if (store) {
        m_connection = connect(&store->preferences(), &Preferences::valueChanged, this, [this](const QString &key) {
            for (int row = 0; row < rowCount(); ++row) {
                if (kSources[row].key == key)
                    emit dataChanged(index(row), index(row), {CheckedRole});
            }
        });
    }
    emit dataChanged(index(0), index(rowCount() - 1), {CheckedRole});
    emit storeChanged();
}

void CalendarSourcesModel::toggle(int row)
{
    if (!m_store || row < 0 || row >= rowCount())
        return;
    Preferences &preferences = m_store->preferences();
    preferences.setBool(kSources[row].key, !CalendarPreferences::flag(preferences, kSources[row].key));
}

int CalendarSourcesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(kSources));
}

QVariant CalendarSourcesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Source &source = kSources[index.row()];
    switch (role) {
    case TextRole: return index.row() == 0 ? googleClient().ownEventsName() : QCoreApplication::translate("SidePanels", source.text);
    case ColourNameRole: return QString::fromLatin1(source.colourName);
    case CheckedRole: return m_store ? CalendarPreferences::flag(m_store->preferences(), source.key) : true;
    default: return {};
    }
}

QHash<int, QByteArray> CalendarSourcesModel::roleNames() const
{
    return {{TextRole, "label"}, {ColourNameRole, "colourName"}, {CheckedRole, "isOn"}};
}
