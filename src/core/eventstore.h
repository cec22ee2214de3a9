#pragma once

#include "calendar.h"
#include "calendarevent.h"
#include "eventdayindex.h"
#include "repeatrule.h"
#include "storedkeys.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class Preferences;
class GoogleSignInClient;
class EventStore;

// Runs one Google synchronisation of the store; installed by the Google service so that the core
// does not depend on it.
class EventSynchroniser
{
public:
    virtual ~EventSynchroniser() = default;
    virtual QCoro::Task<> sync(EventStore &store) = 0;
    // Stops the store's running synchronisation at once; nothing it receives later is written.
    virtual void cancel(EventStore &) {}
    // The remote id an event without one may have got from an insert whose answer was lost, so
    // that deleting the event here deletes that remote copy too; nothing when it cannot have one.
    virtual std::optional<QString> remoteIdOfUnlinked(const CalendarEvent &) const { return std::nullopt; }
};

// The single owner of the user's events. Every change of the list is written through to the
// preference store at once (no flush exists), and reminders are rebuilt after each write.
class EventStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString lastSyncError READ lastSyncErrorText NOTIFY lastSyncErrorChanged)

public:
    // Write-back hooks into the local calendar database, installed by its bridge.
    using LocalWriter = std::function<std::optional<QString>(const CalendarEvent &)>;
    using LocalCreator = std::function<std::optional<QString>(const CalendarEvent &)>;
    using LocalDeleter = std::function<bool(const QString &localEventId)>;
    using RemindersRescheduler = std::function<void(const QList<CalendarEvent> &)>;

    static inline const QString key = QStringLiteral("dayloom.events");
    static inline const QString pendingDeletesKey = QStringLiteral("dayloom.pendingDeletes");
    static inline const QString syncedAccountKey = QStringLiteral("dayloom.syncedAccountEmail");
    static inline const QString showGoogleEventsKey = QStringLiteral("dayloom.showGoogleEvents");
    static inline const QString &showLocalEventsKey = StoredKeys::showLocalEvents;

    // Loads the stored list and pending deletions. Stored data that cannot be read is copied into
    // `recoveryFolder` (default: "Recovered" in the application data directory) before anything
    // could overwrite it, and the store starts without it.
    explicit EventStore(Preferences &preferences, QObject *parent = nullptr,
                        const QString &recoveryFolder = QString());
    // Writes what setEventAtLater left unwritten.
    ~EventStore() override;

    const QList<CalendarEvent> &events() const { return m_events; }
    // Whole and element-wise assignment; both save, even when nothing changed.
    void setEvents(QList<CalendarEvent> events);
    void setEventAt(qsizetype index, const CalendarEvent &event);
    // Changes an event now and writes the list with the next save, at the latest after
    // `laterSaveDelay`: for marks of the synchronisation that a crash may lose without harm.
    void setEventAtLater(qsizetype index, const CalendarEvent &event);
    void flushPendingSave();
    static constexpr int laterSaveDelay = 300; // milliseconds

    const QStringList &pendingDeletes() const { return m_pendingDeletes; }
    void setPendingDeletes(const QStringList &ids);

    bool isSyncing() const { return m_isSyncing; }
    void setSyncing(bool syncing);
    std::optional<QString> lastSyncError() const { return m_lastSyncError; }
    QString lastSyncErrorText() const { return m_lastSyncError.value_or(QString()); }
    void setLastSyncError(const std::optional<QString> &message);
    bool needsResync = false;
    // Stops a running synchronisation at once (sign-out, account deletion, quitting).
    void stopSync();

    // Events Google refused for good (their content, not the connection, was the problem) are
    // set aside with the message until the user changes them: isSetAside is true while the
    // stored event still equals the refused one.
    void setAside(const CalendarEvent &refused, const QString &message);
    void clearSyncIssue(const QString &id);
    bool isSetAside(const CalendarEvent &event) const;
    // The message of the event's refused change, or an empty text.
    Q_INVOKABLE QString syncIssue(const QString &id) const;

    void add(CalendarEvent event);
    void update(CalendarEvent event);
    void remove(const CalendarEvent &event); // "delete" is a C++ keyword
    void clearAll();
    // Starts a synchronisation when a Google user is signed in; the caller does not wait.
    void requestSync();
    // One synchronisation run; returns at once without a synchroniser or a signed-in user.
    QCoro::Task<> sync();

    // Series: one stored event per occurrence, sharing a seriesId.
    QList<int> occurrenceOffsets(Instant firstStart, RepeatRule rule, const QSet<int> &weekdays, Instant lastDay) const;
    void addSeries(const CalendarEvent &templateEvent, RepeatRule rule, const QSet<int> &weekdays, Instant lastDay);
    // Applies the edited member's texts, settings and time of day to every member; each keeps its day.
    void updateSeries(const CalendarEvent &edited);
    void removeSeries(const CalendarEvent &event);
    int seriesCount(const CalendarEvent &event) const;

    // Every event overlapping the calendar day holding `day`: all-day first, then by start.
    // Both day queries answer from an index of the list kept in memory (see EventDayIndex).
    QList<CalendarEvent> eventsForDay(Instant day) const;
    // eventsForDay filtered by the "show Google events" and "show local calendar events" settings,
    // read afresh on every call.
    QList<CalendarEvent> visibleEventsForDay(Instant day) const;
    // The same for a calendar date of the store's calendar, sparing views that lay out dates the
    // conversion to an instant and back.
    QList<CalendarEvent> visibleEventsForDay(QDate date) const;
    // Forgets the day index; the next query rebuilds it. Changes of the list and setCalendar do
    // this themselves; call it when the calendar's days change in some other way (for example the
    // system time zone behind the store's calendar).
    void invalidateDayIndex() { m_dayIndex.invalidate(); }

    void setLocalWriter(LocalWriter hook) { m_localWriter = std::move(hook); }
    void setLocalCreator(LocalCreator hook) { m_localCreator = std::move(hook); }
    void setLocalDeleter(LocalDeleter hook) { m_localDeleter = std::move(hook); }
    bool hasLocalHooks() const { return m_localWriter && m_localCreator && m_localDeleter; }

    void setRemindersRescheduler(RemindersRescheduler rescheduler) { m_reschedule = std::move(rescheduler); }
    void setSynchroniser(EventSynchroniser *synchroniser) { m_synchroniser = synchroniser; }
    void setSignInClient(GoogleSignInClient *client) { m_signIn = client; }
    // A new calendar (time zone, first weekday) moves day boundaries: the day index starts afresh,
    // and the change is announced with the calendar it replaces.
    void setCalendar(const Calendar &calendar);
    const Calendar &calendar() const { return m_calendar; }
    Preferences &preferences() const { return m_preferences; }

signals:
    void eventsChanged();
    void calendarChanged(const Calendar &previous);
    void isSyncingChanged();
    void lastSyncErrorChanged();
    void syncIssuesChanged();

private:
    void load();
    void loadPendingDeletes();
    void save();
    void changed(); // saves the list and announces it
    void keepUnreadable(const QString &name, const QByteArray &bytes) const;
    GoogleSignInClient &signIn() const;
    QStringList remoteIdsOf(const CalendarEvent &stored) const;

    struct SyncIssue
    {
        QString message;
        CalendarEvent refused;
    };

    Preferences &m_preferences;
    QString m_recoveryFolder;
    Calendar m_calendar;
    QList<CalendarEvent> m_events;
    QStringList m_pendingDeletes;
    bool m_isSyncing = false;
    std::optional<QString> m_lastSyncError;
    LocalWriter m_localWriter;
    LocalCreator m_localCreator;
    LocalDeleter m_localDeleter;
    RemindersRescheduler m_reschedule;
    EventSynchroniser *m_synchroniser = nullptr;
    GoogleSignInClient *m_signIn = nullptr;
    mutable EventDayIndex m_dayIndex; // filled by the const day queries
    QTimer m_saveTimer;
    QHash<QString, SyncIssue> m_syncIssues;
};
