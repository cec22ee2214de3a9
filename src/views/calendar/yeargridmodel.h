#pragma once

#include "calendardata.h"
#include "rowlistmodel.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include "eventstore.h"

// The first day of each month of the year holding `date`, January to December, at the start of
// the day; a month the calendar cannot build is replaced by `fallback`.
QList<Instant> yearMonthStarts(Instant date, const Calendar &calendar, Instant fallback);

// The places of a month's weeks, seven a row, from the week holding the 1st to the week holding
// the last day, with weeks starting on `firstWeekday` (1 = Sunday): the dates of monthWeeks,
// worked out on dates alone.
QList<QDate> monthPlaces(QDate firstOfMonth, int firstWeekday);

// How a day of a year card is marked, the first case that applies: today (a red circle), a day
// with visible events (a light accent circle), or nothing.
enum class YearDayMark { None, Events, Today };
YearDayMark yearDayMark(bool isToday, qsizetype visibleEvents);

// The places of one year card, a row each: date, text (the day number; empty outside the month),
// inMonth, mark (YearDayMark), isSelected and spokenText. A refresh redraws only the places that changed.
class YearMonthModel : public RowListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    // The row of the selected day, -1 when it is in another month.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    enum Role { DateRole = Qt::UserRole + 1, TextRole, InMonthRole, MarkRole, IsSelectedRole, SpokenTextRole };

    struct Place
    {
        Instant date;
        QString text;
        bool inMonth = false;
        YearDayMark mark = YearDayMark::None;
        bool isSelected = false;
        QString spokenText; // what a screen reader says for the day

        bool operator==(const Place &) const = default;
    };

    using RowListModel::RowListModel;

    const QList<Place> &places() const { return m_places; }
    void setPlaces(QList<Place> places);
    int selectedIndex() const { return m_selectedIndex; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void selectedIndexChanged();

private:
    QList<Place> m_places;
    int m_selectedIndex = -1;
};

// The twelve month cards of the year view, January to December of the selected date's year. A
// card holds its month's weeks; days of the neighbouring months are blank places. Store changes
// and show settings redraw only the day places whose marks changed.
//   YearGridModel { store: screen.store; selectedDate: screen.selectedDate }
class YearGridModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QDateTime selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    // The card (0 = January) holding the selected date.
    Q_PROPERTY(int selectedMonth READ selectedMonth NOTIFY selectedDateChanged)

public:
    enum Role {
        MonthStartRole = Qt::UserRole + 1,
        TitleRole,
        DaysRole, // the card's YearMonthModel
    };

    explicit YearGridModel(QObject *parent = nullptr);

    EventStore *store() const { return m_watch.store(); }
    void setStore(EventStore *store);
    QDateTime selectedDate() const { return toQml(m_selected); }
    void setSelectedDate(const QDateTime &date);
    int selectedMonth() const;
    const YearMonthModel &month(int index) const { return *m_months.at(index); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void selectedDateChanged();

private:
    void refresh();

    StoreWatch m_watch;
    Instant m_selected;
    QList<Instant> m_monthStarts;
    QStringList m_titles;
    QList<YearMonthModel *> m_months; // children, one per card
};
