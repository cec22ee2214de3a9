#include "localcalendarsync.h"

#include "clock.h"
#include "eventstore.h"
#include "palette.h"
#include "preferences.h"
#include "repeatrule.h"
#include "uuid.h"
#include "zoneoffsets.h"

#include <QHash>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <chrono>
#include <cmath>
#include <utility>

namespace {

constexpr double kDaySeconds = 86400;
// A key's second beyond the year 9999 is no time the database could hold; such a key is looked up
// by its identifier alone, so that a hostile value never reaches the date arithmetic.
constexpr double kLatestKeySecond = 253402300799;

qint64 unixSecond(Instant t)
{
    return qint64(std::trunc(t.seconds + kReferenceDateUnixSeconds));
}

bool isFinite(Instant t)
{
    return std::isfinite(t.seconds);
}

// Texts in their canonical composed form, compared by Unicode scalar value: case-sensitive and the
// same in every locale.
bool scalarLess(const QString &a, const QString &b)
{
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

std::optional<QString> noneWhenEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// The second piece of an occurrence key as a number, when it is one the database could hold.
std::optional<double> keySecond(const QString &piece)
{
    bool ok = false;
    const double t = piece.toDouble(&ok);
    if (!ok || !std::isfinite(t) || std::abs(t) > kLatestKeySecond)
        return std::nullopt;
    return t;
}

// The start of the day holding an instant, for many instants in a row: each day is worked out
// once, and the zone's offset is looked up again only when an instant lies beyond the change
// that ends it.
class DayStarts
{
public:
    explicit DayStarts(const Calendar &calendar) : m_calendar(calendar), m_zone(calendar.timeZone()) {}

    Instant startOfDay(Instant t)
    {
        const qint64 unix = unixSecond(t) - (t.seconds < 0 && t.seconds != std::trunc(t.seconds) ? 1 : 0);
        const qint64 wall = unix + m_zone.atUtc(unix);
        const qint64 day = wall / qint64(kDaySeconds) - (wall % qint64(kDaySeconds) < 0 ? 1 : 0);
        const auto known = m_starts.constFind(day);
        if (known != m_starts.cend())
            return *known;
        const Instant start = m_calendar.startOfDay(QDate(1970, 1, 1).addDays(day));
        m_starts.insert(day, start);
        return start;
    }

private:
    const Calendar &m_calendar;
    ZoneOffsets m_zone;
    QHash<qint64, Instant> m_starts;
};

// What an import takes from the database for one occurrence, worked out where it is read.
struct ImportedFields
{
    QString identifier;
    QString calendarId;
    QString key;
    bool repeats = false;
    QString title;
    QString notes;
    QString location;
    bool isAllDay = false;
    LocalCalendarSync::Times times;
    Instant date; // the start of the first day

    bool operator==(const ImportedFields &) const = default;
};

ImportedFields fieldsOf(const DeviceEvent &item, const Calendar &calendar, DayStarts &days)
{
    const LocalCalendarSync::Times times = LocalCalendarSync::importedTimes(item, calendar);
    return ImportedFields{item.identifier,
                          item.calendarIdentifier,
                          LocalCalendarSync::occurrenceKey(item.identifier, item.start),
                          item.recurrenceId.has_value(),
                          item.title.value_or(QStringLiteral("(No title)")),
                          item.notes.value_or(QString()),
                          item.location.value_or(QString()),
                          item.isAllDay,
                          times,
                          item.isAllDay ? times.start : days.startOfDay(times.start)};
}

// Copies the fields that follow the database; every other field keeps its local value.
void applyImported(CalendarEvent &event, const ImportedFields &fields)
{
    event.localEventId = fields.key;
    event.title = fields.title;
    event.notes = fields.notes;
    event.location = fields.location;
    event.startTime = fields.times.start;
    event.endTime = fields.times.end;
    event.isAllDay = fields.isAllDay;
    event.date = fields.date;
    event.isDirty = false;
}

bool overlapsAny(const CalendarEvent &event, const QList<DateInterval> &ranges)
{
    return std::any_of(ranges.cbegin(), ranges.cend(), [&](const DateInterval &range) {
        return event.startTime < range.end && event.endTime > range.start;
    });
}

// An imported event that holds nothing but what the files gave it: it can be read again at any
// time, so it may leave the store while nobody looks at its dates.
bool isUntouchedImport(const CalendarEvent &event)
{
    if (!event.localEventId)
        return false;
    CalendarEvent plain;
    plain.id = event.id;
    plain.colorName = defaultColourName();
    plain.localEventId = event.localEventId;
    plain.title = event.title;
    plain.notes = event.notes;
    plain.location = event.location;
    plain.startTime = event.startTime;
    plain.endTime = event.endTime;
    plain.isAllDay = event.isAllDay;
    plain.date = event.date;
    plain.isDirty = false;
    return plain == event;
}

}

// What one whole pass read, kept so that the next one, when no file changed, neither converts
// nor merges again. The kept one holds no items: the answers are the database's own, shared with
// it, while the items would be a copy of them kept for nothing.
struct LocalCalendarSync::ReadMemo
{
    QList<DateInterval> ranges;
    QStringList calendarIds;
    QTimeZone zone;
    QList<QList<DeviceEvent>> sources; // the database's answers, one per range
    QList<ImportedFields> items;
};

namespace {

// The occurrences of the memo's answers as the merge takes them, each key once.
QList<ImportedFields> importedItems(const LocalCalendarSync::ReadMemo &memo, const Calendar &calendar)
{
    DayStarts days(calendar);
    qsizetype total = 0;
    for (const QList<DeviceEvent> &source : memo.sources)
        total += source.size();
    QList<ImportedFields> items;
    items.reserve(total);
    QSet<QString> keys; // an occurrence that crosses from one range into the next comes once
    for (const QList<DeviceEvent> &source : memo.sources) {
        for (const DeviceEvent &item : source) {
            if (item.identifier.isEmpty() || !isFinite(item.start) || !isFinite(item.end))
                continue;
            ImportedFields fields = fieldsOf(item, calendar, days);
            if (memo.ranges.size() > 1) {
                if (keys.contains(fields.key))
                    continue;
                keys.insert(fields.key);
            }
            items.append(std::move(fields));
        }
    }
    return items;
}

// The occurrences of `ranges` in the chosen calendars, ready for the merge; `previous` when the
// database answered exactly what it answered then. Runs on a worker thread: the database
// serialises its own reading, and nothing here touches the bridge.
std::shared_ptr<const LocalCalendarSync::ReadMemo> readOccurrences(
        CalendarDatabase *database, const QList<DateInterval> &ranges, const QStringList &calendarIds,
        const Calendar &calendar, const std::shared_ptr<const LocalCalendarSync::ReadMemo> &previous)
{
    auto memo = std::make_shared<LocalCalendarSync::ReadMemo>();
    memo->ranges = ranges;
    memo->calendarIds = calendarIds;
    memo->zone = calendar.timeZone();
    for (const DateInterval &range : ranges)
        memo->sources.append(database->events(range.start, range.end, calendarIds));
    if (previous && previous->ranges == ranges && previous->calendarIds == calendarIds && previous->zone == memo->zone
        && std::equal(memo->sources.cbegin(), memo->sources.cend(), previous->sources.cbegin(), previous->sources.cend(),
                      [](const QList<DeviceEvent> &a, const QList<DeviceEvent> &b) { return a.isSharedWith(b); }))
        return previous;
    memo->items = importedItems(*memo, calendar);
    return memo;
}

// Applies the occurrences of one pass to a copy of the store's events: known keys update their
// event, new ones are appended, and events gone from the database inside the ranges read are
// removed.
class ImportMerge
{
public:
    // `colourNames`: the palette colour of each calendar's new events, by calendar identifier.
    ImportMerge(EventList &list, const QList<DateInterval> &ranges, QHash<QString, QString> colourNames)
        : m_list(list), m_ranges(ranges), m_colourNames(std::move(colourNames))
    {
    }

    void run(const QList<ImportedFields> &items)
    {
        indexList();
        QList<const ImportedFields *> unmatched;
        for (const ImportedFields &fields : items) {
            m_seen.insert(fields.key);
            if (!updateByKey(fields))
                unmatched.append(&fields);
        }
        // Only now is it known which keys are gone, so that a moved event can be recognised.
        for (const ImportedFields *unmatchedFields : std::as_const(unmatched)) {
            const ImportedFields &fields = *unmatchedFields;
            if (updateByKey(fields)) // the same key twice in one pass
                continue;
            const auto moved = fields.repeats ? std::nullopt : movedEvent(fields.identifier);
            if (moved) {
                update(*moved, fields);
                m_claimed.insert(*moved);
            } else {
                CalendarEvent event;
                event.id = Uuid::create();
                event.colorName = m_colourNames.value(fields.calendarId, defaultColourName());
                applyImported(event, fields);
                m_list.append(std::move(event));
            }
            m_indexByKey.insert(fields.key, moved ? *moved : m_list.size() - 1);
        }
        removeVanished();
    }

private:
    const CalendarEvent &at(qsizetype index) const { return m_list.at(index); }

    void indexList()
    {
        m_indexByKey.reserve(m_list.size());
        for (qsizetype i = 0; i < m_list.size(); ++i) {
            const auto &key = at(i).localEventId;
            if (!key)
                continue;
            if (!m_indexByKey.contains(*key))
                m_indexByKey.insert(*key, i);
            m_indexesByIdentifier[key->section(u'|', 0, 0)].append(i);
        }
    }

    void update(qsizetype index, const ImportedFields &fields)
    {
        CalendarEvent copy = at(index);
        applyImported(copy, fields);
        if (copy != at(index))
            m_list.replace(index, std::move(copy));
    }

    bool updateByKey(const ImportedFields &fields)
    {
        const auto found = m_indexByKey.constFind(fields.key);
        if (found == m_indexByKey.cend())
            return false;
        update(*found, fields);
        return true;
    }

    bool isVanished(const CalendarEvent &event) const
    {
        return event.localEventId && !m_seen.contains(*event.localEventId) && overlapsAny(event, m_ranges);
    }

    // A single event moved in the database comes back under a new key. When exactly one event of
    // that identifier vanished from the window, it is the same event: it keeps its local fields.
    std::optional<qsizetype> movedEvent(const QString &identifier) const
    {
        std::optional<qsizetype> candidate;
        for (const qsizetype index : m_indexesByIdentifier.value(identifier)) {
            if (m_claimed.contains(index) || !isVanished(at(index)))
                continue;
            if (candidate)
                return std::nullopt;
            candidate = index;
        }
        return candidate;
    }

    void removeVanished()
    {
        const auto vanished = [this](const CalendarEvent &event) { return isVanished(event); };
        if (std::any_of(m_list.cbegin(), m_list.cend(), vanished))
            m_list.removeIf(vanished);
    }

    EventList &m_list;
    const QList<DateInterval> &m_ranges;
    QHash<QString, QString> m_colourNames;
    QHash<QString, qsizetype> m_indexByKey; // the first event holding each key
    QHash<QString, QList<qsizetype>> m_indexesByIdentifier;
    QSet<QString> m_seen;
    QSet<qsizetype> m_claimed;
};

}

LocalCalendarSync::LocalCalendarSync(Preferences &preferences, CalendarDatabase &database,
                                     std::optional<Calendar> calendar, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_database(database), m_calendar(std::move(calendar))
{
    m_isEnabled = m_preferences.boolValue(enabledKey);
    setChosenIDs(storedChosenIDs());
    setNewEventCalendarID(storedNewEventCalendarID());
    refreshAccess();
}

QString LocalCalendarSync::occurrenceKey(const QString &identifier, Instant start)
{
    return identifier + u'|' + QString::number(unixSecond(start));
}

LocalCalendarSync::Times LocalCalendarSync::importedTimes(const DeviceEvent &occurrence, const Calendar &calendar)
{
    if (!occurrence.isAllDay)
        return Times{occurrence.start, occurrence.end};
    const Instant start = calendar.startOfDay(occurrence.start);
    // The database may end a day one second before midnight, at midnight, or at the start itself.
    const Instant last = std::max(start, occurrence.end.addingSeconds(-1));
    const QDate dayAfter = calendar.dateOf(last).addDays(1);
    return Times{start, dayAfter.isValid() ? calendar.startOfDay(dayAfter) : occurrence.end};
}

// The worker reads through the database, which outlives the bridge; it must not outlive it.
LocalCalendarSync::~LocalCalendarSync()
{
    m_readingAhead.waitForFinished();
    m_reading.waitForFinished();
}

Calendar LocalCalendarSync::calendar() const
{
    return m_calendar ? *m_calendar : Calendar::current();
}

// ---- published state

QVariantList LocalCalendarSync::calendarList() const
{
    QVariantList list;
    list.reserve(m_calendars.size());
    for (const CalendarInfo &info : m_calendars) {
        list.append(QVariantMap{{QStringLiteral("id"), info.id},
                                {QStringLiteral("title"), info.title},
                                {QStringLiteral("source"), info.source},
                                {QStringLiteral("canEdit"), info.canEdit}});
    }
    return list;
}

QList<CalendarInfo> LocalCalendarSync::writableCalendars() const
{
    QList<CalendarInfo> writable;
    if (!m_isEnabled || !m_hasAccess)
        return writable;
    for (const CalendarInfo &calendar : m_calendars) {
        if (calendar.canEdit)
            writable.append(calendar);
    }
    return writable;
}

QString LocalCalendarSync::unreadableText(const QString &calendarId) const
{
    QStringList names;
    for (const QString &file : m_unreadableFiles) {
        const qsizetype slash = file.lastIndexOf(u'/');
        if (file.left(slash) == calendarId)
            names.append(file.mid(slash + 1));
    }
    return unreadableSummary(names);
}

QString LocalCalendarSync::unreadableSummary(const QStringList &files)
{
    if (files.isEmpty())
        return {};
    constexpr qsizetype kNamed = 3;
    QString names = files.mid(0, kNamed).join(QStringLiteral(", "));
    const int unnamed = int(files.size() - kNamed);
    if (unnamed > 0)
        //: %1: the first file names, separated by commas; %n: how many more files could not be read.
        names = tr("%1 and %n more", nullptr, unnamed).arg(names);
    //: %1: the names of the files, such as "a.ics, b.ics and 2 more".
    return tr("%n files could not be read: %1", nullptr, int(files.size())).arg(names);
}

EventStore *LocalCalendarSync::store() const
{
    return m_store;
}

QStringList LocalCalendarSync::chosenIdList() const
{
    if (!m_chosenIDs)
        return {};
    QStringList ids(m_chosenIDs->cbegin(), m_chosenIDs->cend());
    ids.sort();
    return ids;
}

void LocalCalendarSync::setHasAccess(bool hasAccess)
{
    if (std::exchange(m_hasAccess, hasAccess) != hasAccess)
        emit hasAccessChanged();
}

void LocalCalendarSync::setDenied(bool denied)
{
    if (std::exchange(m_isDenied, denied) != denied)
        emit isDeniedChanged();
}

void LocalCalendarSync::setCalendars(const QList<CalendarInfo> &calendars)
{
    if (calendars == m_calendars)
        return;
    m_calendars = calendars;
    emit calendarsChanged();
}

void LocalCalendarSync::setSyncing(bool syncing)
{
    if (std::exchange(m_isSyncing, syncing) != syncing)
        emit isSyncingChanged();
}

void LocalCalendarSync::setLastError(const std::optional<QString> &message)
{
    if (message == m_lastError)
        return;
    m_lastError = message;
    emit lastErrorChanged();
}

// The persisted fields are written on every assignment and announced when they change.
void LocalCalendarSync::setEnabled(bool enabled)
{
    m_preferences.setBool(enabledKey, enabled);
    if (std::exchange(m_isEnabled, enabled) != enabled)
        emit isEnabledChanged();
}

void LocalCalendarSync::setChosenIDs(const std::optional<QSet<QString>> &ids)
{
    const bool changed = ids != m_chosenIDs;
    m_chosenIDs = ids;
    if (m_chosenIDs)
        m_preferences.setStringList(chosenKey, chosenIdList());
    else
        m_preferences.remove(chosenKey);
    if (changed)
        emit chosenIDsChanged();
}

void LocalCalendarSync::setNewEventCalendarID(const std::optional<QString> &calendarId)
{
    const bool changed = calendarId != m_newEventCalendarID;
    m_newEventCalendarID = calendarId;
    if (m_newEventCalendarID)
        m_preferences.setString(newEventKey, *m_newEventCalendarID);
    else
        m_preferences.remove(newEventKey);
    if (changed)
        emit newEventCalendarIDChanged();
}

// A stored value of another type reads as absent and is removed by the write-back; it is named on
// standard error first, so that the user's choice is not lost without a word.
std::optional<QSet<QString>> LocalCalendarSync::storedChosenIDs() const
{
    const auto ids = m_preferences.stringList(chosenKey);
    if (!ids) {
        if (m_preferences.contains(chosenKey))
            qWarning("Dayloom: the stored choice of calendars (%s = %s) is not a list of texts; the default "
                     "calendars are shown instead.",
                     qUtf8Printable(chosenKey), qUtf8Printable(m_preferences.object(chosenKey).toString()));
        return std::nullopt;
    }
    return QSet<QString>(ids->cbegin(), ids->cend());
}

std::optional<QString> LocalCalendarSync::storedNewEventCalendarID() const
{
    const auto id = m_preferences.string(newEventKey);
    if (!id && m_preferences.contains(newEventKey))
        qWarning("Dayloom: the stored calendar for new events (%s = %s) is not a text; new events stay local.",
                 qUtf8Printable(newEventKey), qUtf8Printable(m_preferences.object(newEventKey).toString()));
    return id;
}

// ---- access and calendar choice

void LocalCalendarSync::refreshAccess()
{
    const CalendarAuthorization status = m_database.authorizationStatus();
    setHasAccess(status == CalendarAuthorization::FullAccess);
    setDenied(status == CalendarAuthorization::Restricted || status == CalendarAuthorization::Denied
              || status == CalendarAuthorization::WriteOnly);
    // The list stays as it was when access is lost.
    if (m_hasAccess)
        loadCalendars();
}

void LocalCalendarSync::loadCalendars()
{
    QList<CalendarInfo> infos;
    for (const DeviceCalendar &calendar : m_database.calendars()) {
        if (calendar.type != CalendarType::Birthday)
            infos.append(CalendarInfo{calendar.identifier, calendar.title, calendar.sourceTitle, calendar.isWritable});
    }
    std::stable_sort(infos.begin(), infos.end(), [](const CalendarInfo &a, const CalendarInfo &b) {
        if (a.source != b.source)
            return scalarLess(a.source, b.source);
        return scalarLess(a.title, b.title);
    });
    setCalendars(infos);
}

QSet<QString> LocalCalendarSync::defaultCalendarIDs()
{
    const QList<DeviceCalendar> all = m_database.calendars();
    QSet<QString> preferred;
    for (const DeviceCalendar &calendar : all) {
        if (calendar.sourceType == CalendarSourceType::Local || calendar.sourceTitle == u"iCloud")
            preferred.insert(calendar.identifier);
    }
    if (!preferred.isEmpty())
        return preferred;
    QSet<QString> rest;
    for (const DeviceCalendar &calendar : all) {
        if (calendar.type != CalendarType::Birthday && calendar.type != CalendarType::Subscription)
            rest.insert(calendar.identifier);
    }
    return rest;
}

bool LocalCalendarSync::isCalendarShown(const QString &calendarId)
{
    return shownIDs().contains(calendarId);
}

void LocalCalendarSync::setCalendar(const QString &calendarId, bool shown)
{
    QSet<QString> ids = shownIDs();
    if (shown)
        ids.insert(calendarId);
    else
        ids.remove(calendarId);
    setChosenIDs(ids);
    if (!shown && m_newEventCalendarID == calendarId)
        setNewEventCalendarID(std::nullopt);
    refreshLater();
}

void LocalCalendarSync::setNewEventCalendar(const std::optional<QString> &calendarId)
{
    setNewEventCalendarID(calendarId);
    if (!calendarId || isCalendarShown(*calendarId))
        return;
    // A calendar that receives new events is always shown.
    QSet<QString> ids = shownIDs();
    ids.insert(*calendarId);
    setChosenIDs(ids);
    refreshLater();
}

void LocalCalendarSync::chooseNewEventCalendar(const QString &calendarId)
{
    setNewEventCalendar(noneWhenEmpty(calendarId));
}

// ---- turning on and off

QCoro::Task<> LocalCalendarSync::turnOn()
{
    const QPointer<LocalCalendarSync> self(this);
    setLastError(std::nullopt);
    m_preferences.setBool(userOffKey, false);
    const CalendarDatabase::AccessAnswer answer = co_await m_database.requestFullAccess();
    if (!self)
        co_return;
    refreshAccess();
    if (const auto *failure = std::get_if<CalendarDatabaseError>(&answer)) {
        setEnabled(false);
        setLastError(failure->description);
        co_return;
    }
    const bool granted = std::get<bool>(answer);
    setEnabled(granted);
    if (granted)
        co_await refresh();
}

void LocalCalendarSync::turnOnLater()
{
    [](QPointer<LocalCalendarSync> self) -> QCoro::Task<> {
        if (self)
            co_await self->turnOn();
    }(this);
}

void LocalCalendarSync::turnOff()
{
    m_preferences.setBool(userOffKey, true);
    setEnabled(false);
    removeImportedEvents(true);
}

void LocalCalendarSync::forgetCalendarChoices()
{
    setChosenIDs(std::nullopt);
    setNewEventCalendarID(std::nullopt);
}

QCoro::Task<> LocalCalendarSync::start()
{
    refreshAccess();
    if (m_preferences.boolValue(userOffKey) || m_isDenied)
        co_return;
    if (m_isEnabled && m_hasAccess) {
        co_await refresh();
        co_return;
    }
    co_await turnOn(); // asks the user when nobody has answered yet
}

void LocalCalendarSync::attach(EventStore &store)
{
    if (m_store != &store) {
        if (m_store)
            disconnect(m_store, nullptr, this, nullptr);
        connect(&store, &EventStore::eventsChanged, this, [this] { m_storeChangedSinceImport = true; });
        m_storeChangedSinceImport = true;
    }
    m_store = &store;
    const QPointer<LocalCalendarSync> self(this);
    store.setLocalWriter([self](const CalendarEvent &event) -> std::optional<QString> {
        return self ? self->writeEvent(event) : std::nullopt;
    });
    store.setLocalCreator([self](const CalendarEvent &event, const EventStore::NewEventTarget &target) {
        return self ? self->createEvent(event, target) : std::nullopt;
    });
    store.setLocalDeleter([self](const QString &key) { return self && self->deleteEvent(key); });
    store.setLocalSeriesWriter([self](const QList<CalendarEvent> &members, const EventStore::NewEventTarget &target) {
        return self ? self->writeSeries(members, target) : std::nullopt;
    });
    store.setNewEventCalendarLister([self] {
        return self ? self->newEventCalendarChoice() : EventStore::NewEventCalendarChoice();
    });
    store.setEditRefusal([self](const CalendarEvent &event) -> std::optional<QString> {
        if (!self || !event.localEventId)
            return std::nullopt;
        const auto found = self->findEvent(*event.localEventId);
        if (found && !self->isWritableCalendar(found->calendarIdentifier))
            return LocalCalendarSync::tr("This event's calendar is read-only, so it can't be changed here.");
        return std::nullopt;
    });
    if (!m_observer)
        m_observer = connect(&m_database, &CalendarDatabase::changed, this, &LocalCalendarSync::refreshLater);
}

// ---- import

void LocalCalendarSync::refreshLater()
{
    [](QPointer<LocalCalendarSync> self) -> QCoro::Task<> {
        if (self)
            co_await self->refresh();
    }(this);
}

QCoro::Task<> LocalCalendarSync::refresh()
{
    refreshAccess();
    if (!m_store)
        co_return;
    if (!m_isEnabled || !m_hasAccess) {
        removeImportedEvents(false);
        co_return;
    }
    if (m_isSyncing) {
        // The running pass may have read the files already: it reads them once more.
        if (m_isReading)
            m_passAgain = true;
        co_return;
    }
    setSyncing(true);
    // One turn of the event loop before reading: the window shows the pass, and change
    // notifications arriving meanwhile are covered by it instead of starting passes of their own.
    const QPointer<LocalCalendarSync> self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return;
    do {
        m_passAgain = false;
        if (!m_store || !m_isEnabled || !m_hasAccess)
            break;
        co_await importRanges(coveredRanges(), true);
    } while (self && m_passAgain);
    if (self)
        setSyncing(false);
}

QFuture<void> LocalCalendarSync::readAhead()
{
    if (!m_isEnabled || !m_hasAccess || m_preferences.boolValue(userOffKey) || m_readingAhead.isRunning())
        return QtFuture::makeReadyFuture();
    QHash<QString, QString> colourNames;
    const QStringList calendarIds = shownCalendarIdentifiers(colourNames);
    if (calendarIds.isEmpty())
        return QtFuture::makeReadyFuture();
    // The database keeps the files it read, and the pass's own query then only looks at their
    // stamps. An empty range: the occurrences are left to the pass, so that they are not held twice.
    m_readingAhead = QtConcurrent::run([database = &m_database, now = importWindow().start, calendarIds] {
        database->events(now, now, calendarIds);
        returnFreedMemory();
    });
    return m_readingAhead;
}

DateInterval LocalCalendarSync::importWindow() const
{
    const Calendar calendar = this->calendar();
    const Instant now = Clock::shared().now();
    return DateInterval{calendar.addDays(now, -30), calendar.addDays(now, 365)};
}

QList<DateInterval> LocalCalendarSync::coveredRanges() const
{
    QList<DateInterval> ranges{importWindow()};
    ranges += m_browsed;
    return ranges;
}

QStringList LocalCalendarSync::shownCalendarIdentifiers(QHash<QString, QString> &colourNames)
{
    const QSet<QString> ids = shownIDs();
    QStringList calendarIds;
    for (const DeviceCalendar &deviceCalendar : m_database.calendars()) {
        if (!ids.contains(deviceCalendar.identifier))
            continue;
        calendarIds.append(deviceCalendar.identifier);
        if (!deviceCalendar.colour.isEmpty())
            colourNames.insert(deviceCalendar.identifier, nearestColourName(deviceCalendar.colour));
    }
    return calendarIds;
}

// Reads `ranges` on a worker thread and merges the result into the store in one assignment.
// A whole pass also lets go of the untouched imported events that lie outside every range shown,
// and changes nothing when no file and no event changed since the last whole pass.
QCoro::Task<> LocalCalendarSync::importRanges(QList<DateInterval> ranges, bool wholePass)
{
    const QPointer<LocalCalendarSync> self(this);
    m_database.refreshSourcesIfNecessary();
    QHash<QString, QString> colourNames; // the palette colour of each calendar's new events
    const QStringList calendarIds = shownCalendarIdentifiers(colourNames);
    std::shared_ptr<const ReadMemo> read;
    if (!calendarIds.isEmpty()) {
        m_isReading = true;
        const std::shared_ptr<const ReadMemo> previous = wholePass ? m_lastWholeRead : nullptr;
        QFuture<std::shared_ptr<const ReadMemo>> reading =
                QtConcurrent::run(readOccurrences, &m_database, ranges, calendarIds, calendar(), previous);
        m_reading = reading;
        read = co_await reading;
        if (!self)
            co_return;
        m_isReading = false;
        m_reading = {}; // it holds the read too, which the pass lets go of once merged
        if (const QStringList unreadable = m_database.unreadableFiles(); unreadable != m_unreadableFiles) {
            m_unreadableFiles = unreadable;
            emit unreadableFilesChanged();
        }
    }
    if (!m_store || !m_isEnabled || !m_hasAccess)
        co_return;
    if (wholePass && read && read == m_lastWholeRead && !m_storeChangedSinceImport)
        co_return;
    // The merge shares every event it leaves alone with the store, which then neither compares
    // nor writes them again.
    EventList list = m_store->events();
    {
        // The kept read holds no items: they are worked out again in the rare pass that needs them.
        const QList<ImportedFields> items = !read                   ? QList<ImportedFields>()
                                            : read == m_lastWholeRead ? importedItems(*read, calendar())
                                                                      : read->items;
        ImportMerge(list, ranges, std::move(colourNames)).run(items);
    }
    if (wholePass)
        forgetUntouchedOutside(list, coveredRanges());
    if (list != m_store->events())
        m_store->setEvents(std::move(list));
    if (wholePass) {
        if (read != m_lastWholeRead) {
            if (read) {
                auto kept = std::make_shared<ReadMemo>(*read);
                kept->items.clear();
                m_lastWholeRead = std::move(kept);
            } else {
                m_lastWholeRead.reset();
            }
            read.reset();
            returnFreedMemory();
        }
        m_storeChangedSinceImport = false;
    }
}

// Reading thousands of files leaves the heap full of freed blocks that the allocator keeps for
// itself; handing them back keeps the resident size to what the application holds.
void LocalCalendarSync::returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The dates around `day` that the user is looking at: its month with the months on either side,
// or its whole year.
DateInterval LocalCalendarSync::browsedRange(QDate day, bool wholeYear) const
{
    const Calendar calendar = this->calendar();
    const QDate first = wholeYear ? QDate(day.year(), 1, 1) : QDate(day.year(), day.month(), 1).addMonths(-1);
    return DateInterval{calendar.startOfDay(first), calendar.startOfDay(first.addMonths(wholeYear ? 12 : 3))};
}

void LocalCalendarSync::browse(const QDateTime &day, bool wholeYear)
{
    if (!day.isValid())
        return;
    const DateInterval range = browsedRange(calendar().dateOf(Instant::fromDateTime(day)), wholeYear);
    const auto covers = [&](const DateInterval &covered) { return covered.start <= range.start && range.end <= covered.end; };
    if (covers(importWindow()))
        return;
    if (const auto known = std::find_if(m_browsed.cbegin(), m_browsed.cend(), covers); known != m_browsed.cend()) {
        m_browsed.append(m_browsed.takeAt(known - m_browsed.cbegin())); // the latest looked at goes last
        return;
    }
    m_browsed.append(range);
    if (m_browsed.size() > kMaxBrowsedRanges) {
        m_browsed.removeFirst();
        if (m_store) {
            EventList list = m_store->events();
            forgetUntouchedOutside(list, coveredRanges());
            if (list.size() != m_store->events().size())
                m_store->setEvents(std::move(list));
        }
    }
    readBrowsedLater(range);
}

void LocalCalendarSync::readBrowsedLater(DateInterval range)
{
    [](QPointer<LocalCalendarSync> self, DateInterval range) -> QCoro::Task<> {
        if (!self || !self->m_store || !self->m_isEnabled || !self->m_hasAccess)
            co_return;
        if (self->m_isSyncing) {
            self->m_passAgain = true; // the running pass reads every range shown once more
            co_return;
        }
        self->setSyncing(true);
        co_await self->importRanges(QList<DateInterval>(1, range), false);
        if (self)
            self->setSyncing(false);
    }(this, range);
}

void LocalCalendarSync::forgetUntouchedOutside(EventList &list, const QList<DateInterval> &ranges)
{
    const auto unseen = [&](const CalendarEvent &event) { return isUntouchedImport(event) && !overlapsAny(event, ranges); };
    if (std::any_of(list.cbegin(), list.cend(), unseen))
        list.removeIf(unseen);
}

void LocalCalendarSync::removeImportedEvents(bool alwaysAssign)
{
    if (!m_store)
        return;
    EventList list = m_store->events();
    const auto imported = [](const CalendarEvent &event) { return event.localEventId.has_value(); };
    if (!alwaysAssign && std::none_of(list.cbegin(), list.cend(), imported))
        return;
    list.removeIf(imported);
    m_store->setEvents(std::move(list));
}

// ---- write-back

std::optional<DeviceEvent> LocalCalendarSync::findEvent(const QString &key)
{
    const QStringList pieces = key.split(u'|', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QString &identifier = pieces[0];
    if (const auto t = pieces.size() > 1 ? keySecond(pieces[1]) : std::nullopt) {
        const Instant at = Instant::fromSeconds(*t - kReferenceDateUnixSeconds);
        const qint64 second = qint64(std::trunc(*t));
        for (const DeviceEvent &event : m_database.events(at.addingSeconds(-kDaySeconds), at.addingSeconds(kDaySeconds))) {
            const qint64 start = isFinite(event.start) ? unixSecond(event.start) : -1;
            if (event.identifier == identifier && start == second)
                return event;
        }
        // The key names one occurrence. A repeating event without one at that second has lost it,
        // and its first occurrence is another one; only an event that does not repeat is the same
        // event moved.
        const auto whole = m_database.event(identifier);
        return whole && !whole->recurrenceId ? whole : std::nullopt;
    }
    return m_database.event(identifier);
}

bool LocalCalendarSync::isWritableCalendar(const QString &calendarId)
{
    const auto calendar = calendarId.isEmpty() ? std::nullopt : m_database.calendar(calendarId);
    return calendar && calendar->isWritable;
}

namespace {

// The database keeps an all-day event's end one second before the midnight that ends it.
void setTimes(DeviceEvent &target, const CalendarEvent &event)
{
    target.isAllDay = event.isAllDay;
    target.start = event.startTime;
    target.end = event.isAllDay ? event.endTime.addingSeconds(-1) : event.endTime;
}

// A database event holding what an event of the store shows, to be saved in `calendarId`.
DeviceEvent deviceEventOf(const CalendarEvent &event, const QString &calendarId)
{
    DeviceEvent item;
    item.calendarIdentifier = calendarId;
    item.title = event.title;
    item.notes = noneWhenEmpty(event.notes);
    item.location = noneWhenEmpty(event.location);
    setTimes(item, event);
    return item;
}

std::optional<QString> keyOf(const DeviceEvent &event)
{
    if (event.identifier.isEmpty() || !isFinite(event.start))
        return std::nullopt;
    return LocalCalendarSync::occurrenceKey(event.identifier, event.start);
}

}

// Saves one occurrence; the outcome becomes the message the user sees.
std::optional<DeviceEvent> LocalCalendarSync::save(const DeviceEvent &event)
{
    CalendarDatabase::SaveResult saved = m_database.saveEvent(event);
    if (const auto *failure = std::get_if<CalendarDatabaseError>(&saved)) {
        setLastError(saveFailedPrefix + failure->description);
        return std::nullopt;
    }
    setLastError(std::nullopt);
    return std::get<DeviceEvent>(std::move(saved));
}

std::optional<QString> LocalCalendarSync::writeEvent(const CalendarEvent &event)
{
    const auto found = m_hasAccess && event.localEventId ? findEvent(*event.localEventId) : std::nullopt;
    if (!found) {
        setLastError(notFoundMessage);
        return std::nullopt;
    }
    if (!isWritableCalendar(found->calendarIdentifier)) {
        setLastError(readOnlyChangeMessage);
        return std::nullopt;
    }
    DeviceEvent changed = *found; // keeps which occurrence it is
    changed.title = event.title;
    changed.notes = event.notes;
    changed.location = noneWhenEmpty(event.location);
    setTimes(changed, event);
    const auto saved = save(changed);
    if (!saved)
        return std::nullopt;
    return keyOf(*saved).value_or(*event.localEventId);
}

std::optional<QString> LocalCalendarSync::calendarForNewEvent(const EventStore::NewEventTarget &target)
{
    const std::optional<QString> calendarId = target ? target : m_newEventCalendarID;
    if (!m_isEnabled || !m_hasAccess || !calendarId || !isWritableCalendar(*calendarId))
        return std::nullopt;
    return calendarId;
}

std::optional<QString> LocalCalendarSync::createEvent(const CalendarEvent &event, const EventStore::NewEventTarget &target)
{
    const auto calendarId = calendarForNewEvent(target);
    if (!calendarId)
        return std::nullopt;
    const auto saved = save(deviceEventOf(event, *calendarId));
    return saved ? keyOf(*saved) : std::nullopt;
}

EventStore::NewEventCalendarChoice LocalCalendarSync::newEventCalendarChoice() const
{
    EventStore::NewEventCalendarChoice choice;
    for (const CalendarInfo &calendar : writableCalendars()) {
        const auto stored = m_database.calendar(calendar.id);
        const QString colour = stored && !stored->colour.isEmpty() ? nearestColourName(stored->colour) : defaultColourName();
        choice.calendars.append({calendar.id, calendar.choiceLabel(), colour});
        if (calendar.id == m_newEventCalendarID)
            choice.defaultId = calendar.id;
    }
    return choice;
}

bool LocalCalendarSync::deleteEvent(const QString &key)
{
    if (!m_hasAccess)
        return false;
    const auto found = findEvent(key);
    if (!found)
        return true; // already gone
    if (!isWritableCalendar(found->calendarIdentifier)) {
        setLastError(readOnlyDeletionMessage);
        return false;
    }
    if (const auto failure = m_database.removeEvent(*found)) {
        setLastError(deleteFailedPrefix + failure->description);
        return false;
    }
    setLastError(std::nullopt);
    return true;
}

// ---- whole series

namespace {

// What a member shows besides its day: members alike in all of it are plain occurrences of the
// rule, the others overrides.
struct MemberShape
{
    QString title;
    QString notes;
    QString location;
    bool isAllDay = false;
    int timeOfDay = 0; // seconds after midnight
    double length = 0; // seconds; calendar days for all-day members

    bool operator==(const MemberShape &) const = default;
};

MemberShape shapeOf(const CalendarEvent &member, const Calendar &calendar)
{
    // The wall-clock time, which stays the same across a daylight-saving change.
    const int sinceMidnight = member.startTime.toDateTime().toTimeZone(calendar.timeZone()).time().msecsSinceStartOfDay() / 1000;
    const double length = member.isAllDay ? calendar.wholeDaysBetween(member.startTime, member.endTime)
                                          : member.startTime.secondsTo(member.endTime);
    return {member.title, member.notes, member.location, member.isAllDay, member.isAllDay ? 0 : sinceMidnight, length};
}

// The shape most members have; the earliest such among equals.
MemberShape commonShape(const QList<MemberShape> &shapes)
{
    qsizetype bestCount = 0;
    MemberShape best;
    for (const MemberShape &shape : shapes) {
        const qsizetype count = std::count(shapes.cbegin(), shapes.cend(), shape);
        if (count > bestCount) {
            bestCount = count;
            best = shape;
        }
    }
    return best;
}

}

// The calendar a series is written to, and in `identifier` the repeating event it replaces
// (empty for a new one); none when it is not to be written whole.
std::optional<QString> LocalCalendarSync::seriesCalendar(const QList<CalendarEvent> &members,
                                                         const EventStore::NewEventTarget &target, QString &identifier)
{
    QSet<QString> identifiers;
    for (const CalendarEvent &member : members)
        identifiers.insert(member.localEventId ? member.localEventId->section(u'|', 0, 0) : QString());
    if (identifiers.size() != 1)
        return std::nullopt; // partly unwritten, or one file per member: left as it is
    identifier = *identifiers.cbegin();
    if (identifier.isEmpty())
        return calendarForNewEvent(target);
    const auto whole = m_database.event(identifier);
    if (!whole || !whole->recurrenceId || !isWritableCalendar(whole->calendarIdentifier))
        return std::nullopt;
    return whole->calendarIdentifier;
}

std::optional<QStringList> LocalCalendarSync::writeSeries(const QList<CalendarEvent> &members,
                                                          const EventStore::NewEventTarget &target)
{
    if (!m_hasAccess || members.size() < 2)
        return std::nullopt;
    QString identifier;
    const auto calendarId = seriesCalendar(members, target, identifier);
    if (!calendarId)
        return std::nullopt;
    const Calendar cal = calendar();
    QList<Instant> starts;
    QList<MemberShape> shapes;
    for (const CalendarEvent &member : members) {
        starts.append(member.startTime);
        shapes.append(shapeOf(member, cal));
    }
    const auto pattern = seriesPatternOf(cal, starts);
    if (!pattern)
        return std::nullopt;

    const MemberShape common = commonShape(shapes);
    const QDate firstDay = cal.dateOf(*std::min_element(starts.cbegin(), starts.cend()));
    const auto ruleStart = [&](int offset) {
        const QDate day = firstDay.addDays(offset);
        return common.isAllDay ? cal.startOfDay(day) : cal.instantAt(day, QTime(0, 0).addSecs(common.timeOfDay));
    };
    const auto occurrence = [&](const CalendarEvent &event) { return deviceEventOf(event, *calendarId); };

    DeviceSeries series;
    series.identifier = identifier;
    series.calendarIdentifier = *calendarId;
    series.starts = starts;
    QSet<int> memberOffsets;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const int offset = int(firstDay.daysTo(cal.dateOf(starts[i])));
        memberOffsets.insert(offset);
        if (shapes[i] != common || starts[i] != ruleStart(offset))
            series.overrides.append({ruleStart(offset), occurrence(members[i])});
    }
    CalendarEvent first = members.first();
    first.title = common.title;
    first.notes = common.notes;
    first.location = common.location;
    first.isAllDay = common.isAllDay;
    first.startTime = ruleStart(0);
    first.endTime = common.isAllDay ? cal.addDays(first.startTime, int(common.length))
                                    : first.startTime.addingSeconds(common.length);
    series.pattern = occurrence(first);
    for (const int offset : pattern->ruleOffsets) {
        if (!memberOffsets.contains(offset))
            series.excluded.append(ruleStart(offset));
    }
    series.rule = recurrenceRuleValue(*pattern, pattern->ruleOffsets.size(), cal.firstWeekday());

    const auto written = m_database.saveSeries(series);
    if (std::holds_alternative<CalendarDatabaseError>(written))
        return std::nullopt;
    QHash<qint64, QString> keyByStart;
    for (const DeviceEvent &item : std::get<QList<DeviceEvent>>(written)) {
        if (const auto key = keyOf(item))
            keyByStart.insert(unixSecond(item.start), *key);
    }
    QStringList keys;
    for (const Instant start : std::as_const(starts))
        keys.append(keyByStart.value(unixSecond(start)));
    setLastError(std::nullopt);
    return keys;
}
