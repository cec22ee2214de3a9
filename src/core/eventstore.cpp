#include "eventstore.h"
#include "recoverycopy.h"

#include "clock.h"
#include "eventcodec.h"
#include "googlesignin.h"
#include "palette.h"
#include "preferences.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QSet>
#include <QTimeZone>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

#include <algorithm>
#include <cmath>
#include <limits>

size_t EventStore::idHash(const QString &id)
{
    // Given a non-zero start value, Qt hashes with the processor's AES instructions where it has
    // them, several times faster than with zero; any fixed value serves a list kept in memory only.
    constexpr size_t hashStart = 0x9e3779b9;
    return qHash(id, hashStart);
}

EventStore::EventStore(Preferences &preferences, QObject *parent, const QString &recoveryFolder)
    : QObject(parent),
      m_preferences(preferences),
      m_rows(preferences.eventRows()),
      m_recoveryFolder(recoveryFolder.isEmpty() ? RecoveryCopy::defaultFolder() : recoveryFolder),
      m_calendar(Calendar::current())
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(laterSaveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, &EventStore::flushPendingSave);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(retryDelay);
    connect(&m_retryTimer, &QTimer::timeout, this, &EventStore::retrySave);
    load();
}

EventStore::~EventStore()
{
    flushPendingSave();
}

void EventStore::load()
{
    // Each row is decoded as it is read, so the rows' stored forms are never held all at once.
    std::vector<LoadedEvent> loaded;
    QList<StoredEventRow> unreadable;
    const auto stored = m_rows.loadEach([&](const QString &id, double position, QByteArrayView data) {
        if (auto event = EventCodec::decodeEvent(data, id))
            loaded.push_back(LoadedEvent{position, idHash(id), EventList::hold(std::move(*event))});
        else
            unreadable.append(StoredEventRow{id, position, data.toByteArray()});
    });
    if (!stored) {
        // The rows exist but cannot be read now: nothing is written over them this run.
        setSaveError(m_rows.lastError());
        qWarning("Dayloom: the stored events could not be read (%s).", qUtf8Printable(m_rows.lastError()));
        return;
    }
    takeLoaded(std::move(loaded), *stored);
    for (const StoredEventRow &row : std::as_const(unreadable)) {
        // Left in its row and copied aside: no later write touches a row it does not know.
        QString safeId = row.id.left(64);
        safeId.removeIf([](QChar c) { return !c.isLetterOrNumber() && c != u'-'; });
        keepUnreadable(QStringLiteral("event-") + safeId, row.data);
    }
    // What an earlier version left behind is removed once its list is in rows (also after a
    // crash that came between the migration's commit and this cleanup).
    QStringList leftovers{key, pendingDeletesKey, syncedAccountKey};
    if (!stored->migrated && !migrateFromPreferences(leftovers))
        return;
    for (const QString &oldKey : std::as_const(leftovers))
        m_preferences.remove(oldKey);
    // Stored by a run in another time zone: the all-day events move to this zone's midnights.
    anchorAllDayEvents(m_allDayZone ? QTimeZone(m_allDayZone->toUtf8()) : m_calendar.timeZone());
}

// The decoded rows in list order (ascending position; rows of equal position in the order read).
void EventStore::takeLoaded(std::vector<LoadedEvent> &&loaded, const StoredEventRows &stored)
{
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const LoadedEvent &a, const LoadedEvent &b) { return a.position < b.position; });
    m_events.reserve(qsizetype(loaded.size()));
    m_positions.reserve(qsizetype(loaded.size()));
    m_idHashes.reserve(qsizetype(loaded.size()));
    for (LoadedEvent &row : loaded) {
        m_idHashes.append(row.idHash);
        m_positions.append(row.position);
        m_events.append(std::move(row.event));
    }
    m_pendingDeletes = stored.pendingDeletions;
    m_syncedAccount = stored.syncedAccount;
    m_googleSyncToken = stored.googleSyncToken;
    m_allDayZone = stored.allDayZone;
    m_dayIndex.invalidate();
}

// An earlier version kept the whole list as one preference value. It is moved into rows in one
// transaction that also marks the migration done; the old values are removed only afterwards.
bool EventStore::migrateFromPreferences(QStringList &leftovers)
{
    // The rows already loaded are those of a migration cut short: they are replaced whole below.
    QList<CalendarEvent> events;
    if (m_preferences.object(key).isValid()) {
        const auto bytes = m_preferences.bytes(key);
        const auto decoded = bytes ? EventCodec::decode(*bytes) : std::nullopt;
        if (decoded)
            events = *decoded;
        else if (!keepUnreadable(QStringLiteral("events"),
                                 bytes ? *bytes : m_preferences.object(key).toString().toUtf8()))
            leftovers.removeAll(key); // without a copy, the only one stays where it is
    } else {
        events = m_events.toList();
    }
    const QVariant deletes = m_preferences.object(pendingDeletesKey);
    if (deletes.isValid()) {
        if (const auto ids = m_preferences.stringList(pendingDeletesKey))
            m_pendingDeletes = *ids;
        else if (!keepUnreadable(QStringLiteral("pendingDeletes"),
                                 deletes.metaType() == QMetaType::fromType<QByteArray>() ? deletes.toByteArray()
                                                                                         : deletes.toString().toUtf8()))
            leftovers.removeAll(pendingDeletesKey);
    }
    if (const auto account = m_preferences.string(syncedAccountKey))
        m_syncedAccount = account;

    m_events = std::move(events);
    m_positions.clear();
    m_unsaved = {};
    EventRowChange change;
    change.removeAllRows = true;
    change.markMigrated = true;
    change.pendingDeletions = m_pendingDeletes;
    change.syncedAccount = m_syncedAccount;
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        m_positions.append(double(i));
        if (const auto data = EventCodec::encodeEvent(m_events.at(i)))
            change.written.append(StoredEventRow{m_events.at(i).id, double(i), *data});
    }
    rehashIds();
    m_dayIndex.invalidate();
    if (!m_rows.apply(change)) {
        // Kept in the old form; the next start tries again. Until then every change is held in
        // memory and shown as unsaved.
        setSaveError(m_rows.lastError());
        for (qsizetype i = 0; i < m_events.size(); ++i)
            markWritten(i);
        m_unsaved.pendingDeletes = m_unsaved.syncedAccount = true;
        m_retryTimer.start();
        return false;
    }
    if (m_reschedule)
        m_reschedule(m_events);
    return true;
}

// The list starts without the unreadable data; the copy keeps it from the next save.
bool EventStore::keepUnreadable(const QString &name, const QByteArray &bytes) const
{
    return RecoveryCopy::keep(m_recoveryFolder, name, bytes);
}

EventStore::WriteBatch::~WriteBatch()
{
    if (--m_store.m_batchDepth == 0)
        m_store.save();
}

void EventStore::markWritten(qsizetype index)
{
    const CalendarEvent &event = m_events.at(index);
    const auto data = EventCodec::encodeEvent(event);
    if (!data) {
        qWarning("Dayloom: the event %s could not be encoded; it was not saved.", qUtf8Printable(event.id));
        return;
    }
    m_unsaved.rows.insert(event.id, StoredEventRow{event.id, m_positions.at(index), *data});
    noteUnsaved();
}

void EventStore::markRemoved(const QString &id)
{
    m_unsaved.rows.insert(id, std::nullopt);
    noteUnsaved();
}

void EventStore::noteUnsaved()
{
    if (!m_unsavedSince)
        m_unsavedSince = Clock::shared().now();
}

EventRowChange EventStore::unsavedChange() const
{
    EventRowChange change;
    for (auto it = m_unsaved.rows.cbegin(); it != m_unsaved.rows.cend(); ++it) {
        if (it.value())
            change.written.append(*it.value());
        else
            change.removed.append(it.key());
    }
    if (m_unsaved.pendingDeletes)
        change.pendingDeletions = m_pendingDeletes;
    if (m_unsaved.syncedAccount)
        change.syncedAccount = m_syncedAccount;
    if (m_unsaved.googleSyncToken)
        change.googleSyncToken = m_googleSyncToken;
    if (m_unsaved.allDayZone)
        change.allDayZone = m_allDayZone;
    return change;
}

bool EventStore::retrySave()
{
    if (m_unsaved.isEmpty())
        return true;
    if (!m_rows.apply(unsavedChange())) {
        setSaveError(m_rows.lastError().isEmpty() ? QStringLiteral("the database refused the write")
                                                  : m_rows.lastError());
        m_retryTimer.start();
        return false;
    }
    m_unsaved = {};
    m_unsavedSince.reset();
    m_retryTimer.stop();
    setSaveError(QString());
    return true;
}

void EventStore::setSaveError(const QString &error)
{
    if (error == m_saveError)
        return;
    m_saveError = error;
    emit saveErrorChanged();
}

QString EventStore::storageLocation() const
{
    return m_rows.location();
}

void EventStore::save()
{
    if (m_batchDepth == 0)
        retrySave();
}

void EventStore::changed()
{
    save();
    if (m_reschedule)
        m_reschedule(m_events);
    emit eventsChanged();
}

// One event was added, replaced or removed: only its reminders are looked at again, where an
// updater is installed.
void EventStore::changedOne(const std::optional<CalendarEvent> &before, const std::optional<CalendarEvent> &after)
{
    save();
    if (m_updateReminders)
        m_updateReminders(before, after);
    else if (m_reschedule)
        m_reschedule(m_events);
    emit eventsChanged();
}

qsizetype EventStore::indexOfId(const QString &id) const
{
    const size_t hash = idHash(id);
    for (qsizetype i = 0; i < m_idHashes.size(); ++i) {
        if (m_idHashes.at(i) == hash && m_events.at(i).id == id)
            return i; // the first of equal ids wins
    }
    return -1;
}

void EventStore::rehashIds()
{
    m_idHashes.clear();
    m_idHashes.reserve(m_events.size());
    for (const CalendarEvent &event : std::as_const(m_events))
        m_idHashes.append(idHash(event.id));
}

void EventStore::setEvents(EventList events)
{
    // Rows keep their positions while the events keep their order; an event new to the list, or
    // one that moved before an event it used to follow, gets a position between its neighbours.
    QHash<QString, qsizetype> before;
    before.reserve(m_events.size());
    for (qsizetype i = 0; i < m_events.size(); ++i)
        before.insert(m_events.at(i).id, i);
    QList<double> positions(events.size(), 0);
    QList<bool> placed(events.size(), false);
    double last = -std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < events.size(); ++i) {
        const auto it = before.constFind(events.at(i).id);
        if (it != before.cend() && m_positions.at(*it) > last) {
            positions[i] = last = m_positions.at(*it);
            placed[i] = true;
        }
    }
    bool renumber = false;
    for (qsizetype i = 0; i < events.size();) {
        if (placed.at(i)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < events.size() && !placed.at(end))
            ++end;
        const double low = i > 0 ? positions.at(i - 1) : (end < events.size() ? positions.at(end) - double(end - i) - 1 : 0);
        const double high = end < events.size() ? positions.at(end) : low + double(end - i) + 1;
        const double step = (high - low) / double(end - i + 1);
        if (!(step > 1e-6))
            renumber = true;
        for (qsizetype k = i; k < end; ++k)
            positions[k] = low + step * double(k - i + 1);
        i = end;
    }
    if (renumber) {
        for (qsizetype i = 0; i < positions.size(); ++i)
            positions[i] = double(i);
    }

    const WriteBatch batch(*this);
    QSet<QString> kept;
    kept.reserve(events.size());
    for (const CalendarEvent &event : std::as_const(events))
        kept.insert(event.id);
    for (const CalendarEvent &old : std::as_const(m_events)) {
        if (!kept.contains(old.id))
            markRemoved(old.id);
    }
    const EventList previous = std::exchange(m_events, std::move(events));
    const QList<double> previousPositions = std::exchange(m_positions, positions);
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const auto it = before.constFind(m_events.at(i).id);
        const bool same = it != before.cend() && previousPositions.at(*it) == positions.at(i)
                && m_events.equalAt(i, previous, *it);
        if (!same)
            markWritten(i);
    }
    rehashIds();
    m_dayIndex.invalidate();
    changed();
}

void EventStore::setEventAt(qsizetype index, const CalendarEvent &event)
{
    if (index < 0 || index >= m_events.size())
        return;
    const CalendarEvent before = m_events.at(index);
    m_events.replace(index, event);
    if (before.id != event.id) {
        m_idHashes[index] = idHash(event.id);
        markRemoved(before.id);
    }
    markWritten(index);
    m_dayIndex.replaced(index, before, event, m_calendar);
    changedOne(before, event);
}

void EventStore::setCalendar(const Calendar &calendar)
{
    if (calendar.timeZone() == m_calendar.timeZone() && calendar.firstWeekday() == m_calendar.firstWeekday()
        && calendar.locale() == m_calendar.locale())
        return;
    const Calendar previous = std::exchange(m_calendar, calendar);
    m_dayIndex.invalidate();
    if (previous.timeZone() != calendar.timeZone())
        anchorAllDayEvents(m_allDayZone ? QTimeZone(m_allDayZone->toUtf8()) : previous.timeZone());
    emit calendarChanged(previous);
}

// An all-day event is a calendar date, kept as the midnights of the zone it was stored in. In
// another zone those instants fall on other days: they move to the midnights of the same dates
// here, so that the event shows on its own dates and Google receives them unchanged. Nothing
// about the event changed for Google or a calendar folder, so it is not marked as changed.
void EventStore::anchorAllDayEvents(const QTimeZone &from)
{
    const QString zone = QString::fromUtf8(m_calendar.timeZone().id());
    if (m_allDayZone == zone)
        return;
    // A zone this system does not know (stored by another) leaves the instants as they are.
    const Calendar previous(from.isValid() ? from : m_calendar.timeZone(), m_calendar.firstWeekday(),
                            m_calendar.locale());
    QList<CalendarEvent> events = m_events.toList();
    bool moved = false;
    for (CalendarEvent &event : events) {
        if (!event.isAllDay)
            continue;
        const QDate first = previous.dateOf(event.startTime);
        const int days = std::max(1, previous.wholeDaysBetween(previous.startOfDay(event.startTime), event.endTime));
        const Instant start = m_calendar.startOfDay(first);
        if (start == event.startTime)
            continue;
        event.startTime = start;
        event.endTime = m_calendar.addDays(start, days);
        event.date = start;
        moved = true;
    }
    const WriteBatch batch(*this);
    m_allDayZone = zone;
    m_unsaved.allDayZone = true;
    noteUnsaved();
    if (moved)
        setEvents(std::move(events));
}

void EventStore::setEventAtLater(qsizetype index, const CalendarEvent &event)
{
    if (index < 0 || index >= m_events.size())
        return;
    const CalendarEvent before = m_events.at(index);
    m_events.replace(index, event);
    if (before.id != event.id) {
        m_idHashes[index] = idHash(event.id);
        markRemoved(before.id);
    }
    markWritten(index);
    m_dayIndex.replaced(index, before, event, m_calendar);
    m_laterChangeWaiting = true;
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

void EventStore::flushPendingSave()
{
    m_saveTimer.stop();
    if (std::exchange(m_laterChangeWaiting, false))
        changed();
}

void EventStore::setPendingDeletes(const QStringList &ids)
{
    m_pendingDeletes = ids;
    m_unsaved.pendingDeletes = true;
    noteUnsaved();
    save();
}

void EventStore::setSyncedAccount(const std::optional<QString> &account)
{
    if (account == m_syncedAccount)
        return;
    m_syncedAccount = account;
    m_unsaved.syncedAccount = true;
    noteUnsaved();
    save();
}

void EventStore::switchSyncedAccount(QList<CalendarEvent> kept, const QString &account)
{
    const WriteBatch batch(*this);
    setEvents(std::move(kept));
    setPendingDeletes({});
    setSyncedAccount(account);
    setGoogleSyncToken(std::nullopt);
}

int EventStore::unsentChangeCount() const
{
    const auto unsent = std::count_if(m_events.cbegin(), m_events.cend(), [](const CalendarEvent &event) {
        return event.isDirty && !event.localEventId;
    });
    return int(unsent + m_pendingDeletes.size());
}

void EventStore::askAboutAccountSwitch(const QString &newAccount)
{
    if (m_accountSwitchTo == newAccount)
        return;
    m_accountSwitchTo = newAccount;
    emit accountSwitchChanged();
}

void EventStore::clearAccountSwitch()
{
    if (!m_accountSwitchTo)
        return;
    m_accountSwitchTo.reset();
    emit accountSwitchChanged();
}

QString EventStore::accountSwitchQuestion() const
{
    if (!m_accountSwitchTo)
        return {};
    const int count = unsentChangeCount();
    //: %1 is the e-mail address of the Google account signed in before.
    return tr("%n changes made with %1 were not sent to Google.", nullptr, count).arg(m_syncedAccount.value_or(QString()));
}

void EventStore::keepUnsentChangesHere()
{
    if (!m_accountSwitchTo)
        return;
    QList<CalendarEvent> kept;
    for (CalendarEvent event : std::as_const(m_events)) {
        if (event.isDirty && !event.localEventId) {
            // No longer anyone's at Google: not dirty, so no pass ever sends it on its own.
            event.googleEventId.reset();
            event.googleUpdated.reset();
            event.isDirty = false;
        } else if (event.googleEventId) {
            continue;
        }
        kept.append(std::move(event));
    }
    const QString account = *std::exchange(m_accountSwitchTo, std::nullopt);
    switchSyncedAccount(std::move(kept), account);
    emit accountSwitchChanged();
    requestSync();
}

void EventStore::setGoogleSyncToken(const std::optional<QString> &token)
{
    if (token == m_googleSyncToken)
        return;
    m_googleSyncToken = token;
    m_unsaved.googleSyncToken = true;
    noteUnsaved();
    save();
}

void EventStore::applyPull(std::optional<QList<CalendarEvent>> merged, const std::optional<QString> &token)
{
    const WriteBatch batch(*this);
    if (merged)
        setEvents(std::move(*merged));
    setGoogleSyncToken(token);
}

std::optional<QByteArray> EventStore::exportedList() const
{
    QList<QByteArray> elements;
    elements.reserve(m_events.size());
    for (const CalendarEvent &event : m_events) {
        const auto data = EventCodec::encodeEvent(event);
        if (!data)
            return std::nullopt;
        elements.append(*data);
    }
    return EventCodec::joinEncoded(elements);
}

std::optional<QByteArray> EventStore::exportStoredList(Preferences &preferences)
{
    const auto stored = preferences.eventRows().load();
    if (!stored)
        return std::nullopt;
    if (!stored->migrated)
        return preferences.bytes(key).value_or(QByteArray("[]"));
    QList<QByteArray> elements;
    elements.reserve(stored->rows.size());
    for (const StoredEventRow &row : stored->rows)
        elements.append(row.data);
    return EventCodec::joinEncoded(elements);
}

void EventStore::setSyncing(bool syncing)
{
    if (syncing == m_isSyncing)
        return;
    m_isSyncing = syncing;
    emit isSyncingChanged();
}

void EventStore::setLastSyncError(const std::optional<QString> &message)
{
    if (message == m_lastSyncError)
        return;
    m_lastSyncError = message;
    emit lastSyncErrorChanged();
}

void EventStore::stopSync()
{
    if (m_synchroniser)
        m_synchroniser->cancel(*this);
    needsResync = false;
    setSyncing(false);
}

void EventStore::setAside(const CalendarEvent &refused, const QString &message)
{
    m_syncIssues.insert(refused.id, SyncIssue{message, refused});
    emit syncIssuesChanged();
}

void EventStore::clearSyncIssue(const QString &id)
{
    if (m_syncIssues.remove(id) > 0)
        emit syncIssuesChanged();
}

bool EventStore::isSetAside(const CalendarEvent &event) const
{
    const auto it = m_syncIssues.constFind(event.id);
    return it != m_syncIssues.cend() && it->refused == event;
}

QString EventStore::syncIssue(const QString &id) const
{
    return m_syncIssues.value(id).message;
}

void EventStore::add(CalendarEvent event, const NewEventTarget &target)
{
    const auto localId = m_localCreator ? m_localCreator(event, target) : std::nullopt;
    if (localId)
        event.localEventId = localId;
    event.isDirty = !localId;
    m_events.append(std::move(event));
    m_positions.append(m_positions.isEmpty() ? 0 : std::floor(m_positions.constLast()) + 1);
    m_idHashes.append(idHash(m_events.constLast().id));
    markWritten(m_events.size() - 1);
    m_dayIndex.appended(m_events, m_calendar);
    record({{std::nullopt, m_events.constLast()}});
    changedOne(std::nullopt, m_events.constLast());
    // An event created in the local calendar database is never pushed to Google.
    if (!localId)
        requestSync();
}

EventStore::NewEventCalendarChoice EventStore::newEventCalendars() const
{
    NewEventCalendarChoice choice = m_listNewEventCalendars ? m_listNewEventCalendars() : NewEventCalendarChoice();
    choice.calendars.prepend({QString(), signIn().ownEventsName(), defaultColourName()});
    return choice;
}

void EventStore::update(CalendarEvent event)
{
    const bool inLocalCalendar = event.localEventId.has_value();
    event.isDirty = true;
    if (inLocalCalendar && m_localWriter) {
        if (const auto localId = m_localWriter(event)) {
            event.localEventId = *localId;
            event.isDirty = false;
        }
    }
    const qsizetype index = indexOfId(event.id);
    if (index >= 0) {
        const CalendarEvent before = m_events.at(index);
        setEventAt(index, event);
        record({{before, m_events.at(index)}});
    }
    if (!inLocalCalendar)
        requestSync();
}

void EventStore::record(const QList<EventChange> &changes) const
{
    if (m_recordChanges && !changes.isEmpty())
        m_recordChanges(changes);
}

void EventStore::remove(const CalendarEvent &event)
{
    if (event.localEventId && (!m_localDeleter || !m_localDeleter(*event.localEventId)))
        return;
    // The caller may pass an element of the list itself, or an older copy of it: the Google ids
    // to delete are those of the stored events (linked meanwhile, perhaps) and of the copy.
    const QString id = event.id;
    QStringList remoteIds;
    if (event.googleEventId)
        remoteIds.append(*event.googleEventId);
    // The row's removal and the deletion it owes Google are one commit: a crash between two
    // writes would bring the event back with the next pull. One walk over the list finds the
    // stored copies, takes their Google ids and removes them.
    std::optional<CalendarEvent> removed;
    {
        const WriteBatch batch(*this);
        QList<CalendarEvent> storedCopies;
        const size_t hash = idHash(id);
        for (qsizetype i = m_idHashes.size() - 1; i >= 0; --i) {
            if (m_idHashes.at(i) != hash || m_events.at(i).id != id)
                continue;
            storedCopies.prepend(m_events.at(i));
            m_events.removeAt(i);
            m_positions.removeAt(i);
            m_idHashes.removeAt(i);
        }
        for (const CalendarEvent &stored : std::as_const(storedCopies))
            remoteIds.append(remoteIdsOf(stored));
        remoteIds.removeDuplicates();
        if (!storedCopies.isEmpty()) {
            removed = storedCopies.constFirst();
            m_dayIndex.invalidate(); // positions after the removed events moved
            markRemoved(id);
        }
        clearSyncIssue(id);
        if (!remoteIds.isEmpty())
            setPendingDeletes(m_pendingDeletes + remoteIds);
    }
    if (removed)
        record({{removed, std::nullopt}});
    if (m_updateReminders)
        m_updateReminders(removed, std::nullopt);
    else if (m_reschedule)
        m_reschedule(m_events);
    emit eventsChanged();
    if (!remoteIds.isEmpty())
        requestSync();
}

// The Google event a stored event is linked to or, while a Google user is signed in, the one an
// insert of it may have created without the answer arriving.
QStringList EventStore::remoteIdsOf(const CalendarEvent &stored) const
{
    if (stored.googleEventId)
        return {*stored.googleEventId};
    if (m_synchroniser && signIn().hasSignedInUser()) {
        if (const auto remoteId = m_synchroniser->remoteIdOfUnlinked(stored))
            return {*remoteId};
    }
    return {};
}

void EventStore::clearAll()
{
    const WriteBatch batch(*this);
    setEvents({});
    setPendingDeletes({});
    setSyncedAccount(std::nullopt);
    setGoogleSyncToken(std::nullopt);
    if (!m_syncIssues.isEmpty()) {
        m_syncIssues.clear();
        emit syncIssuesChanged();
    }
}

GoogleSignInClient &EventStore::signIn() const
{
    return m_signIn ? *m_signIn : GoogleSignInClient::shared();
}

void EventStore::requestSync()
{
    if (!signIn().hasSignedInUser())
        return;
    // A started task runs to its end on the main thread even though nobody awaits it.
    [](QPointer<EventStore> store) -> QCoro::Task<> {
        if (store)
            co_await store->sync();
    }(this);
}

QCoro::Task<> EventStore::sync()
{
    if (!m_synchroniser || !signIn().hasSignedInUser())
        co_return;
    co_await m_synchroniser->sync(*this);
}

QList<CalendarEvent> EventStore::eventsForDay(Instant day) const
{
    return m_dayIndex.eventsForDay(m_events, m_calendar, m_calendar.dateOf(day), EventVisibility{});
}

QList<CalendarEvent> EventStore::visibleEventsForDay(Instant day) const
{
    return visibleEventsForDay(m_calendar.dateOf(day));
}

QList<CalendarEvent> EventStore::visibleEventsForDay(QDate date) const
{
    const EventVisibility visibility{m_preferences.optionalBool(showGoogleEventsKey).value_or(true),
                                     m_preferences.optionalBool(showLocalEventsKey).value_or(true)};
    return m_dayIndex.eventsForDay(m_events, m_calendar, date, visibility);
}
