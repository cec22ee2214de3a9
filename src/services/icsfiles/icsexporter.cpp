/*
 * Turns events into iCalendar text with libical and picks which events to export. select filters a
 * list by calendar name and by a range of days. write groups members of a series under one master
 * VEVENT that lists the other members' starts as RDATEs, and adds an override VEVENT (same UID, a
 * RECURRENCE-ID) only for members whose content or length differs from the first. All times go
 * through one IcsTimeWriter, whose time zone definition, if it has one, is placed ahead of every
 * VEVENT. Identities, when given, supply the UID and SEQUENCE of events already known to them.
 */
#include "icsexporter.h"

#include "icsidentities.h"
#include "icstext.h"
#include "icstimewriter.h"

#include <QHash>
#include <QMap>

#include <libical/ical.h>

#include <algorithm>
#include <cmath>

namespace {

const char *const kProductId = "-//Dayloom//Dayloom//EN";

qint64 unixSeconds(Instant t)
{
    // Flooring rounds times before the epoch down as well, so a time half a second before it gives
    // -1 where truncation would give 0.
    return static_cast<qint64>(std::floor(t.seconds + kReferenceDateUnixSeconds));
}

void addText(icalcomponent *event, icalproperty *(*make)(const char *), const QString &text)
{
    // An empty text adds no property at all, so absent fields are not written as blank lines. The
    // UTF-8 bytes live until the end of the statement, long enough for make to read them.
    if (!text.isEmpty())
        icalcomponent_add_property(event, make(text.toUtf8().constData()));
}

void addExtension(icalcomponent *event, const char *name, const QString &text)
{
    if (text.isEmpty())
        return;
    // The value is set first and the X- name afterwards, since icalproperty_new_x takes only the
    // value.
    icalproperty *property = icalproperty_new_x(text.toUtf8().constData());
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(event, property);
}

// What a series member carries besides its times: members that differ from the first in any of
// these need an override of their own.
bool sameContent(const CalendarEvent &a, const CalendarEvent &b)
{
    // Start and end times are left out on purpose; length is compared separately by the caller.
    return a.title == b.title && a.notes == b.notes && a.location == b.location && a.instructor == b.instructor
            && a.category == b.category && a.colorName == b.colorName && a.attachment == b.attachment
            && a.reminderMinutes == b.reminderMinutes && a.isAllDay == b.isAllDay;
}

}

IcsExporter::IcsExporter(const Calendar &calendar, const IcsIdentities *identities, Instant now)
    : m_calendar(calendar), m_identities(identities), m_now(now)
{
}

QString IcsExporter::folderOf(const CalendarEvent &event)
{
    if (!event.localEventId)
        return {};
    // The identifier is the part before the first '|', and the folder is everything before its
    // last slash: "Work/Team/abc.ics|2" gives "Work/Team", while an identifier with no slash gives
    // an empty folder.
    const QString identifier = event.localEventId->section(u'|', 0, 0);
    const qsizetype slash = identifier.lastIndexOf(u'/');
    return slash < 0 ? QString() : identifier.left(slash);
}

QList<CalendarEvent> IcsExporter::select(const EventList &events, const ExportSelection &selection,
                                         const Calendar &calendar)
{
    // Without a calendar name every event passes. "Google" and "Local" are matched
    // case-insensitively; "Local" means an event with neither a Google nor a local id.
    const auto inCalendar = [&](const CalendarEvent &event) {
        if (!selection.calendar)
            return true;
        const QString &name = *selection.calendar;
        if (name.compare(QStringLiteral("Google"), Qt::CaseInsensitive) == 0)
            return event.googleEventId.has_value();
        if (name.compare(QStringLiteral("Local"), Qt::CaseInsensitive) == 0)
            return !event.googleEventId && !event.localEventId;
        const QString folder = folderOf(event);
        // A name matches the whole folder or only its last part, so "Team" selects "Work/Team".
        // Events without a folder never match a named calendar.
        return !folder.isEmpty() && (folder == name || folder.section(u'/', -1) == name);
    };
    // Events ending at or before the start of the from day are dropped, but a zero-length event is
    // dropped only when it starts before that day, so one at midnight of the from day is kept. The
    // to day is inclusive: starts must fall before the following midnight.
    const auto inRange = [&](const CalendarEvent &event) {
        if (selection.from && event.endTime <= calendar.startOfDay(*selection.from) && event.endTime != event.startTime)
            return false;
        if (selection.from && event.startTime < calendar.startOfDay(*selection.from) && event.endTime == event.startTime)
            return false;
        return !selection.to || event.startTime < calendar.startOfDay(selection.to->addDays(1));
    };
    QList<CalendarEvent> selected;
    for (const CalendarEvent &event : events) {
        if (inCalendar(event) && inRange(event))
            selected.append(event);
    }
    return selected;
}

QByteArray IcsExporter::write(const QList<CalendarEvent> &events) const
{
    const IcsTimeWriter times(m_calendar);
    const auto identity = [&](const CalendarEvent &event) {
        return m_identities ? m_identities->of(event.id) : std::nullopt;
    };
    // One DTSTAMP, taken from m_now in UTC, is shared by every component of the file.
    const icaltimetype stamp = icaltime_from_timet_with_zone(unixSeconds(m_now), 0, icaltimezone_get_utc_timezone());

    // Everything but the times and the identity lines.
    const auto addContent = [&](icalcomponent *vevent, const CalendarEvent &event) {
        icalcomponent_add_property(vevent, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(vevent, icalproperty_new_summary(event.title.toUtf8().constData()));
        addText(vevent, icalproperty_new_description, event.notes);
        addText(vevent, icalproperty_new_location, event.location);
        addText(vevent, icalproperty_new_categories, event.category);
        addExtension(vevent, "X-DAYLOOM-INSTRUCTOR", event.instructor);
        addExtension(vevent, "X-DAYLOOM-COLOR", event.colorName);
        if (event.attachment) {
            addText(vevent, icalproperty_new_url, event.attachment->url);
            addExtension(vevent, "X-DAYLOOM-LINK-NAME", event.attachment->name);
        }
        // SEQUENCE is written only when the identity knows the event and its sequence is above
        // zero.
        if (const auto known = identity(event); known && known->sequence > 0)
            icalcomponent_add_property(vevent, icalproperty_new_sequence(known->sequence));
        for (const int minutes : event.reminderMinutes) {
            icalcomponent *alarm = icalcomponent_new_valarm();
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            // The trigger is negative seconds before the start: a 15-minute reminder gives -900.
            icaltriggertype trigger = icaltriggertype_from_int(-minutes * 60);
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            icalcomponent_add_property(alarm, icalproperty_new_description(event.title.toUtf8().constData()));
            icalcomponent_add_component(vevent, alarm);
        }
    };
    const auto addTimes = [&](icalcomponent *vevent, const CalendarEvent &event) {
        icalcomponent_add_property(vevent, times.timed(icalproperty_new_dtstart, event.startTime, event.isAllDay));
        // An end before the start is raised to the start. An all-day event ending on its start
        // date gets an end at the next midnight, because an all-day DTEND is exclusive: 5 May to 5
        // May is written as DTEND 6 May.
        Instant end = std::max(event.startTime, event.endTime);
        if (event.isAllDay && m_calendar.dateOf(end) == m_calendar.dateOf(event.startTime))
            end = m_calendar.startOfDay(m_calendar.dateOf(event.startTime).addDays(1));
        icalcomponent_add_property(vevent, times.timed(icalproperty_new_dtend, end, event.isAllDay));
    };

    // Series by id, in the order their first member appears; single events as they come.
    QList<QList<CalendarEvent>> items;
    // Maps each series id to that series' position in items, so later members join the group their
    // first member opened.
    QHash<QString, qsizetype> seriesIndex;
    for (const CalendarEvent &event : events) {
        if (!event.seriesId) {
            items.append({event});
            continue;
        }
        const auto found = seriesIndex.constFind(*event.seriesId);
        if (found != seriesIndex.cend()) {
            items[*found].append(event);
        } else {
            seriesIndex.insert(*event.seriesId, items.size());
            items.append({event});
        }
    }

    icalcomponent *calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid(kProductId));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    QList<icalcomponent *> written;
    for (const QList<CalendarEvent> &members : std::as_const(items)) {
        const CalendarEvent &first = members.first();
        const auto firstIdentity = identity(first);
        // The UID is the stored identity's, otherwise the series id, otherwise the event id.
        const QString uid = firstIdentity ? firstIdentity->uid : first.seriesId.value_or(first.id);
        icalcomponent *master = icalcomponent_new_vevent();
        icalcomponent_set_uid(master, uid.toUtf8().constData());
        addTimes(master, first);
        addContent(master, first);
        written.append(master);
        if (members.size() == 1)
            continue;
        // Each member is the occurrence starting at its own start; those that differ from the
        // first in more than the day repeat their content in an override.
        // An RDATE gives the start itself; an occurrence takes the length of the first member.
        const auto lengthOf = [&](const CalendarEvent &event) {
            // All-day events are measured in days and others in seconds, so both kinds compare
            // like with like.
            if (event.isAllDay)
                return qint64(m_calendar.dateOf(event.startTime).daysTo(m_calendar.dateOf(event.endTime)));
            return unixSeconds(event.endTime) - unixSeconds(event.startTime);
        };
        for (qsizetype i = 1; i < members.size(); ++i) {
            const CalendarEvent &member = members[i];
            // Each RDATE uses the first member's all-day flag, so every date in the master has the
            // same value type as its DTSTART.
            icalproperty *rdate = times.timed(
                    [](icaltimetype t) {
                        icaldatetimeperiodtype value{};
                        value.time = t;
                        return icalproperty_new_rdate(value);
                    },
                    member.startTime, first.isAllDay);
            icalcomponent_add_property(master, rdate);
            // A member matching the first in content and length is fully described by its RDATE
            // alone.
            if (sameContent(member, first) && lengthOf(member) == lengthOf(first))
                continue;
            icalcomponent *override = icalcomponent_new_vevent();
            icalcomponent_set_uid(override, uid.toUtf8().constData());
            icalcomponent_add_property(override,
                                       times.timed(icalproperty_new_recurrenceid, member.startTime, first.isAllDay));
            addTimes(override, member);
            addContent(override, member);
            written.append(override);
        }
    }
    // VEVENTs are held back in written so that the time zone definition comes before all of them
    // in the calendar.
    if (icalcomponent *zone = times.definition())
        icalcomponent_add_component(calendar, zone);
    for (icalcomponent *vevent : std::as_const(written))
        icalcomponent_add_component(calendar, vevent);

    // The _r variant hands back a buffer the caller owns, freed with icalmemory_free_buffer once
    // copied; freeing the calendar also frees every component added to it.
    char *text = icalcomponent_as_ical_string_r(calendar);
    QByteArray result(text);
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    return result;
}
