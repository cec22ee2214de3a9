#pragma once

#include "calendar.h"
#include "calendarevent.h"
#include "eventdayindex.h"
#include "eventlist.h"
#include "eventrowstore.h"
#include "repeatrule.h"
#include "storedkeys.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class Preferences;
class GoogleSignInClient;
class EventStore;

// One event before and after a change made through the store's operations; a creation has no
// before, a deletion no after.
struct EventChange
{
    std::optional<CalendarEvent> before;
    std::optional<CalendarEvent> after;

    bool operator==(const EventChange &) const = default;
};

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

// The single owner of the user's events. The events are kept one per row in the preference
// database (see EventRowStore): a change writes the rows it touches at once, in one transaction
// with the pending deletions it causes. A write that fails keeps the change in memory, says so
// through saveError, and is tried again with the next change and on a timer.
class EventStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString lastSyncError READ lastSyncErrorText NOTIFY lastSyncErrorChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(QString accountSwitchQuestion READ accountSwitchQuestion NOTIFY accountSwitchChanged)
    Q_PROPERTY(QString previousAccount READ previousAccount NOTIFY accountSwitchChanged)

public:
    // Where a new event goes: nothing for the calendar "Save new events to" names, an empty text
    // for the store's own events (sent to Google when signed in), else a calendar of this computer.
    using NewEventTarget = std::optional<QString>;
    // Write-back hooks into the local calendar database, installed by its bridge.
    using LocalWriter = std::function<std::optional<QString>(const CalendarEvent &)>;
    using LocalCreator = std::function<std::optional<QString>(const CalendarEvent &, const NewEventTarget &)>;
    using LocalDeleter = std::function<bool(const QString &localEventId)>;
    // Writes a series whole and answers its members' keys in order, or none to write it member by
    // member.
    using LocalSeriesWriter =
            std::function<std::optional<QStringList>(const QList<CalendarEvent> &members, const NewEventTarget &)>;
    // A calendar a new event may be saved in; an empty id stands for the store's own events.
    struct NewEventCalendar
    {
        QString id;
        QString title;
        QString colourName; // of the palette
        bool operator==(const NewEventCalendar &) const = default;
    };
    // The writable calendars of this computer, and the one "Save new events to" names (empty for
    // the store's own events), as the bridge knows them.
    struct NewEventCalendarChoice
    {
        QList<NewEventCalendar> calendars;
        QString defaultId;
    };
    using NewEventCalendarLister = std::function<NewEventCalendarChoice()>;
    // Why an event is offered in two versions (changed on a server and here), or nothing; and the
    // user's answer to that offer.
    enum class ConflictAnswer { KeepServerVersion, KeepThisComputersVersion };
    struct ConflictHooks
    {
        std::function<std::optional<QString>(const CalendarEvent &)> offer;
        std::function<void(const CalendarEvent &, ConflictAnswer)> settle;
    };
    using RemindersRescheduler = std::function<void(const EventList &)>;
    // Told each change made through add, update, remove and the series operations, as one list
    // per operation (the undo history); whole-list assignments and synchronisation are not told.
    using ChangeRecorder = std::function<void(const QList<EventChange> &)>;
    // Why an event cannot be changed here (its calendar is read-only), or nothing.
    using EditRefusal = std::function<std::optional<QString>(const CalendarEvent &)>;
    // Told the events before and after one change of single events (either side may be absent).
    using ReminderUpdater = std::function<void(const std::optional<CalendarEvent> &before,
                                               const std::optional<CalendarEvent> &after)>;

    // Where earlier versions kept the whole list, its pending deletions and the synchronised
    // account, as preference values: read once and moved into the event rows.
    static inline const QString key = QStringLiteral("dayloom.events");
    static inline const QString pendingDeletesKey = QStringLiteral("dayloom.pendingDeletes");
    static inline const QString syncedAccountKey = QStringLiteral("dayloom.syncedAccountEmail");
    static inline const QString showGoogleEventsKey = QStringLiteral("dayloom.showGoogleEvents");
    static inline const QString &showLocalEventsKey = StoredKeys::showLocalEvents;

    // Loads the stored rows, pending deletions and synchronised account, moving a list kept by an
    // earlier version into rows first. Stored data that cannot be read is copied into
    // `recoveryFolder` (default: "Recovered" in the application data directory) before anything
    // could overwrite it, and the store starts without it.
    explicit EventStore(Preferences &preferences, QObject *parent = nullptr,
                        const QString &recoveryFolder = QString());
    // Writes what setEventAtLater left unwritten.
    ~EventStore() override;

    const EventList &events() const { return m_events; }
    // Whole and element-wise assignment; each writes the rows that differ from the list before
    // (an event still shared with the list before is unchanged and not read again).
    void setEvents(EventList events);
    void setEventAt(qsizetype index, const CalendarEvent &event);
    // Changes an event now and writes the list with the next save, at the latest after
    // `laterSaveDelay`: for marks of the synchronisation that a crash may lose without harm.
    void setEventAtLater(qsizetype index, const CalendarEvent &event);
    void flushPendingSave();
    static constexpr int laterSaveDelay = 300; // milliseconds

    const QStringList &pendingDeletes() const { return m_pendingDeletes; }
    void setPendingDeletes(const QStringList &ids);
    // The Google account the synchronised events belong to.
    std::optional<QString> syncedAccount() const { return m_syncedAccount; }
    void setSyncedAccount(const std::optional<QString> &account);
    // Another account signs in: its events replace the old account's, with no pending deletion
    // and no sync token left, in one write.
    void switchSyncedAccount(QList<CalendarEvent> kept, const QString &account);
    // Changes of the synchronised account that Google has not received: edited or new events
    // (not those of a calendar folder) and queued deletions.
    int unsentChangeCount() const;
    // Another account signed in while changes of the synchronised one wait: nothing is sent or
    // dropped until the user chooses to sign in as that account again, or keepUnsentChangesHere.
    void askAboutAccountSwitch(const QString &newAccount);
    void clearAccountSwitch();
    QString accountSwitchQuestion() const;
    QString previousAccount() const { return m_accountSwitchTo ? m_syncedAccount.value_or(QString()) : QString(); }
    // The waiting changes stay on this computer as its own events, never sent to the new
    // account; the previous account's other events leave the store (they are at Google).
    Q_INVOKABLE void keepUnsentChangesHere();

    // Google's token for asking only what changed since the last complete pull.
    std::optional<QString> googleSyncToken() const { return m_googleSyncToken; }
    void setGoogleSyncToken(const std::optional<QString> &token);
    // A pull's result and the token it ended with, in one write: a token is never stored ahead
    // of the changes it stands for.
    void applyPull(std::optional<QList<CalendarEvent>> merged, const std::optional<QString> &token);

    // Why the last write of the events failed; empty while everything is stored.
    QString saveError() const { return m_saveError; }
    bool hasUnsavedChanges() const { return !m_unsaved.isEmpty(); }
    // When the oldest change not yet stored was made (by the shared clock).
    std::optional<Instant> unsavedSince() const { return m_unsavedSince; }
    // Where the events are kept, for messages.
    QString storageLocation() const;
    // Tries to store what is waiting now; true when nothing is left unsaved.
    bool retrySave();
    static constexpr int retryDelay = 5000; // milliseconds between attempts while writes fail
    // The whole list in the single-value form earlier versions kept, for a backup or a downgrade.
    std::optional<QByteArray> exportedList() const;
    // The list as stored on disk in `preferences`, in the single-value form (what a store opened on
    // them would read); nothing when the rows cannot be read.
    static std::optional<QByteArray> exportStoredList(Preferences &preferences);
    // Bytes the database took for the last write (0 where unknown).
    qint64 bytesOfLastWrite() const { return m_rows.bytesWrittenByLastApply(); }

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

    void add(CalendarEvent event, const NewEventTarget &target = std::nullopt);
    void update(CalendarEvent event);
    void remove(const CalendarEvent &event); // "delete" is a C++ keyword
    void clearAll();
    // Starts a synchronisation when a Google user is signed in; the caller does not wait.
    void requestSync();
    // One synchronisation run; returns at once without a synchroniser or a signed-in user.
    QCoro::Task<> sync();

    // Series: one stored event per occurrence, sharing a seriesId.
    QList<int> occurrenceOffsets(Instant firstStart, RepeatRule rule, const QSet<int> &weekdays, Instant lastDay) const;
    void addSeries(const CalendarEvent &templateEvent, RepeatRule rule, const QSet<int> &weekdays, Instant lastDay,
                   const NewEventTarget &target = std::nullopt);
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
    void setLocalSeriesWriter(LocalSeriesWriter hook) { m_localSeriesWriter = std::move(hook); }
    bool hasLocalHooks() const { return m_localWriter && m_localCreator && m_localDeleter; }
    void setNewEventCalendarLister(NewEventCalendarLister lister) { m_listNewEventCalendars = std::move(lister); }
    // Every calendar a new event may go to, the store's own events first (named for the Google
    // sign-in), and the default among them.
    NewEventCalendarChoice newEventCalendars() const;
    void setConflictHooks(ConflictHooks hooks) { m_conflictHooks = std::move(hooks); }
    std::optional<QString> conflictOffer(const CalendarEvent &event) const
    {
        return m_conflictHooks.offer ? m_conflictHooks.offer(event) : std::nullopt;
    }
    void settleConflict(const CalendarEvent &event, ConflictAnswer answer) const
    {
        if (m_conflictHooks.settle)
            m_conflictHooks.settle(event, answer);
    }

    // The full rebuild runs after whole-list changes; single changes go to the updater when one is
    // installed.
    void setRemindersRescheduler(RemindersRescheduler rescheduler) { m_reschedule = std::move(rescheduler); }
    void setReminderUpdater(ReminderUpdater updater) { m_updateReminders = std::move(updater); }
    void setSynchroniser(EventSynchroniser *synchroniser) { m_synchroniser = synchroniser; }
    void setChangeRecorder(ChangeRecorder recorder) { m_recordChanges = std::move(recorder); }
    void setEditRefusal(EditRefusal refusal) { m_editRefusal = std::move(refusal); }
    std::optional<QString> editRefusal(const CalendarEvent &event) const
    {
        return m_editRefusal ? m_editRefusal(event) : std::nullopt;
    }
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
    void saveErrorChanged();
    void accountSwitchChanged();

private:
    void writeLocalSeries(QList<CalendarEvent> &members, const NewEventTarget &target,
                          const std::function<std::optional<QString>(const CalendarEvent &)> &writeMember);
    // A change of the rows not yet stored: the row to write, or nothing to remove it.
    struct UnsavedChanges
    {
        QHash<QString, std::optional<StoredEventRow>> rows;
        bool pendingDeletes = false;
        bool syncedAccount = false;
        bool googleSyncToken = false;
        bool allDayZone = false;
        bool isEmpty() const
        {
            return rows.isEmpty() && !pendingDeletes && !syncedAccount && !googleSyncToken && !allDayZone;
        }
    };
    // Changes made while one is alive are written together when the outermost one ends.
    class WriteBatch
    {
    public:
        explicit WriteBatch(EventStore &store) : m_store(store) { ++m_store.m_batchDepth; }
        ~WriteBatch();
        WriteBatch(const WriteBatch &) = delete;
        WriteBatch &operator=(const WriteBatch &) = delete;

    private:
        EventStore &m_store;
    };

    // An event decoded from its row, before the rows are put in list order.
    struct LoadedEvent
    {
        double position;
        size_t idHash;
        EventList::Held event;
    };

    void load();
    bool migrateFromPreferences(QStringList &leftovers);
    void takeLoaded(std::vector<LoadedEvent> &&loaded, const StoredEventRows &stored);
    void save();
    void changed(); // saves the list and announces it
    void changedOne(const std::optional<CalendarEvent> &before, const std::optional<CalendarEvent> &after);
    void markWritten(qsizetype index);
    void record(const QList<EventChange> &changes) const;
    void markRemoved(const QString &id);
    void noteUnsaved();
    void setSaveError(const QString &error);
    EventRowChange unsavedChange() const;
    qsizetype indexOfId(const QString &id) const;
    static size_t idHash(const QString &id);
    void rehashIds();
    void anchorAllDayEvents(const QTimeZone &from);
    bool keepUnreadable(const QString &name, const QByteArray &bytes) const;
    GoogleSignInClient &signIn() const;
    QStringList remoteIdsOf(const CalendarEvent &stored) const;

    struct SyncIssue
    {
        QString message;
        CalendarEvent refused;
    };

    Preferences &m_preferences;
    EventRowStore &m_rows;
    QString m_recoveryFolder;
    Calendar m_calendar;
    EventList m_events;
    QList<double> m_positions; // each event's row position, in list order
    // Each event's idHash(id), in list order: finding an id reads this compact list instead of
    // every event's string, and removing an event shifts it as cheaply as the positions.
    QList<size_t> m_idHashes;
    QStringList m_pendingDeletes;
    std::optional<QString> m_syncedAccount;
    std::optional<QString> m_googleSyncToken;
    std::optional<QString> m_accountSwitchTo; // the account waiting for the user's choice
    std::optional<QString> m_allDayZone; // the zone of the stored all-day events' midnights
    UnsavedChanges m_unsaved;
    std::optional<Instant> m_unsavedSince;
    QString m_saveError;
    int m_batchDepth = 0;
    QTimer m_retryTimer;
    bool m_isSyncing = false;
    std::optional<QString> m_lastSyncError;
    LocalWriter m_localWriter;
    LocalCreator m_localCreator;
    LocalDeleter m_localDeleter;
    LocalSeriesWriter m_localSeriesWriter;
    NewEventCalendarLister m_listNewEventCalendars;
    ConflictHooks m_conflictHooks;
    RemindersRescheduler m_reschedule;
    ReminderUpdater m_updateReminders;
    ChangeRecorder m_recordChanges;
    EditRefusal m_editRefusal;
    EventSynchroniser *m_synchroniser = nullptr;
    GoogleSignInClient *m_signIn = nullptr;
    mutable EventDayIndex m_dayIndex; // filled by the const day queries
    QTimer m_saveTimer;
    bool m_laterChangeWaiting = false; // a setEventAtLater change not yet announced
    QHash<QString, SyncIssue> m_syncIssues;
};
