/*
 * Folds the store's Google sync state and the online-account syncing flag and error, which QML
 * sets, into one state and tooltip. Every setter and store signal ends in update(), which works
 * out both again from scratch and emits stateChanged only when one of them differs, so repeated
 * signals cost the views nothing.
 */
#include "syncindicator.h"

SyncIndicator::SyncIndicator(QObject *parent) : QObject(parent) {}

void SyncIndicator::setStore(EventStore *store)
{
    if (m_store == store)
        return;
    // Drops every connection from the old store to this object, so a replaced store no longer
    // drives update().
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

void SyncIndicator::setOnlineSyncing(bool syncing)
{
    if (syncing == m_onlineSyncing)
        return;
    m_onlineSyncing = syncing;
    emit onlineChanged();
    update();
}

void SyncIndicator::setOnlineError(const QString &error)
{
    if (error == m_onlineError)
        return;
    m_onlineError = error;
    emit onlineChanged();
    update();
}

void SyncIndicator::update()
{
    State state = Hidden;
    QString toolTip;
    const bool googleSyncing = m_store && m_store->isSyncing();
    if (googleSyncing || m_onlineSyncing) {
        // A pass that runs may clear the last error: activity wins.
        state = Syncing;
        toolTip = googleSyncing ? tr("Syncing with Google Calendar…") : tr("Syncing online calendars…");
    } else if (m_store && m_store->lastSyncError()) {
        state = Failed;
        toolTip = *m_store->lastSyncError();
    } else if (!m_onlineError.isEmpty()) {
        state = Failed;
        toolTip = m_onlineError;
    }
    if (state == m_state && toolTip == m_toolTip)
        return;
    m_state = state;
    m_toolTip = toolTip;
    emit stateChanged();
}
