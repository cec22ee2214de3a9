/*
 * Each helper builds or edits a CalendarEvent and passes it to the one EventStore the fixture
 * owns. That store runs on in-memory preferences and writes recovery data into a temporary
 * directory. Adding an event returns its fresh id, and every later lookup walks the store's events
 * for that id. QML tests can therefore rename, inspect or time-check the same event.
 */
#include "calendartestfixture.h"
#include "undohistory.h"

#include "memorypreferencebackend.h"
#include "uuid.h"

// The initialisers use m_recovery and m_preferences, which are declared before m_store. Both exist
// when the store is built, and both are destroyed after it.
CalendarTestFixture::CalendarTestFixture(QObject *parent)
    : QObject(parent),
      m_preferences(std::make_unique<Preferences>(std::make_unique<MemoryPreferenceBackend>())),
      m_store(std::make_unique<EventStore>(*m_preferences, nullptr, m_recovery.filePath(QStringLiteral("Recovered"))))
{
}

CalendarTestFixture::~CalendarTestFixture() = default;

QString CalendarTestFixture::addEvent(const QString &title, const QDateTime &start, const QDateTime &end)
{
    return addEventFrom(title, start, end, std::nullopt);
}

QString CalendarTestFixture::addFolderEvent(const QString &title, const QDateTime &start, const QDateTime &end)
{
    // The local id is "folder-" plus the title, e.g. "folder-Lab" for "Lab". Two folder events
    // with the same title share it.
    return addEventFrom(title, start, end, QStringLiteral("folder-") + title);
}

QString CalendarTestFixture::addEventFrom(const QString &title, const QDateTime &start, const QDateTime &end,
                                          const std::optional<QString> &folderEventId)
{
    CalendarEvent event;
    // std::nullopt here marks an event that did not come from a calendar on this computer.
    event.localEventId = folderEventId;
    event.id = Uuid::create();
    event.title = title;
    event.startTime = Instant::fromDateTime(start);
    event.endTime = Instant::fromDateTime(end);
    // date is the start of the start instant's day in the store's calendar, so it must be set
    // after startTime.
    event.date = m_store->calendar().startOfDay(event.startTime);
    m_store->add(event);
    return event.id;
}

QString CalendarTestFixture::addAllDayEvent(const QString &title, const QDateTime &start, int days)
{
    const Calendar &calendar = m_store->calendar();
    // The start is moved back to the beginning of its day, and the end lies `days` calendar days
    // later. For example, Tuesday 15:00 with days = 2 runs from Tuesday 00:00 to Thursday 00:00.
    const Instant first = calendar.startOfDay(Instant::fromDateTime(start));
    CalendarEvent event;
    event.id = Uuid::create();
    event.title = title;
    event.isAllDay = true;
    event.startTime = first;
    event.endTime = calendar.addDays(first, days);
    event.date = first;
    m_store->add(event);
    return event.id;
}

QStringList CalendarTestFixture::titles() const
{
    QStringList titles;
    for (const CalendarEvent &event : m_store->events())
        titles.append(event.title);
    return titles;
}

void CalendarTestFixture::rename(const QString &eventId, const QString &title)
{
    change(eventId, [&](CalendarEvent &event) { event.title = title; });
}

void CalendarTestFixture::setTexts(const QString &eventId, int length)
{
    // Every text an event carries, as long as a hostile calendar file can make it.
    const QString text = QString(length, u'w');
    change(eventId, [&](CalendarEvent &event) {
        // The title keeps its present text and gains `length` characters; the other texts are
        // replaced outright.
        event.title = event.title + text;
        event.notes = text;
        event.location = text;
        event.instructor = text;
        event.attachment = EventAttachment{text, QStringLiteral("https://example.com/") + text};
    });
}

void CalendarTestFixture::change(const QString &eventId, const std::function<void(CalendarEvent &)> &edit)
{
    // Each event is copied by value, so the edit touches only the copy until update() writes it
    // back. Only the first event with the id is changed; an unknown id changes nothing.
    for (CalendarEvent event : m_store->events()) {
        if (event.id == eventId) {
            edit(event);
            m_store->update(event);
            return;
        }
    }
}

void CalendarTestFixture::setFlag(const QString &key, bool on)
{
    m_preferences->setBool(key, on);
}

void CalendarTestFixture::setSyncState(bool syncing, const QString &error)
{
    m_store->setSyncing(syncing);
    // An empty error becomes std::nullopt, which clears any previous error instead of storing an
    // empty one.
    m_store->setLastSyncError(error.isEmpty() ? std::nullopt : std::optional<QString>(error));
}

QDateTime CalendarTestFixture::startOf(const QString &eventId) const
{
    for (const CalendarEvent &event : m_store->events()) {
        if (event.id == eventId)
            return event.startTime.toDateTime();
    }
    // A default QDateTime is invalid, and it is returned when no stored event has the id.
    return {};
}

QDateTime CalendarTestFixture::endOf(const QString &eventId) const
{
    for (const CalendarEvent &event : m_store->events()) {
        if (event.id == eventId)
            return event.endTime.toDateTime();
    }
    return {};
}

void CalendarTestFixture::enableUndo()
{
    // At most one history is attached per store, so calling this again adds nothing. The fixture
    // keeps no pointer to the history it creates.
    if (!UndoHistory::of(m_store.get()))
        new UndoHistory(*m_store);
}
