#pragma once

#include "eventstore.h"
#include "preferences.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

// An event store on preferences held in memory, for the calendar views' QML tests.
//   CalendarTestFixture { id: fixture }
//   CalendarView { store: fixture.store }
class CalendarTestFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store CONSTANT)

public:
    explicit CalendarTestFixture(QObject *parent = nullptr);
    ~CalendarTestFixture() override;

    EventStore *store() const { return m_store.get(); }

    // Stores an event and returns its id; an all-day event runs from the start of `start`'s day
    // for `days` days.
    Q_INVOKABLE QString addEvent(const QString &title, const QDateTime &start, const QDateTime &end);
    // The same, for an event that came from a calendar of this computer.
    Q_INVOKABLE QString addFolderEvent(const QString &title, const QDateTime &start, const QDateTime &end);
    Q_INVOKABLE QString addAllDayEvent(const QString &title, const QDateTime &start, int days);
    Q_INVOKABLE QStringList titles() const;
    Q_INVOKABLE void rename(const QString &eventId, const QString &title);
    // Gives the event's title (after its present one), notes, place, teacher and link `length`
    // characters each.
    Q_INVOKABLE void setTexts(const QString &eventId, int length);
    Q_INVOKABLE void setFlag(const QString &key, bool on);
    // The stored event's times (invalid when it is gone).
    Q_INVOKABLE QDateTime startOf(const QString &eventId) const;
    Q_INVOKABLE QDateTime endOf(const QString &eventId) const;
    // Gives the store an undo history, as the application does.
    Q_INVOKABLE void enableUndo();
    // The store's synchronisation state; an empty error clears it.
    Q_INVOKABLE void setSyncState(bool syncing, const QString &error);

private:
    void change(const QString &eventId, const std::function<void(CalendarEvent &)> &edit);
    QString addEventFrom(const QString &title, const QDateTime &start, const QDateTime &end,
                         const std::optional<QString> &folderEventId);

    QTemporaryDir m_recovery;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<EventStore> m_store;
};
