#include "vdircalendardatabaseitem.h"

#include "icstext.h"
#include "icstimewriter.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr qint64 kDaySeconds = 86400;
// Wall-clock readings differ from UTC by less than a day; this margin around a query covers any
// zone offset.
constexpr qint64 kZoneMargin = 2 * kDaySeconds;
// More than any zone's offset changes at once.
constexpr qint64 kOffsetChange = 3 * 3600;
// 9999-12-31 23:59:59 UTC, the last second an iCalendar date can name.
constexpr qint64 kLastSecond = 253402300799;

const char *const kProductId = "-//Dayloom//Dayloom//EN";
// What an override does not take from the event it overrides.
const QList<QByteArray> kSeriesProperties{"RRULE", "RDATE", "EXDATE", "EXRULE", "RECURRENCE-ID"};

const icaltimezone *utcZone()
{
    return icaltimezone_get_utc_timezone();
}

qint64 toUnixSeconds(Instant t)
{
    return static_cast<qint64>(std::floor(t.seconds + kReferenceDateUnixSeconds));
}

Instant fromUnixSeconds(qint64 seconds)
{
    return Instant::fromSeconds(static_cast<double>(seconds) - kReferenceDateUnixSeconds);
}

QDateTime utcDateTime(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

qint64 wallSecondsOf(QDate date)
{
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

qint64 floorToMultiple(qint64 value, qint64 step)
{
    const qint64 quotient = value / step;
    return (quotient - (value % step < 0 ? 1 : 0)) * step;
}

// A wall-clock time of libical's (zone ignored) as seconds counted as if it were UTC.
qint64 wallOf(icaltimetype t)
{
    t.zone = nullptr;
    return icaltime_as_timet_with_zone(t, utcZone());
}

icaltimetype wallTime(qint64 wall, bool isDate)
{
    return icaltime_from_timet_with_zone(wall, isDate ? 1 : 0, nullptr);
}

QByteArray tzidOf(icalproperty *property)
{
    icalparameter *parameter = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char *tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    return tzid ? QByteArray(tzid) : QByteArray();
}

QByteArray utcStamp(Instant t)
{
    return utcDateTime(toUnixSeconds(t)).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

std::optional<QString> textOf(icalcomponent *component, icalproperty_kind kind)
{
    icalproperty *property = component ? icalcomponent_get_first_property(component, kind) : nullptr;
    if (!property)
        return std::nullopt;
    const char *text = icalvalue_get_text(icalproperty_get_value(property));
    return QString::fromUtf8(text ? text : "");
}

DeviceEvent textsOf(icalcomponent *component)
{
    DeviceEvent event;
    event.title = textOf(component, ICAL_SUMMARY_PROPERTY);
    event.notes = textOf(component, ICAL_DESCRIPTION_PROPERTY);
    event.location = textOf(component, ICAL_LOCATION_PROPERTY);
    return event;
}

// Writes a text property when its value changes; an empty text leaves the property out, since
// libical cannot read a property with an empty value back. Answers whether it changed.
bool setText(IcsText &text, int target, icalcomponent *current, icalproperty_kind kind, const QByteArray &name,
             const std::optional<QString> &value, const QList<QByteArray> &dropped = {})
{
    const QString now = value.value_or(QString());
    if (textOf(current, kind).value_or(QString()) == now)
        return false;
    if (now.isEmpty())
        text.setProperty(target, name, {});
    else
        text.setValue(target, name, IcsText::escapedText(now.toUtf8()), dropped);
    return true;
}

bool overlaps(const DeviceEvent &event, Instant start, Instant end)
{
    if (event.end == event.start)
        return start <= event.start && event.start < end;
    return event.start < end && event.end > start;
}

// The length of one step of a rule's frequency on the wall clock; 0 for months and years, whose
// length varies.
qint64 stepOf(icalrecurrencetype_frequency frequency)
{
    switch (frequency) {
    case ICAL_SECONDLY_RECURRENCE:
        return 1;
    case ICAL_MINUTELY_RECURRENCE:
        return 60;
    case ICAL_HOURLY_RECURRENCE:
        return 3600;
    case ICAL_DAILY_RECURRENCE:
        return kDaySeconds;
    case ICAL_WEEKLY_RECURRENCE:
        return 7 * kDaySeconds;
    default:
        return 0;
    }
}

// A rule without BY parts: its occurrences are DTSTART plus whole multiples of its step.
bool isPlain(const icalrecurrencetype &rule)
{
    return rule.by_second[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_minute[0] == ICAL_RECURRENCE_ARRAY_MAX
            && rule.by_hour[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX
            && rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_year_day[0] == ICAL_RECURRENCE_ARRAY_MAX
            && rule.by_week_no[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX
            && rule.by_set_pos[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// libical replaces a property with an empty value by an X-LIC-ERROR ("No value for DESCRIPTION
// property. Removing entire property:"); dropping it loses nothing, unlike any other unreadable line.
bool losesNothing(icalproperty *error)
{
    const QByteArray text = QByteArray(icalproperty_get_xlicerror(error)).trimmed();
    return text.startsWith("No value for ") && text.endsWith(':');
}

bool hasLossyErrors(icalcomponent *component)
{
    for (icalproperty *error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); error;
         error = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        if (!losesNothing(error))
            return true;
    }
    return false;
}

QString unreadableLines()
{
    return QCoreApplication::translate(
            "VdirCalendarDatabaseItem",
            "The event's file has lines that could not be understood, so it was left unchanged.");
}

QString occurrenceGone()
{
    return QCoreApplication::translate("VdirCalendarDatabaseItem", "That occurrence of the event no longer exists.");
}

QString cannotRewrite()
{
    return QCoreApplication::translate(
            "VdirCalendarDatabaseItem",
            "The event's file could not be changed without losing parts of it, so it was left unchanged.");
}

}

// ---- reading

namespace {

// The lines of an event that reading looks at; the rest, and components nested in events
// (alarms), never reach libical when a file is only read.
bool isReadLine(QByteArrayView name)
{
    static constexpr std::array<QByteArrayView, 11> kRead{"UID", "DTSTART", "DTEND", "DURATION", "RRULE", "RDATE",
                                                          "EXDATE", "RECURRENCE-ID", "SUMMARY", "DESCRIPTION",
                                                          "LOCATION"};
    return std::any_of(kRead.cbegin(), kRead.cend(), [&](QByteArrayView read) { return read.compare(name, Qt::CaseInsensitive) == 0; });
}

// `text` without the lines of its events that reading does not look at, in one pass over the
// bytes: a folded line goes with the line it continues; lines outside events stay.
QByteArray linesReadingNeeds(const QByteArray &text)
{
    QByteArray kept;
    kept.reserve(text.size());
    int depth = 0;       // of components open at this line
    int eventDepth = -1; // the depth inside the open VEVENT, if any
    int skipDepth = -1;  // dropping a component nested in an event, until depth falls back to this
    bool keepLine = true;
    for (qsizetype begin = 0; begin < text.size();) {
        qsizetype end = text.indexOf('\n', begin);
        end = end < 0 ? text.size() : end + 1;
        const QByteArrayView line = QByteArrayView(text).sliced(begin, end - begin);
        const bool continuation = begin > 0 && (line.front() == ' ' || line.front() == '\t');
        if (!continuation) {
            qsizetype nameEnd = 0;
            while (nameEnd < line.size() && line[nameEnd] != ':' && line[nameEnd] != ';' && line[nameEnd] != '\r'
                   && line[nameEnd] != '\n')
                ++nameEnd;
            const QByteArrayView name = line.first(nameEnd);
            const QByteArrayView value = line.sliced(std::min(nameEnd + 1, line.size())).trimmed();
            const bool opens = name.compare("BEGIN", Qt::CaseInsensitive) == 0;
            const bool closes = name.compare("END", Qt::CaseInsensitive) == 0;
            if (skipDepth >= 0) {
                depth += opens ? 1 : closes ? -1 : 0;
                keepLine = false;
                if (closes && depth == skipDepth)
                    skipDepth = -1;
            } else if (opens) {
                ++depth;
                if (eventDepth >= 0) {
                    skipDepth = depth - 1;
                    keepLine = false;
                } else {
                    if (value.compare("VEVENT", Qt::CaseInsensitive) == 0)
                        eventDepth = depth;
                    keepLine = true;
                }
            } else if (closes) {
                if (depth == eventDepth)
                    eventDepth = -1;
                --depth;
                keepLine = true;
            } else {
                keepLine = depth != eventDepth || isReadLine(name);
            }
        }
        if (keepLine)
            kept += line;
        begin = end;
    }
    return kept;
}

}

std::variant<VdirCalendarDatabaseItem, QString> VdirCalendarDatabaseItem::parseForReading(const QByteArray &data,
                                                                                        const Calendar &local)
{
    auto parsed = parse(linesReadingNeeds(data), local);
    if (auto *item = std::get_if<VdirCalendarDatabaseItem>(&parsed))
        item->keepOnlyWhatReadingNeeds();
    return parsed;
}

std::variant<VdirCalendarDatabaseItem, QString> VdirCalendarDatabaseItem::parse(const QByteArray &data, const Calendar &local)
{
    // libical reads only the events: the file's zones come from the rules shared by every file
    // that defines them the same way.
    IcsFileZones zones = IcsFileZones::split(data);
    IcalComponentPtr root(icalparser_parse_string(zones.rest.constData()));
    if (!root)
        return QStringLiteral("it is not an iCalendar file");
    if (icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        return QStringLiteral("it does not hold exactly one VCALENDAR");

    VdirCalendarDatabaseItem item(local);
    item.m_data = data;
    item.m_calendar = std::move(root);
    zones.rest.clear();
    item.m_fileZones = std::move(zones);
    icalcomponent *calendar = item.m_calendar.get();
    std::optional<QByteArray> uid;
    int foreign = 0;
    int unreadable = 0;
    QList<std::pair<icalcomponent *, int>> overrides;
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const int ordinal = item.m_eventCount++;
        const QByteArray eventUid(icalcomponent_get_uid(event));
        if (!uid)
            uid = eventUid;
        icalproperty *recurrenceId = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        if (eventUid != *uid || (!recurrenceId && item.m_master)) {
            ++foreign;
            continue;
        }
        if (!recurrenceId) {
            item.m_master = event;
            item.m_masterOrdinal = ordinal;
            continue;
        }
        overrides.append({event, ordinal});
    }

    if (item.m_master && !item.startOf(item.m_master))
        return QStringLiteral("its event has no start");
    item.updateDerived(); // the master's form, which the overrides' RECURRENCE-IDs are read in
    for (const auto &[event, ordinal] : std::as_const(overrides)) {
        const auto original = item.timeOf(icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY));
        if (!original || !item.startOf(event))
            ++unreadable;
        else
            item.m_overrides.append(Override{event, item.identityOf(*original), ordinal});
    }
    if (!item.m_master && item.m_overrides.isEmpty())
        return QStringLiteral("it holds no event with a start");
    if (foreign > 0)
        item.m_warning = QStringLiteral("it holds more than one event; only the first was read");
    else if (unreadable > 0)
        item.m_warning = QStringLiteral("some changed occurrences have no readable start and were left out");
    else if (item.m_masterStart && !item.m_masterStart->tzid.isEmpty()
             && !IcsZone::resolve(item.m_masterStart->tzid, item.m_fileZones, calendar))
        item.m_warning = QStringLiteral("its time zone \"%1\" is unknown, so its times were read as local times")
                                 .arg(QString::fromUtf8(item.m_masterStart->tzid));
    return item;
}

VdirCalendarDatabaseItem VdirCalendarDatabaseItem::create(const QString &uid, Instant now, const Calendar &local)
{
    VdirCalendarDatabaseItem item(local);
    item.m_calendar.reset(icalcomponent_new_vcalendar());
    icalcomponent *calendar = item.m_calendar.get();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid(kProductId));
    icalcomponent *event = icalcomponent_new_vevent();
    icalcomponent_set_uid(event, uid.toUtf8().constData());
    icalcomponent_add_property(event, icalproperty_new_created(icaltime_from_timet_with_zone(toUnixSeconds(now), 0, utcZone())));
    icalcomponent_add_component(calendar, event);
    item.m_master = event;
    item.m_masterOrdinal = 0;
    item.m_eventCount = 1;
    char *text = icalcomponent_as_ical_string_r(calendar);
    item.m_data = QByteArray(text);
    icalmemory_free_buffer(text);
    item.updateDerived();
    return item;
}

namespace {

bool isReadProperty(icalproperty_kind kind)
{
    switch (kind) {
    case ICAL_UID_PROPERTY:
    case ICAL_DTSTART_PROPERTY:
    case ICAL_DTEND_PROPERTY:
    case ICAL_DURATION_PROPERTY:
    case ICAL_RRULE_PROPERTY:
    case ICAL_RDATE_PROPERTY:
    case ICAL_EXDATE_PROPERTY:
    case ICAL_RECURRENCEID_PROPERTY:
    case ICAL_SUMMARY_PROPERTY:
    case ICAL_DESCRIPTION_PROPERTY:
    case ICAL_LOCATION_PROPERTY:
    case ICAL_XLICERROR_PROPERTY:
        return true;
    default:
        return false;
    }
}

void keepReadProperties(icalcomponent *event)
{
    for (icalproperty *property = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); property;) {
        icalproperty *next = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY);
        if (!isReadProperty(icalproperty_isa(property))) {
            icalcomponent_remove_property(event, property);
            icalproperty_free(property);
        }
        property = next;
    }
    for (icalcomponent *inner = icalcomponent_get_first_component(event, ICAL_ANY_COMPONENT); inner;) {
        icalcomponent *next = icalcomponent_get_next_component(event, ICAL_ANY_COMPONENT);
        icalcomponent_remove_component(event, inner);
        icalcomponent_free(inner);
        inner = next;
    }
}

}

void VdirCalendarDatabaseItem::keepOnlyWhatReadingNeeds()
{
    m_data = QByteArray();
    // An event that neither repeats nor has overrides is all in its one occurrence: its parsed
    // tree, most of such an item's memory, is let go.
    if (m_master && !m_repeats && m_overrides.isEmpty() && m_masterOccurrence) {
        m_uid = uid();
        m_onlyOccurrence = true;
        m_master = nullptr;
        m_calendar.reset();
        m_fileZones = IcsFileZones{};
        m_zones.clear();
        return;
    }
    if (m_master)
        keepReadProperties(m_master);
    for (const Override &o : std::as_const(m_overrides))
        keepReadProperties(o.component);
}

IcsZone VdirCalendarDatabaseItem::zoneOf(const QByteArray &tzid) const
{
    const auto cached = std::find_if(m_zones.cbegin(), m_zones.cend(), [&](const auto &known) { return known.first == tzid; });
    if (cached != m_zones.cend())
        return cached->second;
    // A zone nobody knows is read as local time; its name stays in the file.
    const IcsZone zone = IcsZone::resolve(tzid, m_fileZones, m_calendar.get()).value_or(m_localZone);
    m_zones.append({tzid, zone});
    return zone;
}

std::optional<VdirCalendarDatabaseItem::TimeValue> VdirCalendarDatabaseItem::timeOf(icalproperty *property) const
{
    icalvalue *value = property ? icalproperty_get_value(property) : nullptr;
    if (!value)
        return std::nullopt;
    icaltimetype t;
    switch (icalvalue_isa(value)) {
    case ICAL_DATE_VALUE:
    case ICAL_DATETIME_VALUE:
        t = icalvalue_get_datetime(value);
        break;
    case ICAL_DATETIMEPERIOD_VALUE: {
        const icaldatetimeperiodtype both = icalvalue_get_datetimeperiod(value);
        t = icaltime_is_null_time(both.time) ? both.period.start : both.time;
        break;
    }
    case ICAL_PERIOD_VALUE:
        t = icalvalue_get_period(value).start;
        break;
    default:
        return std::nullopt;
    }
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return std::nullopt;
    TimeValue time;
    time.isUtc = !t.is_date && icaltime_is_utc(t);
    time.wall = wallOf(t);
    if (t.is_date) {
        time.kind = TimeKind::Date;
        time.zone = m_localZone;
    } else if (!time.isUtc) {
        time.tzid = tzidOf(property);
        time.kind = time.tzid.isEmpty() ? TimeKind::Floating : TimeKind::Absolute;
        time.zone = time.tzid.isEmpty() ? m_localZone : zoneOf(time.tzid);
    }
    return time;
}

std::optional<VdirCalendarDatabaseItem::TimeValue> VdirCalendarDatabaseItem::startOf(icalcomponent *component) const
{
    return timeOf(icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY));
}

Instant VdirCalendarDatabaseItem::instantOf(const TimeValue &t) const
{
    if (t.kind == TimeKind::Date)
        return m_local.startOfDay(utcDateTime(t.wall).date());
    return fromUnixSeconds(t.zone.toUtc(t.wall));
}

// Which occurrence of the series a start names, in the form of the series' DTSTART.
qint64 VdirCalendarDatabaseItem::identityOf(const TimeValue &t) const
{
    const TimeKind series = m_masterStart ? m_masterStart->kind : t.kind;
    switch (series) {
    case TimeKind::Date:
        return floorToMultiple(t.wall, kDaySeconds);
    case TimeKind::Floating:
        return t.kind == TimeKind::Absolute ? m_localZone.toWall(t.zone.toUtc(t.wall)) : t.wall;
    case TimeKind::Absolute:
        break;
    }
    if (t.kind != TimeKind::Absolute && m_masterStart)
        return m_masterStart->zone.toUtc(t.wall);
    return t.zone.toUtc(t.wall);
}

// The start an identity names, in the form of the series' DTSTART.
VdirCalendarDatabaseItem::TimeValue VdirCalendarDatabaseItem::occurrenceStart(qint64 identity) const
{
    TimeValue start = m_masterStart.value_or(TimeValue{});
    start.wall = start.kind == TimeKind::Absolute ? start.zone.toWall(identity) : identity;
    return start;
}

VdirCalendarDatabaseItem::Length VdirCalendarDatabaseItem::lengthOf(icalcomponent *component, const TimeValue &start) const
{
    Length length;
    const bool isDate = start.kind == TimeKind::Date;
    if (const auto end = timeOf(icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY))) {
        // Every occurrence lasts the exact time from DTSTART to DTEND; dates count whole days.
        if (isDate)
            length.days = (floorToMultiple(end->wall, kDaySeconds) - start.wall) / kDaySeconds;
        else
            length.seconds = std::max<qint64>(0, toUnixSeconds(instantOf(*end)) - toUnixSeconds(instantOf(start)));
    } else if (icalproperty *duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY)) {
        // Days and weeks are calendar days; hours, minutes and seconds are exact time.
        const icaldurationtype d = icalproperty_get_duration(duration);
        if (!d.is_neg) {
            length.days = qint64(d.weeks) * 7 + d.days;
            length.seconds = isDate ? 0 : qint64(d.hours) * 3600 + qint64(d.minutes) * 60 + d.seconds;
        }
    }
    if (isDate)
        length.days = std::max<qint64>(length.days, 1); // an end on or before the start still makes one day
    return length;
}

DeviceEvent VdirCalendarDatabaseItem::occurrenceAt(const DeviceEvent &texts, const TimeValue &start, const Length &length) const
{
    DeviceEvent event = texts;
    event.isAllDay = start.kind == TimeKind::Date;
    if (event.isAllDay) {
        const QDate first = utcDateTime(start.wall).date();
        event.start = m_local.startOfDay(first);
        event.end = m_local.startOfDay(first.addDays(length.days));
        return event;
    }
    const qint64 begin = start.zone.toUtc(start.wall);
    const qint64 afterDays = length.days > 0 ? start.zone.toUtc(start.wall + length.days * kDaySeconds) : begin;
    event.start = fromUnixSeconds(begin);
    event.end = fromUnixSeconds(std::max(begin, afterDays + length.seconds));
    return event;
}

std::optional<DeviceEvent> VdirCalendarDatabaseItem::occurrenceOf(icalcomponent *component) const
{
    const auto start = startOf(component);
    if (!start)
        return std::nullopt;
    return occurrenceAt(textsOf(component), *start, lengthOf(component, *start));
}

icalcomponent *VdirCalendarDatabaseItem::overrideFor(qint64 recurrenceId) const
{
    const auto it = std::find_if(m_overrides.cbegin(), m_overrides.cend(),
                                 [&](const Override &o) { return o.recurrenceId == recurrenceId; });
    return it == m_overrides.cend() ? nullptr : it->component;
}

int VdirCalendarDatabaseItem::ordinalOf(icalcomponent *component) const
{
    if (component == m_master)
        return m_masterOrdinal;
    const auto it = std::find_if(m_overrides.cbegin(), m_overrides.cend(),
                                 [&](const Override &o) { return o.component == component; });
    return it == m_overrides.cend() ? -1 : it->ordinal;
}

bool VdirCalendarDatabaseItem::isExcluded(qint64 recurrenceId) const
{
    if (m_excluded.contains(recurrenceId))
        return true;
    return !m_excludedDays.isEmpty()
            && m_excludedDays.contains(floorToMultiple(occurrenceStart(recurrenceId).wall, kDaySeconds));
}

// Whether the event has an occurrence with this identity now.
bool VdirCalendarDatabaseItem::isOccurrence(qint64 recurrenceId) const
{
    if (m_master && isExcluded(recurrenceId))
        return false;
    if (overrideFor(recurrenceId))
        return true;
    if (!m_repeats)
        return false;
    if (recurrenceId == m_masterIdentity)
        return true;
    const qint64 around = m_masterStart->kind == TimeKind::Absolute ? recurrenceId : m_localZone.toUtc(recurrenceId);
    const Expansion &expansion = masterOccurrences(around - kZoneMargin, around + kZoneMargin);
    return std::any_of(expansion.occurrences.cbegin(), expansion.occurrences.cend(),
                       [&](const DeviceEvent &event) { return event.recurrenceId == recurrenceId; });
}

// The starts one RRULE gives between the wall-clock times wallFrom and wallTo. The walk costs time
// in proportion to the occurrences in that range: a rule without COUNT starts at the range, and a
// rule with COUNT and without BY parts is turned into the same rule with an UNTIL. Any other rule
// with COUNT is walked from DTSTART for at most kMaxRuleSteps steps.
void VdirCalendarDatabaseItem::expandRule(icalrecurrencetype rule, qint64 from, qint64 to, QList<TimeValue> &starts,
                                          bool &capped) const
{
    const TimeValue &start = *m_masterStart;
    // The wall-clock range to walk: from the reading at which an occurrence would end at `from`,
    // less the largest change of offset, to one that lies after `to` in any zone.
    const qint64 length = m_masterLength.days * kDaySeconds + m_masterLength.seconds;
    const qint64 slack = start.isUtc ? 0 : kOffsetChange;
    const qint64 wallFrom = start.kind == TimeKind::Date ? m_localZone.toWall(from) - length - kDaySeconds
                                                         : start.zone.toWall(from - length) - slack;
    const qint64 wallTo = to + kZoneMargin;
    const bool isDate = start.kind == TimeKind::Date;
    if (!icaltime_is_null_time(rule.until)) {
        // An UNTIL in UTC ends a series in a zone at that instant's wall-clock time.
        if (!rule.until.is_date && icaltime_is_utc(rule.until) && !start.isUtc)
            rule.until = wallTime(start.zone.toWall(wallOf(rule.until)), false);
        rule.until.zone = nullptr;
    }
    const qint64 stride = stepOf(rule.freq) * std::max<qint64>(rule.interval, 1);
    const bool plain = isPlain(rule);
    if (rule.count > 0 && plain && stride > 0) {
        const qint64 steps = rule.count - 1;
        const qint64 last = steps > (kLastSecond - start.wall) / stride ? kLastSecond : start.wall + steps * stride;
        const icaltimetype until = wallTime(last, isDate);
        if (icaltime_is_null_time(rule.until) || icaltime_compare(until, rule.until) < 0)
            rule.until = until;
        rule.count = 0;
    }

    icaltimetype first = wallTime(start.wall, isDate);
    std::optional<qint64> skipTo;
    if (rule.count == 0 && wallFrom > start.wall) {
        if (stride > 0 && stride < kDaySeconds && plain)
            first = wallTime(start.wall + (wallFrom - start.wall) / stride * stride, false);
        else if (stride == 0 || stride >= kDaySeconds || rule.interval <= 1)
            skipTo = wallFrom; // libical misplaces the start of rules repeating within a day at longer intervals
    }
    icalrecur_iterator *iterator = icalrecur_iterator_new(rule, first);
    if (!iterator)
        return;
    if (skipTo)
        icalrecur_iterator_set_start(iterator, wallTime(*skipTo, isDate));
    // Steps that give no occurrence of the range count toward kMaxRuleSteps, those that do toward
    // kMaxOccurrences.
    qsizetype skipped = 0;
    for (icaltimetype t = icalrecur_iterator_next(iterator); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(iterator)) {
        const qint64 wall = wallOf(t);
        if (wall >= wallTo)
            break;
        const qint64 begin = start.zone.toUtc(wall);
        // Calendar days last an hour more or less across a change of offset.
        if (wall < wallFrom || begin + length + (m_masterLength.days > 0 ? slack : 0) < from || begin >= to) {
            if (++skipped > kMaxRuleSteps) {
                capped = true;
                break;
            }
            continue;
        }
        TimeValue occurrence = start;
        occurrence.wall = wall;
        starts.append(occurrence);
        if (starts.size() > kMaxOccurrences) {
            capped = true;
            break;
        }
    }
    icalrecur_iterator_free(iterator);
}

// The master's occurrences (overridden and excluded ones left out) over a range holding [from,
// to), in seconds since 1970. Consecutive queries over nearly the same window reuse one
// expansion: it reaches to the end of a block of four weeks, and serves any range inside it.
const VdirCalendarDatabaseItem::Expansion &VdirCalendarDatabaseItem::masterOccurrences(qint64 from, qint64 to) const
{
    if (from >= m_expansion.from && to <= m_expansion.to)
        return m_expansion;
    // The range starts where asked, so that an event repeating more often than the cap shows the
    // first occurrences asked for; later queries start later as time goes on.
    constexpr qint64 kBlock = 28 * kDaySeconds;
    expand(from, floorToMultiple(to, kBlock) + kBlock);
    return m_expansion;
}

// Expands the master over [from, to), in seconds since 1970.
void VdirCalendarDatabaseItem::expand(qint64 from, qint64 to) const
{
    m_expansion = Expansion{from, to, false, {}};
    const TimeValue &start = *m_masterStart;
    const qint64 reach = (m_masterLength.days + 1) * kDaySeconds + m_masterLength.seconds;
    QList<TimeValue> starts;
    bool capped = false;
    if (start.wall >= from - reach - kZoneMargin && start.wall < to + kZoneMargin)
        starts.append(start); // DTSTART is always the first occurrence
    for (icalproperty *rule = icalcomponent_get_first_property(m_master, ICAL_RRULE_PROPERTY); rule && !capped;
         rule = icalcomponent_get_next_property(m_master, ICAL_RRULE_PROPERTY))
        expandRule(icalproperty_get_rrule(rule), from, to, starts, capped);
    for (icalproperty *date = icalcomponent_get_first_property(m_master, ICAL_RDATE_PROPERTY); date;
         date = icalcomponent_get_next_property(m_master, ICAL_RDATE_PROPERTY)) {
        const auto time = timeOf(date); // in its own zone
        if (time && time->wall >= from - reach - kZoneMargin && time->wall < to + kZoneMargin)
            starts.append(*time);
    }

    // libical leaves RECURRENCE-ID overrides to the caller, and a start may come from both an
    // RRULE and an RDATE.
    QSet<qint64> seen;
    m_expansion.occurrences.reserve(starts.size()); // kept until the next query: no slack
    for (const TimeValue &time : std::as_const(starts)) {
        const qint64 recurrenceId = identityOf(time);
        if (seen.contains(recurrenceId) || overrideFor(recurrenceId) || isExcluded(recurrenceId))
            continue;
        seen.insert(recurrenceId);
        DeviceEvent event = occurrenceAt(*m_masterOccurrence, time, m_masterLength);
        event.recurrenceId = recurrenceId;
        m_expansion.occurrences.append(event);
    }
    std::sort(m_expansion.occurrences.begin(), m_expansion.occurrences.end(),
              [](const DeviceEvent &a, const DeviceEvent &b) { return a.start < b.start; });
    if (m_expansion.occurrences.size() > kMaxOccurrences) {
        m_expansion.occurrences.resize(kMaxOccurrences);
        capped = true;
    }
    m_expansion.capped = capped;
}

// Keeps what every query needs ready: the master's start, length and exclusions, its own
// occurrence, and no stale expansion.
void VdirCalendarDatabaseItem::updateDerived()
{
    m_repeats = m_master
            && (icalcomponent_get_first_property(m_master, ICAL_RRULE_PROPERTY)
                || icalcomponent_get_first_property(m_master, ICAL_RDATE_PROPERTY));
    m_masterStart = m_master ? startOf(m_master) : std::nullopt;
    m_masterOccurrence.reset();
    m_excluded.clear();
    m_excludedDays.clear();
    if (m_masterStart) {
        m_masterIdentity = identityOf(*m_masterStart);
        m_masterLength = lengthOf(m_master, *m_masterStart);
        m_masterOccurrence = occurrenceAt(textsOf(m_master), *m_masterStart, m_masterLength);
        if (m_repeats)
            m_masterOccurrence->recurrenceId = m_masterIdentity;
        for (icalproperty *date = icalcomponent_get_first_property(m_master, ICAL_EXDATE_PROPERTY); date;
             date = icalcomponent_get_next_property(m_master, ICAL_EXDATE_PROPERTY)) {
            const auto time = timeOf(date);
            if (!time)
                continue;
            if (time->kind == TimeKind::Date && m_masterStart->kind != TimeKind::Date)
                m_excludedDays.insert(time->wall); // the whole day
            else
                m_excluded.insert(identityOf(*time));
        }
    }
    m_expansion = Expansion{};
}

QList<DeviceEvent> VdirCalendarDatabaseItem::occurrences(Instant start, Instant end, bool *capped) const
{
    QList<DeviceEvent> result;
    if (capped)
        *capped = false;
    if (m_onlyOccurrence || (m_master && !m_repeats)) {
        if (m_masterOccurrence && overlaps(*m_masterOccurrence, start, end))
            result.append(*m_masterOccurrence);
        return result;
    }
    for (const Override &o : m_overrides) {
        if (m_master && isExcluded(o.recurrenceId))
            continue; // an EXDATE removes the occurrence even when an override exists
        auto event = occurrenceOf(o.component);
        if (!event || !overlaps(*event, start, end))
            continue;
        event->recurrenceId = o.recurrenceId;
        result.append(*event);
    }
    if (m_master) {
        const Expansion &expansion = masterOccurrences(toUnixSeconds(start), toUnixSeconds(end) + 1);
        for (const DeviceEvent &event : expansion.occurrences) {
            if (overlaps(event, start, end))
                result.append(event);
        }
        if (capped)
            *capped = expansion.capped;
    }
    return result;
}

std::optional<DeviceEvent> VdirCalendarDatabaseItem::firstOccurrence() const
{
    if (m_master || m_onlyOccurrence)
        return m_masterOccurrence;
    std::optional<DeviceEvent> first;
    for (const Override &o : m_overrides) {
        auto event = occurrenceOf(o.component);
        if (event && (!first || event->start < first->start)) {
            event->recurrenceId = o.recurrenceId;
            first = event;
        }
    }
    return first;
}

// Only the events' own lines may be rewritten; lines of other components, nested ones included,
// keep their bytes whether libical could read them or not.
bool VdirCalendarDatabaseItem::hasUnreadableLines() const
{
    if (m_master && hasLossyErrors(m_master))
        return true;
    return std::any_of(m_overrides.cbegin(), m_overrides.cend(), [](const Override &o) { return hasLossyErrors(o.component); });
}

// ---- writing

// A content line holding `time` in its form: a date, UTC, floating or in a zone, whose TZID keeps
// its spelling even when no zone of that name is known.
QByteArray VdirCalendarDatabaseItem::timeLine(const QByteArray &name, const TimeValue &time)
{
    const QDateTime wall = utcDateTime(time.wall);
    if (time.kind == TimeKind::Date)
        return name + ";VALUE=DATE:" + wall.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    QByteArray line = name;
    if (!time.tzid.isEmpty()) {
        const bool quote = time.tzid.contains(':') || time.tzid.contains(';') || time.tzid.contains(',');
        line += ";TZID=" + (quote ? '"' + time.tzid + '"' : time.tzid);
    }
    return line + ':' + wall.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1() + (time.isUtc ? "Z" : "");
}

QByteArray VdirCalendarDatabaseItem::identityLine(const QByteArray &name, qint64 recurrenceId) const
{
    return timeLine(name, occurrenceStart(recurrenceId));
}

// `t` in the form of `form`.
VdirCalendarDatabaseItem::TimeValue VdirCalendarDatabaseItem::inForm(const TimeValue &form, Instant t) const
{
    TimeValue time = form;
    const qint64 seconds = toUnixSeconds(t);
    if (form.kind == TimeKind::Date)
        time.wall = wallSecondsOf(m_local.dateOf(Instant::fromSeconds(std::floor(t.seconds))));
    else
        time.wall = form.isUtc ? seconds : form.zone.toWall(seconds);
    return time;
}

// Sets a time line. A line already in the same form keeps its parameters and, with the same value,
// its bytes.
void VdirCalendarDatabaseItem::setTime(IcsText &text, int target, icalcomponent *current, icalproperty_kind kind,
                                       const QByteArray &name, const TimeValue &time) const
{
    const QByteArray line = timeLine(name, time);
    const auto was = timeOf(icalcomponent_get_first_property(current, kind));
    if (was && text.hasProperty(target, name) && was->kind == time.kind && was->isUtc == time.isUtc
        && was->tzid == time.tzid) {
        const QByteArray value = line.mid(line.lastIndexOf(':') + 1);
        if (text.value(target, name) != value)
            text.setValue(target, name, value);
        return;
    }
    text.setProperty(target, name, {line});
}

// Writes the occurrence's times into the event at `target`, whose lines are those of `current`.
// Times that stay the same leave their lines alone, DURATION included.
void VdirCalendarDatabaseItem::writeTimes(IcsText &text, int target, icalcomponent *current, const DeviceEvent &event,
                                          bool force) const
{
    // The start's form: a time keeps the zone (or floating form) it was written in; a former date
    // or a missing start becomes UTC.
    TimeValue form = startOf(current).value_or(TimeValue{});
    if (event.isAllDay) {
        form = TimeValue{TimeKind::Date, 0, m_localZone, false, {}};
    } else if (form.kind == TimeKind::Date) {
        form = TimeValue{};
    }
    // An all-day event's last day holds the end's previous second, and is at least the first day:
    // an end at midnight after the last day, at 23:59:59 on it, or equal to the start all work.
    const TimeValue start = inForm(form, event.start);
    TimeValue end = inForm(form, std::max(event.start, event.end));
    if (event.isAllDay)
        end.wall = inForm(form, std::max(event.start, event.end.addingSeconds(-1))).wall + kDaySeconds;

    if (!force) {
        const auto was = occurrenceOf(current);
        const auto exact = [](Instant t) { return fromUnixSeconds(toUnixSeconds(t)); };
        const Instant newStart = event.isAllDay ? instantOf(start) : exact(event.start);
        const Instant newEnd = event.isAllDay ? instantOf(end) : exact(std::max(event.start, event.end));
        if (was && was->isAllDay == event.isAllDay && was->start == newStart && was->end == newEnd)
            return;
    }
    setTime(text, target, current, ICAL_DTSTART_PROPERTY, "DTSTART", start);
    text.setProperty(target, "DURATION", {});
    setTime(text, target, current, ICAL_DTEND_PROPERTY, "DTEND", end);
}

std::optional<QString> VdirCalendarDatabaseItem::checkRewritable(const IcsText &text) const
{
    if (hasUnreadableLines())
        return unreadableLines();
    // The events are found in the text by their position, which must be libical's.
    if (!text.isWellFormed() || text.eventCount() != m_eventCount)
        return cannotRewrite();
    return std::nullopt;
}

// Takes `data` as the item's text and reads it afresh.
std::optional<QString> VdirCalendarDatabaseItem::adopt(const QByteArray &data)
{
    auto parsed = parse(data, m_local);
    if (auto *reason = std::get_if<QString>(&parsed))
        return QCoreApplication::translate("VdirCalendarDatabaseItem",
                                           "The changed event could not be read back (%1), so it was not saved.")
                .arg(*reason);
    *this = std::get<VdirCalendarDatabaseItem>(std::move(parsed));
    return std::nullopt;
}

std::variant<DeviceEvent, QString> VdirCalendarDatabaseItem::save(const DeviceEvent &event, Instant now)
{
    IcsText text(m_data);
    if (auto refused = checkRewritable(text))
        return *refused;
    icalcomponent *current = m_master;
    int target = m_masterOrdinal;
    std::optional<qint64> recurrenceId;
    bool isNewOverride = false;
    if (m_repeats || !m_master) {
        recurrenceId = m_master ? event.recurrenceId.value_or(m_masterIdentity) : event.recurrenceId;
        if (!recurrenceId || !isOccurrence(*recurrenceId))
            return occurrenceGone();
        if (icalcomponent *replaced = overrideFor(*recurrenceId)) {
            current = replaced;
            target = ordinalOf(replaced);
        } else {
            target = text.copyEvent(m_masterOrdinal, kSeriesProperties);
            text.setProperty(target, "RECURRENCE-ID", {identityLine("RECURRENCE-ID", *recurrenceId)});
            isNewOverride = true;
        }
    } else if (event.recurrenceId && *event.recurrenceId != m_masterIdentity) {
        return occurrenceGone(); // an occurrence of a series that no longer repeats
    }

    setText(text, target, current, ICAL_SUMMARY_PROPERTY, "SUMMARY", event.title);
    // Other programs show an HTML copy of the notes, or the notes behind ALTREP, instead of the
    // text; once the text changes, both would show the old notes.
    if (setText(text, target, current, ICAL_DESCRIPTION_PROPERTY, "DESCRIPTION", event.notes, {"ALTREP"}))
        text.setProperty(target, "X-ALT-DESC", {});
    setText(text, target, current, ICAL_LOCATION_PROPERTY, "LOCATION", event.location);
    writeTimes(text, target, current, event, isNewOverride);
    text.setProperty(target, "DTSTAMP", {"DTSTAMP:" + utcStamp(now)});
    text.setProperty(target, "LAST-MODIFIED", {"LAST-MODIFIED:" + utcStamp(now)});
    text.setProperty(target, "SEQUENCE", {"SEQUENCE:" + QByteArray::number(icalcomponent_get_sequence(current) + 1)});

    if (auto failure = adopt(text.text()))
        return *failure;
    icalcomponent *stored = recurrenceId ? overrideFor(*recurrenceId) : m_master;
    auto occurrence = stored ? occurrenceOf(stored) : std::nullopt;
    if (!occurrence)
        return QCoreApplication::translate("VdirCalendarDatabaseItem",
                                           "The changed event could not be read back, so it was not saved.");
    occurrence->recurrenceId = recurrenceId;
    return *occurrence;
}

// Whether `data`, this item after a removal, holds a series with a rule that ends and no
// occurrence left: the event is gone, so its file goes too. Rules without end are not expanded.
bool VdirCalendarDatabaseItem::leavesNoOccurrence(const QByteArray &data) const
{
    icalproperty *ruleLine = m_master ? icalcomponent_get_first_property(m_master, ICAL_RRULE_PROPERTY) : nullptr;
    if (!ruleLine || icalcomponent_get_first_property(m_master, ICAL_RDATE_PROPERTY))
        return false;
    const icalrecurrencetype rule = icalproperty_get_rrule(ruleLine);
    if (rule.count <= 0 && icaltime_is_null_time(rule.until))
        return false;
    const auto parsed = parse(data, m_local);
    const auto *after = std::get_if<VdirCalendarDatabaseItem>(&parsed);
    return after && after->m_master && after->m_overrides.isEmpty()
            && after->occurrences(fromUnixSeconds(-kLastSecond), fromUnixSeconds(kLastSecond)).isEmpty();
}

std::variant<VdirCalendarDatabaseItem::Removal, QString> VdirCalendarDatabaseItem::remove(const DeviceEvent &event)
{
    IcsText text(m_data);
    if (auto refused = checkRewritable(text))
        return *refused;
    if (m_repeats) {
        const qint64 recurrenceId = event.recurrenceId.value_or(m_masterIdentity);
        if (!isOccurrence(recurrenceId))
            return occurrenceGone();
        // Lines are found by position: the override goes after the EXDATE is in place.
        const int replaced = overrideFor(recurrenceId) ? ordinalOf(overrideFor(recurrenceId)) : -1;
        text.addLine(m_masterOrdinal, identityLine("EXDATE", recurrenceId));
        if (replaced >= 0)
            text.removeEvent(replaced);
    } else if (m_master) {
        if (event.recurrenceId && *event.recurrenceId != m_masterIdentity)
            return occurrenceGone();
        QList<int> ordinals{m_masterOrdinal};
        for (const Override &o : std::as_const(m_overrides))
            ordinals.append(o.ordinal);
        std::sort(ordinals.begin(), ordinals.end(), std::greater<>());
        for (const int ordinal : std::as_const(ordinals))
            text.removeEvent(ordinal);
    } else {
        icalcomponent *component = event.recurrenceId ? overrideFor(*event.recurrenceId) : nullptr;
        if (!component)
            return occurrenceGone();
        text.removeEvent(ordinalOf(component));
    }
    const QByteArray data = text.text();
    if (!text.holdsComponentsBesides({"VTIMEZONE"}) || (m_repeats && leavesNoOccurrence(data))) {
        m_data = data;
        return Removal::DeleteFile;
    }
    // What is left may hold no event of this item any more; the text is written all the same.
    if (adopt(data))
        m_data = data;
    return Removal::Rewrite;
}

// ---- whole series

namespace {

void addText(icalcomponent *event, icalproperty *(*make)(const char *), const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        icalcomponent_add_property(event, make(text->toUtf8().constData()));
}

// An occurrence's texts and times into a VEVENT.
void addOccurrence(icalcomponent *vevent, const DeviceEvent &occurrence, const IcsTimeWriter &times,
                   const Calendar &local)
{
    addText(vevent, icalproperty_new_summary, occurrence.title);
    addText(vevent, icalproperty_new_description, occurrence.notes);
    addText(vevent, icalproperty_new_location, occurrence.location);
    icalcomponent_add_property(vevent, times.timed(icalproperty_new_dtstart, occurrence.start, occurrence.isAllDay));
    Instant end = std::max(occurrence.start, occurrence.end);
    if (occurrence.isAllDay) {
        // All-day ends may be given at the midnight after the last day or one second before it.
        const QDate lastDay = local.dateOf(std::max(occurrence.start, end.addingSeconds(-1)));
        end = local.startOfDay(lastDay.addDays(1));
    }
    icalcomponent_add_property(vevent, times.timed(icalproperty_new_dtend, end, occurrence.isAllDay));
}

bool isSeriesProperty(icalproperty_kind kind)
{
    switch (kind) {
    case ICAL_UID_PROPERTY:
    case ICAL_DTSTAMP_PROPERTY:
    case ICAL_CREATED_PROPERTY:
    case ICAL_LASTMODIFIED_PROPERTY:
    case ICAL_SEQUENCE_PROPERTY:
    case ICAL_SUMMARY_PROPERTY:
    case ICAL_DESCRIPTION_PROPERTY:
    case ICAL_LOCATION_PROPERTY:
    case ICAL_DTSTART_PROPERTY:
    case ICAL_DTEND_PROPERTY:
    case ICAL_DURATION_PROPERTY:
    case ICAL_RRULE_PROPERTY:
    case ICAL_EXDATE_PROPERTY:
    case ICAL_RECURRENCEID_PROPERTY:
        return true;
    default:
        return false;
    }
}

}

std::variant<VdirCalendarDatabaseItem, QString> VdirCalendarDatabaseItem::createSeries(const QString &uid,
                                                                                        const DeviceSeries &series,
                                                                                        Instant now, const Calendar &local)
{
    const icalrecurrencetype rule = icalrecurrencetype_from_string(series.rule.constData());
    if (rule.freq == ICAL_NO_RECURRENCE)
        return QCoreApplication::translate("VdirCalendarDatabaseItem", "The repeat rule could not be written.");
    const IcsTimeWriter times(local);
    const QByteArray uidText = uid.toUtf8();
    const icaltimetype stamp = icaltime_from_timet_with_zone(toUnixSeconds(now), 0, utcZone());
    const auto newEvent = [&] {
        icalcomponent *vevent = icalcomponent_new_vevent();
        icalcomponent_set_uid(vevent, uidText.constData());
        icalcomponent_add_property(vevent, icalproperty_new_dtstamp(stamp));
        return vevent;
    };

    QList<icalcomponent *> events;
    icalcomponent *master = newEvent();
    addOccurrence(master, series.pattern, times, local);
    icalcomponent_add_property(master, icalproperty_new_rrule(rule));
    for (const Instant start : series.excluded)
        icalcomponent_add_property(master, times.timed(icalproperty_new_exdate, start, series.pattern.isAllDay));
    events.append(master);
    for (const auto &[start, occurrence] : series.overrides) {
        icalcomponent *override = newEvent();
        icalcomponent_add_property(override, times.timed(icalproperty_new_recurrenceid, start, series.pattern.isAllDay));
        addOccurrence(override, occurrence, times, local);
        events.append(override);
    }

    icalcomponent *calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid(kProductId));
    if (icalcomponent *zone = times.definition())
        icalcomponent_add_component(calendar, zone);
    for (icalcomponent *vevent : std::as_const(events))
        icalcomponent_add_component(calendar, vevent);
    char *text = icalcomponent_as_ical_string_r(calendar);
    const QByteArray data(text);
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    return parse(data, local);
}

bool VdirCalendarDatabaseItem::holdsOnlySeriesLines() const
{
    if (hasUnreadableLines())
        return false;
    for (icalcomponent *event = icalcomponent_get_first_component(m_calendar.get(), ICAL_ANY_COMPONENT); event;
         event = icalcomponent_get_next_component(m_calendar.get(), ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(event) != ICAL_VEVENT_COMPONENT
            || icalcomponent_get_first_component(event, ICAL_ANY_COMPONENT))
            return false;
        for (icalproperty *property = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); property;
             property = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
            if (!isSeriesProperty(icalproperty_isa(property)))
                return false;
        }
    }
    return true;
}

QString VdirCalendarDatabaseItem::uid() const
{
    if (m_onlyOccurrence)
        return m_uid;
    icalcomponent *event = m_master ? m_master : icalcomponent_get_first_component(m_calendar.get(), ICAL_VEVENT_COMPONENT);
    const char *uid = event ? icalcomponent_get_uid(event) : nullptr;
    return uid ? QString::fromUtf8(uid) : QString();
}
