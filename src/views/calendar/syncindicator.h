#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "eventstore.h"

// What the calendar toolbar shows of the Google synchronisation: activity while a pass runs, an
// error mark while the last pass left an error (its text as the tooltip), nothing otherwise.
//   SyncIndicator { id: sync; store: AppRoot.eventStore }
class SyncIndicator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY stateChanged)

public:
    enum State { Hidden, Syncing, Failed };
    Q_ENUM(State)

    explicit SyncIndicator(QObject *parent = nullptr);

    EventStore *store() const { return m_store; }
    void setStore(EventStore *store);
    State state() const { return m_state; }
    QString toolTip() const { return m_toolTip; }

signals:
    void storeChanged();
    void stateChanged();

private:
    void update();

    QPointer<EventStore> m_store;
    State m_state = Hidden;
    QString m_toolTip;
};
