#pragma once

#include "calendardata.h"
#include "eventsummarymodel.h"
#include "rowlistmodel.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "eventstore.h"

// The start of today and of the six following days: the window of the upcoming list. A day the
// calendar cannot produce is left out.
QList<Instant> upcomingDays(Instant now, const Calendar &calendar);

// "Today", "Tomorrow", else the abbreviated weekday, month and day (Thu, Mar 6).
QString upcomingDayLabel(Instant day, Instant now, const Calendar &calendar);

// The day cells of the small month calendar of the left panel, row by row: the weeks of the
// selected month, with the day number, today and selected marks and whether the day has
// visible events (never marked on the selected day).
//   MiniMonthModel { store: screen.store; selectedDate: screen.selectedDate }
class MiniMonthModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QDateTime selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(QString title READ title NOTIFY selectedDateChanged)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY storeChanged)

public:
    enum Role { DateRole = Qt::UserRole + 1, LabelRole, InMonthRole, IsTodayRole, IsSelectedRole, HasDotRole };

    explicit MiniMonthModel(QObject *parent = nullptr);

    EventStore *store() const { return m_watch.store(); }
    void setStore(EventStore *store);
    QDateTime selectedDate() const { return toQml(m_selected); }
    void setSelectedDate(const QDateTime &date);
    // The month name in full and the year of the selected date (March 2025).
    QString title() const;
    // The very short weekday symbols starting at the calendar's first weekday (S M T W T F S).
    QStringList weekdaySymbols() const;
    // The selected date moved by `months`; the selected date itself when the calendar cannot produce it.
    Q_INVOKABLE QDateTime monthStep(int months) const;
    Q_INVOKABLE void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void selectedDateChanged();

private:
    struct Cell
    {
        Instant date;
        QString label;
        bool inMonth = false;
        bool isToday = false;
        bool isSelected = false;
        bool hasDot = false;

        bool operator==(const Cell &) const = default;
    };

    Calendar calendar() const;

    StoreWatch m_watch;
    Instant m_selected;
    QList<Cell> m_cells;
};

// The day groups of the upcoming list: for each day from today on for a week that has shown
// holidays or visible events, its heading, its holiday names and its events. Refreshes when the
// store or a show setting changes, and again just after midnight so the window moves on.
//   UpcomingModel { store: screen.store }
class UpcomingModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY contentChanged)

public:
    enum Role {
        DateRole = Qt::UserRole + 1,
        LabelRole,
        IsTodayRole,
        HolidaysRole,
        EventsRole, // the group's EventSummaryModel, updated in place while it shows the same events
    };

    explicit UpcomingModel(QObject *parent = nullptr);

    EventStore *store() const { return m_watch.store(); }
    void setStore(EventStore *store);
    bool isEmpty() const { return m_groups.isEmpty(); }
    // Reads the clock again and rebuilds the groups.
    Q_INVOKABLE void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void contentChanged();

private:
    struct Group
    {
        Instant date;
        QString label;
        bool isToday = false;
        QStringList holidays;

        bool operator==(const Group &) const = default;
    };

    StoreWatch m_watch;
    QList<Group> m_groups;
    QList<EventSummaryModel *> m_events; // children, one per group
    static constexpr double kDayChangeCheckMilliseconds = 60 * 1000;
    QTimer m_midnight; // a child, so that tests find it
};

// The three rows of the calendars list, each switching one show setting of the store's
// preferences: Dayloom's own events ("Google Calendar" while signed in to Google, else
// "My Events"), "This Computer" and "Holidays".
//   CalendarSourcesModel { store: screen.store }
class CalendarSourcesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, ColourNameRole, CheckedRole };

    explicit CalendarSourcesModel(QObject *parent = nullptr);

    EventStore *store() const { return m_store; }
    void setStore(EventStore *store);
    // The sign-in that names the first row; the shared one unless replaced (tests replace it).
    void setGoogleClient(GoogleSignInClient *client);
    // Turns the row's setting off when on and on when off.
    Q_INVOKABLE void toggle(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();

private:
    GoogleSignInClient &googleClient() const;

    QPointer<EventStore> m_store;
    QPointer<GoogleSignInClient> m_google;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_googleConnection;
};
