/*
 * Reads a calendar file into items and merges them into the event store. read splits the text into
 * components and groups VEVENTs by UID, deriving a UID where one is missing. It adds the
 * VTIMEZONEs each group names, parses the group, and itemOf turns its occurrences into
 * CalendarEvents. preview and apply compare each item by UID with the identities of events
 * imported before. apply adds new items, updates newer ones occurrence by occurrence, removes
 * occurrences that are gone, then saves identities and events. undo uses the ImportOutcome to put
 * both back.
 */
#include "icsimporter.h"

#include "eventstore.h"
#include "icstext.h"
#include "localcalendarsync.h"
#include "palette.h"
#include "reminderchoices.h"
#include "uuid.h"
#include "vdircalendardatabaseitem.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDaySeconds = 86400;

QString untitled()
{
    return QStringLiteral("(No title)");
}

// A UID for an item without one, the same whenever the same item is read again. DTSTAMP says
// when the file was written, not what the item is, so it does not count.
QByteArray derivedUid(const QByteArray &text)
{
    // Lines are trimmed before hashing, which also drops a trailing carriage return, so
    // line-ending or indentation differences leave the UID unchanged; the DTSTAMP check ignores
    // case.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.toUpper().startsWith("DTSTAMP"))
            hash.addData(trimmed);
    }
    return hash.result().toHex() + "@derived.dayloom";
}

QByteArray withUid(const QByteArray &text, const QByteArray &uid)
{
    // The UID line goes right after the component's first line. Without any line break, indexOf
    // gives -1, left(0) is empty and the UID line comes first.
    const qsizetype lineEnd = text.indexOf('\n');
    return text.left(lineEnd + 1) + "UID:" + uid + "\r\n" + text.mid(lineEnd + 1);
}

// The TZIDs a component's times name.
QList<QByteArray> zoneNames(const QByteArray &text)
{
    QList<QByteArray> names;
    // Every TZID= parameter is scanned. The name ends at a line end, at the closing quote when
    // quoted, and otherwise at ':' or ';'. For example, DTSTART;TZID=Europe/Berlin:... yields
    // Europe/Berlin. Each name is listed once, in order of first use.
    for (qsizetype at = text.indexOf("TZID="); at >= 0; at = text.indexOf("TZID=", at + 5)) {
        qsizetype end = at + 5;
        const bool quoted = end < text.size() && text[end] == '"';
        if (quoted)
            ++end;
        const qsizetype begin = end;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n'
               && (quoted ? text[end] != '"' : text[end] != ':' && text[end] != ';'))
            ++end;
        const QByteArray name = text.mid(begin, end - begin);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// Whether the system knows a zone by this name, so that the file's definition is not needed;
// working out a VTIMEZONE is slow in libical.
bool isSystemZone(const QByteArray &tzid)
{
    // Either an IANA id Qt knows or a Windows zone id that Qt maps to a default IANA id counts.
    return QTimeZone::isTimeZoneIdAvailable(tzid) || !QTimeZone::windowsIdToDefaultIanaId(tzid).isEmpty();
}

QString utcText(icaltimetype t)
{
    // An empty result means the time is unknown. Otherwise the UTC time is rendered as
    // yyyyMMddTHHmmssZ, so later times sort after earlier ones as text.
    if (icaltime_is_null_time(t))
        return {};
    const icaltimetype utc = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
    return QString::asprintf("%04d%02d%02dT%02d%02d%02dZ", utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second);
}

int closestReminder(int minutes)
{
    // The choice at the smallest distance wins; on a tie, min_element keeps the earlier choice in
    // kReminderChoices.
    const auto closest = std::min_element(kReminderChoices.cbegin(), kReminderChoices.cend(), [&](auto a, auto b) {
        return std::abs(a.minutes - minutes) < std::abs(b.minutes - minutes);
    });
    return closest->minutes;
}

QList<int> remindersOf(icalcomponent *event)
{
    QList<int> minutes;
    for (icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger)
            continue;
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        if (!icaltime_is_null_time(value.time))
            continue; // an alarm at a fixed time has no reminder choice
        // A trigger of -PT15M is a duration of -900 seconds, which gives 15 minutes before. A
        // trigger after the start gives a negative number, which is clamped to 0 before snapping.
        // Duplicate choices are dropped and the list is sorted ascending.
        const int before = -icaldurationtype_as_int(value.duration) / 60;
        const int choice = closestReminder(std::max(before, 0));
        if (!minutes.contains(choice))
            minutes.append(choice);
    }
    std::sort(minutes.begin(), minutes.end());
    return minutes;
}

QString extension(icalcomponent *event, const char *name)
{
    for (icalproperty *property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        // X-property names are compared without regard to case; the first match wins, and when
        // none matches the result is an empty string.
        if (qstricmp(icalproperty_get_x_name(property), name) == 0)
            return QString::fromUtf8(icalproperty_get_x(property));
    }
    return {};
}

// What the events of an item take from its main component besides texts and times.
void applyExtras(CalendarEvent &event, icalcomponent *source)
{
    if (icalproperty *categories = icalcomponent_get_first_property(source, ICAL_CATEGORIES_PROPERTY)) {
        // Only the first CATEGORIES property is read, and only the first of its comma-separated
        // values, so "Work, Travel" gives Work.
        const QString first = QString::fromUtf8(icalproperty_get_categories(categories)).section(u',', 0, 0).trimmed();
        if (!first.isEmpty())
            event.category = first;
    }
    event.instructor = extension(source, "X-DAYLOOM-INSTRUCTOR");
    const QString colour = extension(source, "X-DAYLOOM-COLOR");
    // The colour is taken only when it names a palette entry; otherwise colorName is left as it
    // was.
    if (std::any_of(palette().cbegin(), palette().cend(), [&](const PaletteColour &c) { return c.name == colour; }))
        event.colorName = colour;
    QString link;
    if (icalproperty *url = icalcomponent_get_first_property(source, ICAL_URL_PROPERTY))
        link = QString::fromUtf8(icalproperty_get_url(url));
    // A URL property is preferred. A URL-valued ATTACH is the fallback, and the link's display
    // name falls back to the link itself.
    if (link.isEmpty()) {
        if (icalproperty *attach = icalcomponent_get_first_property(source, ICAL_ATTACH_PROPERTY)) {
            icalattach *value = icalproperty_get_attach(attach);
            if (value && icalattach_get_is_url(value))
                link = QString::fromUtf8(icalattach_get_url(value));
        }
    }
    if (!link.isEmpty()) {
        const QString name = extension(source, "X-DAYLOOM-LINK-NAME");
        event.attachment = EventAttachment{name.isEmpty() ? link : name, link};
    }
    event.reminderMinutes = remindersOf(source);
}

QString organizerOf(icalcomponent *event)
{
    icalproperty *organizer = icalcomponent_get_first_property(event, ICAL_ORGANIZER_PROPERTY);
    if (!organizer)
        return {};
    if (icalparameter *name = icalproperty_get_first_parameter(organizer, ICAL_CN_PARAMETER))
        return QString::fromUtf8(icalparameter_get_cn(name));
    QString address = QString::fromUtf8(icalproperty_get_organizer(organizer));
    if (address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    return address;
}

// The item's events: its occurrences, a repeating item's within kYearsBack and kYearsAhead of
// now when it would otherwise have more than a query gives.
ImportedItem itemOf(const VdirCalendarDatabaseItem &parsed, const QByteArray &uid, const Calendar &calendar, Instant now)
{
    ImportedItem item;
    item.uid = QString::fromUtf8(uid);
    icalcomponent *root = parsed.component();
    icalcomponent *main = nullptr;
    // The main component is the first VEVENT without RECURRENCE-ID, and if every VEVENT is an
    // override, the first one serves. The item repeats if any component has RRULE, RDATE or
    // RECURRENCE-ID.
    for (icalcomponent *event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        const bool isOverride = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        item.repeats = item.repeats || isOverride || icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
                || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
        if (!main || (!isOverride && icalcomponent_get_first_property(main, ICAL_RECURRENCEID_PROPERTY)))
            main = event;
        // The item's version is the highest SEQUENCE and the latest LAST-MODIFIED across all its
        // components, with the latter compared as text.
        item.sequence = std::max(item.sequence, icalcomponent_get_sequence(event));
        if (icalproperty *modified = icalcomponent_get_first_property(event, ICAL_LASTMODIFIED_PROPERTY))
            item.lastModified = std::max(item.lastModified, utcText(icalproperty_get_lastmodified(modified)));
    }

    const std::optional<DeviceEvent> first = parsed.firstOccurrence();
    QList<DeviceEvent> occurrences;
    if (!item.repeats) {
        occurrences.append(*first);
    } else {
        // The first expansion runs from one 366-day year before the first occurrence to
        // kYearsAhead such years past the later of that start and now.
        const Instant from = first->start.addingSeconds(-366 * kDaySeconds);
        const Instant to = std::max(first->start, now).addingSeconds(IcsImporter::kYearsAhead * 366 * kDaySeconds);
        bool capped = false;
        occurrences = parsed.occurrences(from, to, &capped);
        // When the parser reports that it capped the list, the window is narrowed to begin
        // kYearsBack years before now, with the same end.
        if (capped)
            occurrences = parsed.occurrences(now.addingSeconds(-IcsImporter::kYearsBack * 366 * kDaySeconds), to);
    }
    CalendarEvent base;
    applyExtras(base, main);
    // All occurrences of a repeating item share one new series id, and each event gets a new id of
    // its own.
    const std::optional<QString> seriesId = item.repeats ? std::optional(Uuid::create()) : std::nullopt;
    for (const DeviceEvent &occurrence : std::as_const(occurrences)) {
        CalendarEvent event = base;
        event.id = Uuid::create();
        event.title = occurrence.title.value_or(QString());
        // A blank or whitespace-only title becomes the untitled text.
        if (event.title.trimmed().isEmpty())
            event.title = untitled();
        event.notes = occurrence.notes.value_or(QString());
        event.location = occurrence.location.value_or(QString());
        event.isAllDay = occurrence.isAllDay;
        const auto times = LocalCalendarSync::importedTimes(occurrence, calendar);
        event.startTime = times.start;
        event.endTime = times.end;
        event.date = calendar.startOfDay(times.start);
        event.seriesId = seriesId;
        // The key is the occurrence's recurrence id in seconds, as decimal text, and is empty for
        // a single event. It is stored as IcsIdentity::recurrenceId, and apply matches occurrences
        // by it on a later import.
        const QString key = item.repeats ? QString::number(occurrence.recurrenceId.value_or(0)) : QString();
        item.occurrences.append({key, event});
    }
    return item;
}

}

qsizetype ImportFile::eventCount() const
{
    qsizetype count = 0;
    for (const ImportedItem &item : items)
        count += item.occurrences.size();
    return count;
}

QByteArray IcsImporter::lineValue(const QByteArray &text, const QByteArray &name)
{
    // Folded continuation lines are joined first, so a folded value is read whole. The name must
    // be followed by ':' or ';', so SUMMARY does not match SUMMARYX. The match is case-sensitive
    // and the first matching line wins. With parameters, as in DTSTART;TZID=X:..., the value is
    // everything after the first colon.
    const QByteArray unfolded = QByteArray(text).replace("\r\n ", "").replace("\n ", "");
    for (const QByteArray &line : unfolded.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.size() > name.size() && trimmed.startsWith(name)
            && (trimmed[name.size()] == ':' || trimmed[name.size()] == ';'))
            return trimmed.mid(trimmed.indexOf(':') + 1);
    }
    return {};
}

ImportVerdict versionVerdict(const ImportedItem &item, int sequenceHere, const QString &lastModifiedHere)
{
    // SEQUENCE decides first. LAST-MODIFIED only breaks a tie, and only when both sides have one.
    // For example, sequence 3 in the file against 2 here gives Update. Equal sequences with no
    // date on one side give Unchanged.
    if (item.sequence != sequenceHere)
        return item.sequence > sequenceHere ? ImportVerdict::Update : ImportVerdict::Older;
    if (!item.lastModified.isEmpty() && !lastModifiedHere.isEmpty() && item.lastModified != lastModifiedHere)
        return item.lastModified > lastModifiedHere ? ImportVerdict::Update : ImportVerdict::Older;
    return ImportVerdict::Unchanged;
}

void ImportCounts::count(ImportVerdict verdict, qsizetype events)
{
    switch (verdict) {
    case ImportVerdict::Add:
        added += events;
        break;
    case ImportVerdict::Update:
        updated += events;
        break;
    case ImportVerdict::Unchanged:
        unchanged += events;
        break;
    case ImportVerdict::Older:
        olderInFile += events;
        break;
    }
}

QString IcsImporter::notACalendarMessage()
{
    return QCoreApplication::translate("IcsImporter", "This is not a calendar file (.ics), so nothing could be imported from it.");
}

ImportFile IcsImporter::read(const QByteArray &data, const Calendar &calendar, Instant now, ReadProgress *progress)
{
    ImportFile file;
    // Only the first 64 bytes are checked, after trimming and after dropping a leading three-byte
    // sequence if present, and the comparison ignores case.
    QByteArray start = data.left(64).trimmed();
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3);
    if (!start.toUpper().startsWith("BEGIN:VCALENDAR")) {
        file.error = notACalendarMessage();
        return file;
    }
    QList<QByteArray> calendarLines;
    // components also hands back the calendar-level lines, from which METHOD is read; when there
    // are several, the last one wins.
    const QList<IcsText::Component> components = IcsText::components(data, &calendarLines);
    for (const QByteArray &line : std::as_const(calendarLines)) {
        if (line.toUpper().startsWith("METHOD:"))
            file.method = QString::fromUtf8(line.mid(7).trimmed()).toUpper();
    }

    QHash<QByteArray, QByteArray> zones; // VTIMEZONE texts by TZID
    QList<QByteArray> order;             // UIDs in the order of their first component
    QHash<QByteArray, QByteArray> texts; // the VEVENTs of each UID
    int position = 0;
    for (const IcsText::Component &component : components) {
        if (component.name == "VTIMEZONE") {
            // A later VTIMEZONE with the same TZID replaces an earlier one.
            zones.insert(IcsImporter::lineValue(component.text, "TZID"), component.text);
            continue;
        }
        if (component.name != "VEVENT")
            continue;
        // position counts every VEVENT, complete or not, so "Event 3" names the third VEVENT of
        // the file.
        ++position;
        if (!component.isComplete) {
            const QString title = QString::fromUtf8(IcsImporter::lineValue(component.text, "SUMMARY"));
            //: Names an untitled event of a calendar file by its position in the file.
            file.skipped.append({title.isEmpty() ? QCoreApplication::translate("IcsImporter", "Event %1").arg(position) : title,
                                 //: Why an event of a calendar file was not imported.
                                 QCoreApplication::translate("IcsImporter", "the file ends before the event does")});
            continue;
        }
        QByteArray uid = component.uid;
        QByteArray text = component.text;
        // The derived UID is also written into the text, so the stored copy carries it and reading
        // that copy again gives the same UID.
        if (uid.isEmpty()) {
            uid = derivedUid(text);
            text = withUid(text, uid);
        }
        if (!texts.contains(uid))
            order.append(uid);
        // Components with the same UID, such as a main event and its overrides, are joined into
        // one item even when they lie apart in the file.
        texts[uid] += text;
    }

    // The system-zone check is cached per TZID, so each name is looked up once for the whole file.
    QHash<QByteArray, bool> systemZones;
    qsizetype done = 0;
    for (const QByteArray &uid : std::as_const(order)) {
        // Splitting the file takes the first tenth; reading the items the rest.
        if (progress) {
            // Cancelling drops every item read so far, while skipped entries and the method stay
            // in the result.
            if (progress->cancelled) {
                file.items.clear();
                return file;
            }
            // For example, with 4 items the third one starts at 100 + 900 * 2 / 4 = 550 permille.
            progress->permille = int(100 + 900 * done++ / order.size());
        }
        const QByteArray &events = texts[uid];
        const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Dayloom//Dayloom//EN\r\n";
        QByteArray item = head;
        QByteArray stored = head;
        // The copy that is parsed carries a VTIMEZONE only for zones the system does not know. The
        // stored copy keeps every definition the file gave for the names it uses. A name with no
        // definition in the file adds nothing.
        for (const QByteArray &tzid : zoneNames(events)) {
            auto known = systemZones.constFind(tzid);
            if (known == systemZones.cend())
                known = systemZones.insert(tzid, isSystemZone(tzid));
            if (!*known)
                item += zones.value(tzid);
            stored += zones.value(tzid);
        }
        item += events + "END:VCALENDAR\r\n";
        stored += events + "END:VCALENDAR\r\n";
        auto parsed = VdirCalendarDatabaseItem::parse(item, calendar);
        // An item the parser rejects is skipped, under its SUMMARY or else its UID, with the
        // parser's reason.
        if (const auto *reason = std::get_if<QString>(&parsed)) {
            const QString title = QString::fromUtf8(IcsImporter::lineValue(events, "SUMMARY"));
            file.skipped.append({title.isEmpty() ? QString::fromUtf8(uid) : title, *reason});
            continue;
        }
        const auto &readable = std::get<VdirCalendarDatabaseItem>(parsed);
        // The organizer comes from the first item whose first VEVENT yields a non-empty one.
        if (file.organizer.isEmpty())
            file.organizer = organizerOf(icalcomponent_get_first_component(readable.component(), ICAL_VEVENT_COMPONENT));
        ImportedItem imported = itemOf(readable, uid, calendar, now);
        imported.isUidDerived = !texts.isEmpty() && uid.endsWith("@derived.dayloom");
        // The stored text is what the folder importer writes as the item's file and compares byte
        // for byte.
        imported.text = stored;
        file.items.append(std::move(imported));
    }
    if (progress)
        progress->permille = 1000;
    return file;
}

IcsImporter::IcsImporter(EventStore &store, IcsIdentities &identities) : m_store(store), m_identities(identities) {}

namespace {

struct Existing
{
    QHash<QString, qsizetype> indexById;
    QHash<QString, QStringList> idsByUid; // live events only
};

template <typename Events>
Existing existingOf(const Events &events, const IcsIdentities &identities)
{
    // Each event id is mapped to its index. The ids of identities whose event still exists are
    // grouped under their UID, which is the part of the key before the separator.
    Existing existing;
    existing.indexById.reserve(events.size());
    for (qsizetype i = 0; i < events.size(); ++i)
        existing.indexById.insert(events[i].id, i);
    const QHash<QString, QString> &byKey = identities.eventIdsByKey();
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (existing.indexById.contains(it.value()))
            existing.idsByUid[it.key().section(u'\x1f', 0, 0)].append(it.value());
    }
    return existing;
}

}

namespace {

using Verdict = ImportVerdict;

Verdict compare(const ImportedItem &item, const Existing &existing, const IcsIdentities &identities)
{
    const QStringList ids = existing.idsByUid.value(item.uid);
    if (ids.isEmpty())
        return Verdict::Add;
    // One of the events found for the UID stands for the whole item. Its identity exists, because
    // the ids come from the identity map.
    const IcsIdentity here = *identities.of(ids.first());
    return versionVerdict(item, here.sequence, here.lastModified);
}

// The imported event's content over the event here, which keeps its identity and its links to
// other calendars.
CalendarEvent merged(const CalendarEvent &here, const CalendarEvent &imported)
{
    // The event keeps its id, its sync links and any series id it already had, and is marked
    // dirty.
    CalendarEvent event = imported;
    event.id = here.id;
    event.googleEventId = here.googleEventId;
    event.googleUpdated = here.googleUpdated;
    event.localEventId = here.localEventId;
    event.seriesId = here.seriesId ? here.seriesId : imported.seriesId;
    event.isDirty = true;
    return event;
}

}

ImportPreview IcsImporter::preview(const ImportFile &file) const
{
    ImportPreview preview;
    const Existing existing = existingOf(m_store.events(), m_identities);
    QList<const CalendarEvent *> all;
    for (const ImportedItem &item : file.items) {
        const qsizetype count = item.occurrences.size();
        preview.events += count;
        // Counts are per event, so a repeating item adds all its occurrences to its verdict.
        preview.count(compare(item, existing, m_identities), count);
        for (const auto &[key, event] : item.occurrences) {
            all.append(&event);
            if (!preview.firstStart || event.startTime < *preview.firstStart)
                preview.firstStart = event.startTime;
            if (!preview.lastEnd || event.endTime > *preview.lastEnd)
                preview.lastEnd = event.endTime;
        }
    }
    preview.skipped = file.skipped.size();
    // Only the kPreviewEvents earliest events are put in order and copied; partial_sort leaves the
    // rest unordered.
    const qsizetype shown = std::min<qsizetype>(kPreviewEvents, all.size());
    std::partial_sort(all.begin(), all.begin() + shown, all.end(),
                      [](const CalendarEvent *a, const CalendarEvent *b) { return a->startTime < b->startTime; });
    for (qsizetype i = 0; i < shown; ++i)
        preview.firstEvents.append(*all[i]);
    return preview;
}

ImportOutcome IcsImporter::apply(const ImportFile &file)
{
    ImportOutcome outcome;
    outcome.skipped = file.skipped.size();
    // The work is done on a copy of the store's events, which is written back once at the end.
    QList<CalendarEvent> events = m_store.events().toList();
    const Existing existing = existingOf(events, m_identities);
    QSet<QString> removed;
    // Each identity is recorded before it changes, and as nullopt for an id that had none, so undo
    // can restore or drop it.
    const auto remember = [&](const QString &id) { outcome.identitiesBefore.append({id, m_identities.of(id)}); };
    const auto add = [&](const CalendarEvent &event, const ImportedItem &item, const QString &key) {
        events.append(event);
        outcome.addedIds.insert(event.id);
        remember(event.id);
        m_identities.set(event.id, IcsIdentity{item.uid, key, item.sequence, item.lastModified});
        ++outcome.added;
    };

    for (const ImportedItem &item : file.items) {
        const Verdict verdict = compare(item, existing, m_identities);
        // Unchanged and older items are only counted, and their events stay as they are.
        if (verdict == Verdict::Unchanged || verdict == Verdict::Older) {
            outcome.count(verdict, item.occurrences.size());
            continue;
        }
        if (verdict == Verdict::Add) {
            for (const auto &[key, event] : item.occurrences)
                add(event, item, key);
            continue;
        }
        // An update: occurrences found again change in place, new ones are added, and those the
        // newer version no longer has are removed.
        QHash<QString, QString> hereByKey;
        std::optional<QString> seriesId;
        // hereByKey maps recurrence id to the event here. A series id found among those events is
        // reused, so added occurrences join the existing series.
        for (const QString &id : existing.idsByUid.value(item.uid)) {
            hereByKey.insert(m_identities.of(id)->recurrenceId, id);
            seriesId = seriesId ? seriesId : events[existing.indexById.value(id)].seriesId;
        }
        for (auto [key, event] : item.occurrences) {
            if (item.repeats && seriesId)
                event.seriesId = seriesId;
            // take removes each matched key, so the keys left afterwards are occurrences the newer
            // version no longer has.
            const QString hereId = hereByKey.take(key);
            if (hereId.isEmpty()) {
                add(event, item, key);
                continue;
            }
            CalendarEvent &here = events[existing.indexById.value(hereId)];
            // The event as it was before merging goes into replaced, for undo.
            outcome.replaced.append(here);
            remember(hereId);
            here = merged(here, event);
            m_identities.set(hereId, IcsIdentity{item.uid, key, item.sequence, item.lastModified});
            ++outcome.updated;
        }
        for (const QString &goneId : std::as_const(hereByKey)) {
            outcome.replaced.append(events[existing.indexById.value(goneId)]);
            remember(goneId);
            // The identities of removed events stay in memory, but save drops them because their
            // ids are no longer live.
            removed.insert(goneId);
        }
    }
    // When no event was added, updated or removed, neither the store nor the identities are
    // written.
    if (outcome.added == 0 && outcome.updated == 0 && removed.isEmpty())
        return outcome;
    if (!removed.isEmpty())
        events.removeIf([&](const CalendarEvent &event) { return removed.contains(event.id); });
    QSet<QString> live;
    for (const CalendarEvent &event : std::as_const(events))
        live.insert(event.id);
    m_identities.save(live);
    m_store.setEvents(std::move(events));
    m_store.requestSync();
    return outcome;
}

void IcsImporter::undo(const ImportOutcome &outcome)
{
    QList<CalendarEvent> events = m_store.events().toList();
    // Undo removes the added events first, then puts back each replaced event: in place if it
    // still exists, and appended at the end if apply removed it.
    events.removeIf([&](const CalendarEvent &event) { return outcome.addedIds.contains(event.id); });
    QHash<QString, qsizetype> indexById;
    for (qsizetype i = 0; i < events.size(); ++i)
        indexById.insert(events[i].id, i);
    for (const CalendarEvent &before : outcome.replaced) {
        const auto found = indexById.constFind(before.id);
        if (found != indexById.cend()) {
            events[*found] = before;
        } else {
            indexById.insert(before.id, events.size());
            events.append(before);
        }
    }
    // Identities that existed before are set again, and those that did not are removed.
    for (const auto &[id, identity] : outcome.identitiesBefore) {
        if (identity)
            m_identities.set(id, *identity);
        else
            m_identities.remove(id);
    }
    QSet<QString> live;
    for (const CalendarEvent &event : std::as_const(events))
        live.insert(event.id);
    // Saving with the restored ids as live keeps the identity entries of the events that undo put
    // back.
    m_identities.save(live);
    m_store.setEvents(std::move(events));
    m_store.requestSync();
}
