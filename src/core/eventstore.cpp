#include "eventstore.h"
#include "recoverycopy.h"

#include "eventcodec.h"
#include "googlesignin.h"
#include "preferences.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

#include <algorithm>

EventStore::EventStore(Preferences &preferences, QObject *parent, const QString &recoveryFolder)
    : QObject(parent),
      m_preferences(preferences),
      m_recoveryFolder(recoveryFolder.isEmpty() ? RecoveryCopy::defaultFolder() : recoveryFolder),
      m_calendar(Calendar::current())
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(laterSaveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, &EventStore::flushPendingSave);
    load();
    loadPendingDeletes();
}

EventStore::~EventStore()
{
    flushPendingSave();
}

void EventStore::load()
{
    const QVariant stored = m_preferences.object(key);
    if (!stored.isValid())
        return;
    const auto bytes = m_preferences.bytes(key);
    const auto decoded = bytes ? EventCodec::decode(*bytes) : std::nullopt;
    if (!decoded) {
        keepUnreadable(QStringLiteral("events"),
                       bytes ? *bytes : stored.toString().toUtf8());
        return;
    }
    setEvents(*decoded); // rewrites older records in the current form
}

void EventStore::loadPendingDeletes()
{
    const QVariant stored = m_preferences.object(pendingDeletesKey);
    if (!stored.isValid())
        return;
    if (const auto ids = m_preferences.stringList(pendingDeletesKey))
        m_pendingDeletes = *ids;
    else
        keepUnreadable(QStringLiteral("pendingDeletes"),
                       stored.metaType() == QMetaType::fromType<QByteArray>() ? stored.toByteArray()
                                                                              : stored.toString().toUtf8());
}

// The list starts without the unreadable data; the copy keeps it from the next save.
void EventStore::keepUnreadable(const QString &name, const QByteArray &bytes) const
{
    RecoveryCopy::keep(m_recoveryFolder, name, bytes);
}

void EventStore::save()
{
    m_saveTimer.stop();
    if (const auto bytes = EventCodec::encode(m_events))
        m_preferences.setBytes(key, *bytes);
    else
        qWarning("Dayloom: the event list could not be encoded; it was not saved.");
    if (m_reschedule)
        m_reschedule(m_events);
}

void EventStore::changed()
{
    save();
    emit eventsChanged();
}

void EventStore::setEvents(QList<CalendarEvent> events)
{
    m_events = std::move(events);
    m_dayIndex.invalidate();
    changed();
}

void EventStore::setEventAt(qsizetype index, const CalendarEvent &event)
{
    if (index < 0 || index >= m_events.size())
        return;
    const CalendarEvent before = m_events.at(index);
    m_events[index] = event;
    m_dayIndex.replaced(index, before, event, m_calendar);
    changed();
}

void EventStore::setCalendar(const Calendar &calendar)
{
    if (calendar.timeZone() == m_calendar.timeZone() && calendar.firstWeekday() == m_calendar.firstWeekday()
        && calendar.locale() == m_calendar.locale())
        return;
    const Calendar previous = std::exchange(m_calendar, calendar);
    m_dayIndex.invalidate();
    emit calendarChanged(previous);
}

void EventStore::setEventAtLater(qsizetype index, const CalendarEvent &event)
{
    if (index < 0 || index >= m_events.size())
        return;
    const CalendarEvent before = m_events.at(index);
    m_events[index] = event;
    m_dayIndex.replaced(index, before, event, m_calendar);
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

void EventStore::flushPendingSave()
{
    if (m_saveTimer.isActive())
        changed();
}

void EventStore::setPendingDeletes(const QStringList &ids)
{
    m_pendingDeletes = ids;
    m_preferences.setStringList(pendingDeletesKey, m_pendingDeletes);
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

void EventStore::add(CalendarEvent event)
{
    const auto localId = m_localCreator ? m_localCreator(event) : std::nullopt;
    if (localId)
        event.localEventId = localId;
    event.isDirty = !localId;
    m_events.append(std::move(event));
    m_dayIndex.appended(m_events, m_calendar);
    changed();
    // An event created in the local calendar database is never pushed to Google.
    if (!localId)
        requestSync();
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
    const auto it = std::find_if(m_events.cbegin(), m_events.cend(),
                                 [&](const CalendarEvent &stored) { return stored.id == event.id; });
    if (it != m_events.cend())
        setEventAt(it - m_events.cbegin(), event);
    if (!inLocalCalendar)
        requestSync();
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
    for (const CalendarEvent &stored : std::as_const(m_events)) {
        if (stored.id == id)
            remoteIds.append(remoteIdsOf(stored));
    }
    remoteIds.removeDuplicates();
    if (m_events.removeIf([&](const CalendarEvent &stored) { return stored.id == id; }) > 0)
        m_dayIndex.invalidate(); // positions after the removed events moved
    clearSyncIssue(id);
    changed();
    if (!remoteIds.isEmpty()) {
        setPendingDeletes(m_pendingDeletes + remoteIds);
        requestSync();
    }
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
    setEvents({});
    setPendingDeletes({});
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
