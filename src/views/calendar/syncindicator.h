#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "eventstore.h"

// What the calendar toolbar shows of the Google synchronisation and of the online calendar
// accounts: activity while a pass runs, an error mark while the last pass left an error (its text
// as the tooltip, Google's first), nothing otherwise.
//   SyncIndicator { id: sync; store: AppRoot.eventStore; onlineSyncing: …; onlineError: … }
class SyncIndicator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool onlineSyncing READ onlineSyncing WRITE setOnlineSyncing NOTIFY onlineChanged)
    Q_PROPERTY(QString onlineError READ onlineError WRITE setOnlineError NOTIFY onlineChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY stateChanged)

public:
    enum State { Hidden, Syncing, Failed };
    Q_ENUM(State)

    explicit SyncIndicator(QObject *parent = nullptr);

    EventStore *store() const { return m_store; }
    void setStore(EventStore *store);
    bool onlineSyncing() const { return m_onlineSyncing; }
    void setOnlineSyncing(bool syncing);
    QString onlineError() const { return m_onlineError; }
    void setOnlineError(const QString &error);
    State state() const { return m_state; }
    QString toolTip() const { return m_toolTip; }

signals:
    void storeChanged();
    void stateChanged();
    void onlineChanged();

private:
    void update();

    QPointer<EventStore> m_store;
    bool m_onlineSyncing = false;
    QString m_onlineError;
    State m_state = Hidden;
    QString m_toolTip;
};
