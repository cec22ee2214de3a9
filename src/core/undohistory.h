#pragma once

#include "eventstore.h"

#include <QObject>
#include <QString>

// The changes made to the events in this window, to take back and make again: every operation of
// the store's add, update, remove and series operations is one step, holding each touched event
// before and after. Undo and redo go through the same operations, so that a restored, re-created
// or removed event reaches Google and the calendars on this computer like any other change.
// A step whose events changed since (a synchronisation brought another version) is dropped
// with a notice rather than overwrite that change. The history lives as long as the store.
//   auto *history = new UndoHistory(store); …; UndoHistory::of(&store)->undo();
class UndoHistory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stacksChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stacksChanged)
    // What just happened, for the small bar ("Deleted “Dentist”"); empty when there is nothing to say.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // The notice is about a change that can be undone from the bar (a deletion, a move or a resize).
    Q_PROPERTY(bool noticeOffersUndo READ noticeOffersUndo NOTIFY noticeChanged)

public:
    // Becomes the store's child and records its changes from now on.
    explicit UndoHistory(EventStore &store);
    // The history recording `store`'s changes, if one does.
    static UndoHistory *of(const EventStore *store);

    static constexpr int capacity = 100;

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    int undoCount() const { return int(m_undo.size()); }
    QString notice() const { return m_notice; }
    bool noticeOffersUndo() const { return m_noticeOffersUndo; }

    // Takes back the last step; false when there was none or it was dropped.
    Q_INVOKABLE bool undo();
    Q_INVOKABLE bool redo();
    Q_INVOKABLE void clearNotice();

    // Changes made while a group is open form one step (a drag that asks the store twice).
    void beginGroup();
    void endGroup();

    // How a step is told to the user: "Moved “Dentist” to Tue 9:30 AM".
    static QString describe(const QList<EventChange> &changes, const Calendar &calendar);

signals:
    void stacksChanged();
    void noticeChanged();

private:
    using Step = QList<EventChange>;

    void recordStep(const Step &changes);
    // Applies each change's move from `before` to `after` and returns what it did, as stored.
    Step apply(const Step &changes);
    std::optional<QString> conflictIn(const Step &changes) const;
    void renameInSteps(const QString &oldId, const QString &newId);
    bool replay(QList<Step> &from, QList<Step> &to, bool backwards);
    void setNotice(const QString &notice, bool offersUndo);

    EventStore &m_store;
    QList<Step> m_undo;
    QList<Step> m_redo;
    Step m_group;
    int m_groupDepth = 0;
    bool m_applying = false;
    QString m_notice;
    bool m_noticeOffersUndo = false;
};
