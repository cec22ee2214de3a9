// The series operations of EventStore: a repeating event is stored as one ordinary event per
// occurrence, tied together only by a shared seriesId.
#include "eventstore.h"

#include "uuid.h"

// Qualified with :: so the call reaches the free function of the same name rather than recursing
// into this member; the store's calendar is passed so offsets are counted in the same calendar
// that addSeries uses to shift each copy.
QList<int> EventStore::occurrenceOffsets(Instant firstStart, RepeatRule rule, const QSet<int> &weekdays,
                                         Instant lastDay) const
{
    return ::occurrenceOffsets(m_calendar, firstStart, rule, weekdays, lastDay);
}

// Expands the template into one event per offset, writes them to the local calendar, and only then
// appends them to the store. This order means the stored copies already carry their local keys. It
// then records each copy as a creation and asks for a sync.
void EventStore::addSeries(const CalendarEvent &templateEvent, RepeatRule rule, const QSet<int> &weekdays,
                           Instant lastDay, const NewEventTarget &target)
{
    // One series id is shared by every copy, while each copy below still gets its own event id.
    const QString seriesId = Uuid::create();
    QList<CalendarEvent> members;
    for (const int offset : occurrenceOffsets(templateEvent.startTime, rule, weekdays, lastDay)) {
        CalendarEvent member = templateEvent;
        member.id = Uuid::create();
        member.seriesId = seriesId;
        // Starts dirty; writeLocalSeries clears the flag only on copies that receive a local key.
        member.isDirty = true;
        // No copy keeps the template's Google id or update stamp.
        member.googleEventId.reset();
        member.googleUpdated.reset();
        // Both ends move by the same offset in calendar days; with offsets 0, 7 and 14 the copies
        // start on the template's day and one and two weeks later.
        member.startTime = m_calendar.addDays(templateEvent.startTime, offset);
        member.endTime = m_calendar.addDays(templateEvent.endTime, offset);
        member.date = m_calendar.startOfDay(member.startTime);
        members.append(std::move(member));
    }
    // This is the fallback for a copy the series writer did not key. The creator gets the same
    // target, and with no creator the copy is left without a local key.
    writeLocalSeries(members, target, [this, &target](const CalendarEvent &member) {
        return m_localCreator ? m_localCreator(member, target) : std::nullopt;
    });
    QList<EventChange> changes;
    // The changes are built after the local write, so each recorded creation carries the copy's
    // local key and dirty flag. An empty before marks the event as new.
    for (const CalendarEvent &member : std::as_const(members))
        changes.append({std::nullopt, member});
    // The new copies go after the existing events.
    setEvents(m_events.toList() + members);
    record(changes);
    requestSync();
}

// Gives the members their keys in the calendars of this computer: the whole series at once where
// it can be written so, else each member through `writeMember`. Members written are clean.
void EventStore::writeLocalSeries(QList<CalendarEvent> &members, const NewEventTarget &target,
                                  const std::function<std::optional<QString>(const CalendarEvent &)> &writeMember)
{
    // The series writer is tried first, once for the whole list. Its keys are used only when there
    // is exactly one per member: with 5 members and 4 keys, every member falls back to
    // writeMember, one call each.
    const auto keys = m_localSeriesWriter ? m_localSeriesWriter(members, target) : std::nullopt;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const auto key = keys && keys->size() == members.size() ? std::optional<QString>(keys->at(i))
                                                                 : writeMember(members[i]);
        // A member left without a key keeps its previous local key and its dirty flag.
        if (key) {
            members[i].localEventId = key;
            members[i].isDirty = false;
        }
    }
}

// Applies the edited event's shared fields, time of day and length to every stored member of its
// series, keeping each member on its own day. It then writes the members locally, puts them back
// in place, records before-and-after pairs and asks for a sync. An event outside any series takes
// the plain update path.
void EventStore::updateSeries(const CalendarEvent &edited)
{
    if (!edited.seriesId) {
        update(edited);
        return;
    }
    // Only hour and minute are kept, so any seconds of the edited start are dropped for every
    // member.
    const QTime timeOfDay(m_calendar.hour(edited.startTime), m_calendar.minute(edited.startTime));
    const double duration = edited.startTime.secondsTo(edited.endTime);
    // This count is at least 1 and is used only as the length of all-day members.
    const int daySpan = std::max(1, m_calendar.wholeDaysBetween(m_calendar.startOfDay(edited.startTime), edited.endTime));

    // A copy of the whole list is edited and handed to setEvents in one step. indexes records
    // where each member sat, so it goes back to the same position.
    QList<CalendarEvent> events = m_events.toList();
    QList<qsizetype> indexes;
    QList<CalendarEvent> members;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events.at(i).seriesId != edited.seriesId)
            continue;
        CalendarEvent member = events.at(i);
        member.title = edited.title;
        member.notes = edited.notes;
        member.colorName = edited.colorName;
        member.location = edited.location;
        member.instructor = edited.instructor;
        member.category = edited.category;
        member.reminderMinutes = edited.reminderMinutes;
        member.attachment = edited.attachment;
        member.isAllDay = edited.isAllDay;
        // Every member keeps its own day; only the time of day and the length change.
        const Instant day = m_calendar.startOfDay(member.startTime);
        if (member.isAllDay) {
            member.startTime = day;
            member.endTime = m_calendar.addDays(day, daySpan);
        } else {
            member.startTime = m_calendar.instantAt(m_calendar.dateOf(day), timeOfDay);
            member.endTime = member.startTime.addingSeconds(duration);
        }
        member.date = day;
        member.isDirty = true;
        indexes.append(i);
        members.append(std::move(member));
    }
    // The series writer is tried only when every member already has a local key.
    const bool inLocalCalendar = std::all_of(members.cbegin(), members.cend(),
                                             [](const CalendarEvent &member) { return member.localEventId.has_value(); });
    if (inLocalCalendar) {
        writeLocalSeries(members, std::nullopt, [this](const CalendarEvent &member) {
            return m_localWriter ? m_localWriter(member) : std::nullopt;
        });
    } else {
        // Members of several homes: each goes where it lives.
        for (CalendarEvent &member : members) {
            // Members with no local key are not written here and stay dirty. A member whose write
            // returns no key keeps its old key.
            if (const auto key = member.localEventId && m_localWriter ? m_localWriter(member) : std::nullopt) {
                member.localEventId = key;
                member.isDirty = false;
            }
        }
    }
    QList<EventChange> changes;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        // The change is appended before the move below, so it holds the new member rather than a
        // moved-from one.
        changes.append({events.at(indexes[i]), members[i]});
        events[indexes[i]] = std::move(members[i]);
    }
    setEvents(std::move(events));
    record(changes);
    requestSync();
}

// Deletes every member of the event's series from the local calendar and from the store, queues
// their remote ids for deletion, and records each removal. An event outside any series takes the
// single-event path.
void EventStore::removeSeries(const CalendarEvent &event)
{
    if (!event.seriesId) {
        remove(event);
        return;
    }
    const std::optional<QString> seriesId = event.seriesId;
    QStringList removedGoogleIds;
    QList<CalendarEvent> kept;
    QList<EventChange> changes;
    for (const CalendarEvent &member : std::as_const(m_events)) {
        const bool inSeries = member.seriesId == seriesId;
        // A member the local calendar database refuses to delete stays in the store.
        const bool removable = inSeries
                && (!member.localEventId || (m_localDeleter && m_localDeleter(*member.localEventId)));
        if (!removable) {
            kept.append(member);
            continue;
        }
        removedGoogleIds.append(remoteIdsOf(member));
        clearSyncIssue(member.id);
        changes.append({member, std::nullopt});
    }
    {
        // The rows' removal and the deletions they owe Google are one commit.
        const WriteBatch batch(*this);
        setEvents(std::move(kept));
        if (!removedGoogleIds.isEmpty())
            setPendingDeletes(m_pendingDeletes + removedGoogleIds);
    }
    // Recorded even when every member was kept, in which case the list of changes is empty.
    record(changes);
    // No sync is requested when no removed member had a remote id.
    if (!removedGoogleIds.isEmpty())
        requestSync();
}

int EventStore::seriesCount(const CalendarEvent &event) const
{
    // An event outside any series counts as a series of one. Otherwise this counts the stored
    // events that share its id, so an event whose series is no longer stored gives 0.
    if (!event.seriesId)
        return 1;
    return int(std::count_if(m_events.cbegin(), m_events.cend(),
                             [&](const CalendarEvent &stored) { return stored.seriesId == event.seriesId; }));
}
