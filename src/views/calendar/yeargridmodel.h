#pragma once

#include "calendardata.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include "eventstore.h"

// The first day of each month of the year holding `date`, January to December, at the start of
// the day; a month the calendar cannot build is replaced by `fallback`.
QList<Instant> yearMonthStarts(Instant date, const Calendar &calendar, Instant fallback);

// How a day of a year card is marked, the first case that applies: today (a red circle), a day
// with visible events (a light accent circle), or nothing.
enum class YearDayMark { None, Events, Today };
YearDayMark yearDayMark(bool isToday, qsizetype visibleEvents);

// The twelve month cards of the year view, January to December of the selected date's year. A
// card holds its month's weeks; days of the neighbouring months are blank places. Store changes
// and show settings refresh only the cards whose marks changed.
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
        // One entry per place of the card's weeks: date, text (empty outside the month), inMonth,
        // mark (YearDayMark) and isSelected.
        DaysRole,
    };

    explicit YearGridModel(QObject *parent = nullptr);

    EventStore *store() const { return m_watch.store(); }
    void setStore(EventStore *store);
    QDateTime selectedDate() const { return toQml(m_selected); }
    void setSelectedDate(const QDateTime &date);
    int selectedMonth() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void selectedDateChanged();

private:
    struct Card
    {
        Instant monthStart;
        QString title;
        QVariantList days;

        bool operator==(const Card &) const = default;
    };

    void refresh();
    Card cardFor(Instant monthStart, Instant today) const;

    StoreWatch m_watch;
    Instant m_selected;
    QList<Card> m_cards;
};
