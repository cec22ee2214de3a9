#pragma once

#include "calendardata.h"
#include "eventsearch.h"
#include "eventstore.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The results of the search field as it is typed: every matching event of the store (a series
// once), upcoming ones first from the soonest, then past ones from the latest. Rows carry a section
// text (the day, and "Past" before past days) for the list's date headers.
//   EventSearchModel { store: root.store; query: field.text }
class EventSearchModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
    // What the list says when it has no rows, or empty while there is nothing to search for.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY resultsChanged)

public:
    enum Role {
        EventIdRole = Qt::UserRole + 1,
        TitleRole,
        SectionRole,
        TimeTextRole,
        DetailTextRole,
        IsPastRole,
        ColourRole,
    };

    explicit EventSearchModel(QObject *parent = nullptr);

    EventStore *store() const { return m_watch.store(); }
    void setStore(EventStore *store);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    int count() const { return int(m_rows.size()); }
    QString emptyText() const;
    // The event id of a row, or empty.
    Q_INVOKABLE QString eventIdAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void queryChanged();
    void resultsChanged();

private:
    struct Row
    {
        CalendarEvent event;
        bool isPast = false;
    };
    void search();

    StoreWatch m_watch;
    QString m_query;
    EventSearch m_search;
    bool m_indexStale = true;
    QList<Row> m_rows;
};
