/*
 * Forwards the UndoHistory that belongs to the store. A change to either its stacks or its notice
 * becomes one stateChanged, which covers all the state properties QML reads.
 */
#include "undosupport.h"

#include "calendardata.h"

UndoSupport::UndoSupport(QObject *parent) : QObject(parent) {}

void UndoSupport::setStore(EventStore *store)
{
    if (store == m_store)
        return;
    // The saved connections are dropped before switching, so the old history's signals stop
    // reaching this object. When UndoHistory::of gives null, every query returns false or an empty
    // notice.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_store = store;
    m_history = UndoHistory::of(store);
    if (m_history) {
        m_connections << connect(m_history, &UndoHistory::stacksChanged, this, &UndoSupport::stateChanged);
        m_connections << connect(m_history, &UndoHistory::noticeChanged, this, &UndoSupport::stateChanged);
    }
    emit storeChanged();
    emit stateChanged();
}

void UndoSupport::clearNotice()
{
    if (m_history)
        m_history->clearNotice();
}

bool UndoSupport::deleteAtOnce(const QString &eventId)
{
    if (!m_store || !m_history)
        return false;
    const auto event = findEvent(*m_store, eventId);
    // A missing event returns false, and so does one with a localEventId, so that the caller asks
    // first.
    if (!event || event->localEventId)
        return false;
    removeEvent(*m_store, eventId);
    return true;
}
