#pragma once

#include "undohistory.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "eventstore.h"

// The undo history of a store, for the views: undo and redo, what the small bar says, and the
// Delete key's choice between deleting at once (when undo can bring the event back) and asking.
//   UndoSupport { id: undo; store: root.store }   Shortcut { sequence: StandardKey.Undo; onActivated: undo.undo() }
class UndoSupport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stateChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY stateChanged)
    Q_PROPERTY(bool noticeOffersUndo READ noticeOffersUndo NOTIFY stateChanged)

public:
    explicit UndoSupport(QObject *parent = nullptr);

    EventStore *store() const { return m_store; }
    void setStore(EventStore *store);
    bool canUndo() const { return m_history && m_history->canUndo(); }
    bool canRedo() const { return m_history && m_history->canRedo(); }
    QString notice() const { return m_history ? m_history->notice() : QString(); }
    bool noticeOffersUndo() const { return m_history && m_history->noticeOffersUndo(); }

    Q_INVOKABLE bool undo() { return m_history && m_history->undo(); }
    Q_INVOKABLE bool redo() { return m_history && m_history->redo(); }
    Q_INVOKABLE void clearNotice();
    // Deletes the event when undo can restore it where it was (it is not in a calendar on this
    // computer, which would receive the restored copy as a new event elsewhere); false when the
    // caller should ask first.
    Q_INVOKABLE bool deleteAtOnce(const QString &eventId);

signals:
    void storeChanged();
    void stateChanged();

private:
    QPointer<EventStore> m_store;
    QPointer<UndoHistory> m_history;
    QList<QMetaObject::Connection> m_connections;
};
