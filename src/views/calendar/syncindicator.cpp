#include "syncindicator.h"

SyncIndicator::SyncIndicator(QObject *parent) : QObject(parent) {}

void SyncIndicator::setStore(EventStore *store)
{
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        connect(m_store, &EventStore::isSyncingChanged, this, &SyncIndicator::update);
        connect(m_store, &EventStore::lastSyncErrorChanged, this, &SyncIndicator::update);
    }
    emit storeChanged();
    update();
}

void SyncIndicator::update()
{
    State state = Hidden;
    QString toolTip;
    if (m_store && m_store->isSyncing()) {
        // A pass that runs may clear the last error: activity wins.
        state = Syncing;
        toolTip = QStringLiteral("Syncing with Google Calendar…");
    } else if (m_store && m_store->lastSyncError()) {
        state = Failed;
        toolTip = *m_store->lastSyncError();
    }
    if (state == m_state && toolTip == m_toolTip)
        return;
    m_state = state;
    m_toolTip = toolTip;
    emit stateChanged();
}
