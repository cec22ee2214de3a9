#pragma once

#include "calendar.h"
#include "calendardatabase.h"
#include "calendarevent.h"
#include "storedkeys.h"
#include "calendarinfo.h"
#include "eventstore.h"

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class EventStore;
class Preferences;

// Mirrors the chosen calendars of the calendar database of this computer into the event store, and
// writes edits, deletions and new events of those calendars back. Each occurrence becomes one event
// whose `localEventId` is its occurrence key (see occurrenceKey).
//
// The mirror covers 30 days back to 365 days ahead, and besides that the dates the user browses
// (browse): the last few such ranges stay mirrored, and imported events the user has not changed
// leave the store once they lie outside every range covered, since the files give them back at
// any time. Events the user recoloured, categorised or gave reminders stay.
//
// The bridge lives on the main thread and its operations are tasks started there; the files are
// read on a worker thread, and each pass reaches the store as one assignment.
class LocalCalendarSync : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasAccess READ hasAccess NOTIFY hasAccessChanged)
    Q_PROPERTY(bool isDenied READ isDenied NOTIFY isDeniedChanged)
    // Each calendar as a map with the keys id, title, source and canEdit.
    Q_PROPERTY(QVariantList calendars READ calendarList NOTIFY calendarsChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged) // empty when absent
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool hasChosenCalendars READ hasChosenCalendars NOTIFY chosenIDsChanged)
    Q_PROPERTY(QStringList chosenIDs READ chosenIdList NOTIFY chosenIDsChanged) // sorted
    Q_PROPERTY(QString newEventCalendarID READ newEventCalendarText NOTIFY newEventCalendarIDChanged)

public:
    static inline const QString &enabledKey = StoredKeys::localSyncEnabled;
    static inline const QString &chosenKey = StoredKeys::localCalendarIds;
    static inline const QString &newEventKey = StoredKeys::localNewEventCalendarId;
    static inline const QString &userOffKey = StoredKeys::localUserTurnedOff;

    static inline const QString notFoundMessage = QStringLiteral("Couldn't find that event in the calendars on this computer.");
    static inline const QString readOnlyChangeMessage =
            QStringLiteral("That calendar is read-only, so the change was not saved.");
    static inline const QString readOnlyDeletionMessage =
            QStringLiteral("That calendar is read-only, so the event was not deleted.");
    static inline const QString saveFailedPrefix = QStringLiteral("Couldn't save to the calendars on this computer: ");
    static inline const QString deleteFailedPrefix = QStringLiteral("Couldn't delete from the calendars on this computer: ");

    // Restores the choices from `preferences` and reads the access state. Dates are computed in
    // `calendar`, or in the user's current calendar at each use when none is given.
    LocalCalendarSync(Preferences &preferences, CalendarDatabase &database,
                      std::optional<Calendar> calendar = std::nullopt, QObject *parent = nullptr);
    ~LocalCalendarSync() override;

    // The occurrence key: the database identifier, "|", and the start in whole seconds since
    // 1970, truncated toward zero.
    static QString occurrenceKey(const QString &identifier, Instant start);
    struct Times
    {
        Instant start;
        Instant end;
    };
    // An occurrence's times as an event keeps them: all-day ones from the start of the first day
    // to the start of the day after the last, whatever end the database gave.
    static Times importedTimes(const DeviceEvent &occurrence, const Calendar &calendar);

    bool hasAccess() const { return m_hasAccess; }
    bool isDenied() const { return m_isDenied; }
    const QList<CalendarInfo> &calendars() const { return m_calendars; }
    QVariantList calendarList() const;
    bool isSyncing() const { return m_isSyncing; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }
    // The files of the calendars shown that the last read skipped, each as "calendar id/file name".
    const QStringList &unreadableFiles() const { return m_unreadableFiles; }
    // "1 file could not be read: trip.ics" for the calendar's skipped files, or empty.
    QString unreadableText(const QString &calendarId) const;
    // Names at most three files, then how many more.
    static QString unreadableSummary(const QStringList &fileNames);
    bool isEnabled() const { return m_isEnabled; }
    const std::optional<QSet<QString>> &chosenIDs() const { return m_chosenIDs; }
    bool hasChosenCalendars() const { return m_chosenIDs.has_value(); }
    QStringList chosenIdList() const;
    const std::optional<QString> &newEventCalendarID() const { return m_newEventCalendarID; }
    QString newEventCalendarText() const { return m_newEventCalendarID.value_or(QString()); }
    EventStore *store() const;
    CalendarDatabase &database() const { return m_database; }
    // The calendars whose events may be written, for choices of where events go.
    QList<CalendarInfo> writableCalendars() const;

    // Keeps `store` weakly, installs the write-back hooks in it and, once, re-imports on every
    // change of the database.
    void attach(EventStore &store);

    // Reads the access state; with access, lists the calendars.
    void refreshAccess();
    void loadCalendars();
    // The calendars shown until the user chooses: the local ones and those of "iCloud", else all
    // but birthday and subscription calendars.
    QSet<QString> defaultCalendarIDs();
    Q_INVOKABLE bool isCalendarShown(const QString &calendarId);
    Q_INVOKABLE void setCalendar(const QString &calendarId, bool shown);
    void setNewEventCalendar(const std::optional<QString> &calendarId);
    // For the settings picker: an empty identifier chooses no calendar.
    Q_INVOKABLE void chooseNewEventCalendar(const QString &calendarId);

    // Asks for access and turns the bridge on when it is granted; imports then.
    QCoro::Task<> turnOn();
    Q_INVOKABLE void turnOnLater(); // turnOn as a task nobody waits for
    Q_INVOKABLE void turnOff();
    // Erasing the account: the calendar choice and the calendar for new events become unset.
    void forgetCalendarChoices();
    // Start-up: imports when on, asks when never answered, and does nothing once the user turned
    // the bridge off or access was refused.
    QCoro::Task<> start();
    // Reads the files of the import window on a worker now, when the bridge is on, so that the
    // first pass finds them read: for the start, while the window is being built. Answers the
    // reading, or a finished future when nothing is read.
    QFuture<void> readAhead();
    // One import pass; returns at once while another runs (which then reads once more when it
    // had begun reading).
    QCoro::Task<> refresh();
    Q_INVOKABLE void refreshLater();
    // The user looks at the dates around `day` (its whole year when `wholeYear`): they are read
    // now unless they are mirrored already.
    Q_INVOKABLE void browse(const QDateTime &day, bool wholeYear = false);
    static constexpr qsizetype kMaxBrowsedRanges = 6;
    struct ReadMemo;

    // The write-back hooks.
    std::optional<DeviceEvent> findEvent(const QString &key);
    std::optional<QString> writeEvent(const CalendarEvent &event);
    // New events go to `target`, or without one to the calendar for new events.
    std::optional<QString> createEvent(const CalendarEvent &event, const EventStore::NewEventTarget &target = std::nullopt);
    bool deleteEvent(const QString &key);
    // Writes a whole series as one repeating event: the members of a new series into the calendar
    // for new events, or those of a series already written whole into its file. Answers the
    // members' keys in their order; none when the series cannot be written so (the caller then
    // writes it member by member).
    std::optional<QStringList> writeSeries(const QList<CalendarEvent> &members,
                                           const EventStore::NewEventTarget &target = std::nullopt);
    // The writable calendars as choices for a new event, each with its colour, and the calendar
    // for new events.
    EventStore::NewEventCalendarChoice newEventCalendarChoice() const;

signals:
    void hasAccessChanged();
    void isDeniedChanged();
    void calendarsChanged();
    void isSyncingChanged();
    void lastErrorChanged();
    void unreadableFilesChanged();
    void isEnabledChanged();
    void chosenIDsChanged();
    void newEventCalendarIDChanged();

private:
    Calendar calendar() const;
    void setHasAccess(bool hasAccess);
    void setDenied(bool denied);
    void setCalendars(const QList<CalendarInfo> &calendars);
    void setSyncing(bool syncing);
    void setLastError(const std::optional<QString> &message);
    void setEnabled(bool enabled);
    void setChosenIDs(const std::optional<QSet<QString>> &ids);
    void setNewEventCalendarID(const std::optional<QString> &calendarId);
    std::optional<QSet<QString>> storedChosenIDs() const;
    std::optional<QString> storedNewEventCalendarID() const;

    QSet<QString> shownIDs() { return m_chosenIDs ? *m_chosenIDs : defaultCalendarIDs(); }
    bool isWritableCalendar(const QString &calendarId);
    std::optional<DeviceEvent> save(const DeviceEvent &event);
    std::optional<QString> seriesCalendar(const QList<CalendarEvent> &members, const EventStore::NewEventTarget &target,
                                          QString &identifier);
    // The calendar a new event for `target` is written to; none when it stays in the store.
    std::optional<QString> calendarForNewEvent(const EventStore::NewEventTarget &target);
    DateInterval importWindow() const;
    QList<DateInterval> coveredRanges() const;
    DateInterval browsedRange(QDate day, bool wholeYear) const;
    // The shown calendars, and in `colourNames` the palette colour of each one's new events.
    QStringList shownCalendarIdentifiers(QHash<QString, QString> &colourNames);
    QCoro::Task<> importRanges(QList<DateInterval> ranges, bool wholePass);
    void readBrowsedLater(DateInterval range);
    static void returnFreedMemory();
    static void forgetUntouchedOutside(EventList &list, const QList<DateInterval> &ranges);
    void removeImportedEvents(bool alwaysAssign);

    Preferences &m_preferences;
    CalendarDatabase &m_database;
    std::optional<Calendar> m_calendar;
    bool m_hasAccess = false;
    bool m_isDenied = false;
    QList<CalendarInfo> m_calendars;
    bool m_isSyncing = false;
    std::optional<QString> m_lastError;
    QStringList m_unreadableFiles;
    bool m_isEnabled = false;
    std::optional<QSet<QString>> m_chosenIDs;
    std::optional<QString> m_newEventCalendarID;
    QPointer<EventStore> m_store;
    QMetaObject::Connection m_observer;
    QList<DateInterval> m_browsed; // beyond the import window, the latest looked at last
    bool m_isReading = false;      // a pass waits for the worker
    bool m_passAgain = false;      // a change came while it did
    QFuture<void> m_reading;       // waited for before the bridge goes
    QFuture<void> m_readingAhead;  // likewise
    std::shared_ptr<const ReadMemo> m_lastWholeRead;
    bool m_storeChangedSinceImport = true; // by anyone else since the last whole pass merged

};
