#include "icszone.h"

#include <QDateTime>
#include <QMutex>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kDaySeconds = 86400;
// Changes are worked out up to this year; the offset of the last one holds after it.
constexpr int kLastYear = 2100;
// At most this many changes from one rule, whatever it says.
constexpr int kMaxRuleSteps = 4000;
// More distinct definitions than any real folder holds; beyond it the cache starts afresh, so
// that a folder of made-up zones cannot fill the memory.
constexpr qsizetype kMaxCachedDefinitions = 1024;

const QByteArray kBeginZone = "BEGIN:VTIMEZONE";
const QByteArray kEndZone = "END:VTIMEZONE";

// A wall-clock time of libical's (zone ignored) as seconds counted as if it were UTC.
qint64 wallOf(icaltimetype t)
{
    t.zone = nullptr;
    return icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone());
}

struct Change
{
    qint64 utc;
    int offsetFrom;
    int offsetTo;
};

// The changes one STANDARD or DAYLIGHT component makes: at its DTSTART, at each step of its
// RRULEs and at each RDATE, all in the wall-clock time of the offset it changes from.
void addChanges(icalcomponent *observance, QList<Change> &changes)
{
    icalproperty *start = icalcomponent_get_first_property(observance, ICAL_DTSTART_PROPERTY);
    icalproperty *from = icalcomponent_get_first_property(observance, ICAL_TZOFFSETFROM_PROPERTY);
    icalproperty *to = icalcomponent_get_first_property(observance, ICAL_TZOFFSETTO_PROPERTY);
    if (!start || !from || !to)
        return;
    const icaltimetype first = icalproperty_get_dtstart(start);
    if (icaltime_is_null_time(first) || !icaltime_is_valid_time(first))
        return;
    const int offsetFrom = icalproperty_get_tzoffsetfrom(from);
    const int offsetTo = icalproperty_get_tzoffsetto(to);
    const auto add = [&](icaltimetype wall) { changes.append(Change{wallOf(wall) - offsetFrom, offsetFrom, offsetTo}); };
    add(first);
    for (icalproperty *rule = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY); rule;
         rule = icalcomponent_get_next_property(observance, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
        // An UNTIL in UTC ends the rule at that instant, read on the wall clock it changes from.
        if (!icaltime_is_null_time(recurrence.until) && !recurrence.until.is_date && icaltime_is_utc(recurrence.until))
            recurrence.until = icaltime_from_timet_with_zone(wallOf(recurrence.until) + offsetFrom, 0, nullptr);
        recurrence.until.zone = nullptr;
        icaltimetype begin = first;
        begin.zone = nullptr;
        icalrecur_iterator *iterator = icalrecur_iterator_new(recurrence, begin);
        if (!iterator)
            continue;
        int steps = 0;
        for (icaltimetype t = icalrecur_iterator_next(iterator); !icaltime_is_null_time(t) && t.year <= kLastYear
             && ++steps <= kMaxRuleSteps;
             t = icalrecur_iterator_next(iterator))
            add(t);
        icalrecur_iterator_free(iterator);
    }
    for (icalproperty *date = icalcomponent_get_first_property(observance, ICAL_RDATE_PROPERTY); date;
         date = icalcomponent_get_next_property(observance, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(date);
        const icaltimetype t = icaltime_is_null_time(value.time) ? value.period.start : value.time;
        if (!icaltime_is_null_time(t) && icaltime_is_valid_time(t))
            add(t);
    }
}

struct RulesCache
{
    QMutex mutex;
    QHash<QByteArray, std::shared_ptr<const IcsZoneRules>> byText; // null for unreadable texts
    QHash<QByteArray, std::shared_ptr<const IcsZoneRules>> builtinByTzid;
};

RulesCache &rulesCache()
{
    static RulesCache cache;
    return cache;
}

template<typename Make>
std::shared_ptr<const IcsZoneRules> cached(QHash<QByteArray, std::shared_ptr<const IcsZoneRules>> &cache,
                                           const QByteArray &key, Make make)
{
    QMutexLocker lock(&rulesCache().mutex);
    const auto found = cache.constFind(key);
    if (found != cache.cend())
        return *found;
    if (cache.size() >= kMaxCachedDefinitions)
        cache.clear();
    auto rules = make();
    cache.insert(key, rules);
    return rules;
}

std::shared_ptr<const IcsZoneRules> builtinRules(const QByteArray &tzid)
{
    return cached(rulesCache().builtinByTzid, tzid, [&]() -> std::shared_ptr<const IcsZoneRules> {
        icaltimezone *builtin = icaltimezone_get_builtin_timezone(tzid.constData());
        icalcomponent *component = builtin ? icaltimezone_get_component(builtin) : nullptr;
        return component ? IcsZoneRules::fromComponent(component) : nullptr;
    });
}

// The end of the line that starts at `from`, after its line ending.
qsizetype endOfLine(const QByteArray &text, qsizetype from)
{
    const qsizetype newline = text.indexOf('\n', from);
    return newline < 0 ? text.size() : newline + 1;
}

bool isLineStart(const QByteArray &text, qsizetype at)
{
    return at == 0 || text[at - 1] == '\n';
}

// Whether the line at `at` holds exactly `content` before its line ending.
bool lineIs(const QByteArray &text, qsizetype at, const QByteArray &content)
{
    if (!isLineStart(text, at))
        return false;
    const qsizetype after = at + content.size();
    return after == text.size() || text[after] == '\r' || text[after] == '\n';
}

}

std::shared_ptr<const IcsZoneRules> IcsZoneRules::fromComponent(icalcomponent *vtimezone)
{
    icalproperty *tzidProperty = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY);
    const char *tzid = tzidProperty ? icalproperty_get_tzid(tzidProperty) : nullptr;
    if (!tzid || !*tzid)
        return nullptr;
    QList<Change> changes;
    for (icalcomponent *observance = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); observance;
         observance = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(observance);
        if (kind == ICAL_XSTANDARD_COMPONENT || kind == ICAL_XDAYLIGHT_COMPONENT)
            addChanges(observance, changes);
    }
    if (changes.isEmpty())
        return nullptr;
    std::stable_sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) { return a.utc < b.utc; });
    auto rules = std::make_shared<IcsZoneRules>();
    rules->m_tzid = tzid;
    rules->m_initialOffset = changes.constFirst().offsetFrom;
    for (const Change &change : std::as_const(changes)) {
        if (!rules->m_changes.isEmpty() && rules->m_changes.constLast() == change.utc)
            continue; // a DTSTART that its own rule repeats
        rules->m_changes.append(change.utc);
        rules->m_offsets.append(change.offsetTo);
    }
    return rules;
}

std::shared_ptr<const IcsZoneRules> IcsZoneRules::fromText(const QByteArray &vtimezone)
{
    return cached(rulesCache().byText, vtimezone, [&]() -> std::shared_ptr<const IcsZoneRules> {
        icalcomponent *component = icalparser_parse_string(vtimezone.constData());
        if (!component)
            return nullptr;
        auto rules = icalcomponent_isa(component) == ICAL_VTIMEZONE_COMPONENT ? fromComponent(component) : nullptr;
        icalcomponent_free(component);
        return rules;
    });
}

int IcsZoneRules::offsetAtUtc(qint64 utcSeconds) const
{
    const auto after = std::upper_bound(m_changes.cbegin(), m_changes.cend(), utcSeconds);
    return after == m_changes.cbegin() ? m_initialOffset : m_offsets[after - m_changes.cbegin() - 1];
}

// Each VTIMEZONE block (BEGIN:VTIMEZONE to END:VTIMEZONE, each on a line of its own) is taken out
// of the text; a block without its end stays for libical.
IcsFileZones IcsFileZones::split(const QByteArray &text)
{
    IcsFileZones zones;
    qsizetype copied = 0;
    for (qsizetype begin = text.indexOf(kBeginZone); begin >= 0; begin = text.indexOf(kBeginZone, begin + 1)) {
        if (!lineIs(text, begin, kBeginZone))
            continue;
        qsizetype end = text.indexOf(kEndZone, begin);
        while (end >= 0 && !lineIs(text, end, kEndZone))
            end = text.indexOf(kEndZone, end + 1);
        if (end < 0)
            break;
        const qsizetype blockEnd = endOfLine(text, end);
        const QByteArray block = text.mid(begin, blockEnd - begin);
        if (auto rules = IcsZoneRules::fromText(block); rules && !zones.find(rules->tzid()))
            zones.rules.append(std::move(rules));
        zones.rest += QByteArrayView(text).sliced(copied, begin - copied);
        copied = blockEnd;
        begin = blockEnd - 1;
    }
    if (copied == 0)
        zones.rest = text;
    else
        zones.rest += QByteArrayView(text).sliced(copied);
    return zones;
}

std::shared_ptr<const IcsZoneRules> IcsFileZones::find(const QByteArray &tzid) const
{
    const auto found = std::find_if(rules.cbegin(), rules.cend(), [&](const auto &zone) { return zone->tzid() == tzid; });
    return found == rules.cend() ? nullptr : *found;
}

std::optional<IcsZone> IcsZone::resolve(const QByteArray &tzid, const IcsFileZones &fileZones, icalcomponent *calendar)
{
    if (tzid.isEmpty())
        return std::nullopt;
    if (auto own = fileZones.find(tzid))
        return IcsZone(std::move(own));
    if (calendar) {
        if (icaltimezone *own = icalcomponent_get_timezone(calendar, tzid.constData())) {
            if (auto rules = IcsZoneRules::fromComponent(icaltimezone_get_component(own)))
                return IcsZone(std::move(rules));
        }
    }
    if (QTimeZone::isTimeZoneIdAvailable(tzid))
        return IcsZone(QTimeZone(tzid));
    // Programs on Windows write the zone's Windows name ("W. Europe Standard Time").
    if (const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid); !iana.isEmpty()) {
        const QTimeZone zone(iana);
        if (zone.isValid())
            return IcsZone(zone);
    }
    if (auto builtin = builtinRules(tzid))
        return IcsZone(std::move(builtin));
    return std::nullopt;
}

int IcsZone::offsetAtUtc(qint64 utcSeconds) const
{
    if (m_isUtc)
        return 0;
    if (m_rules)
        return m_rules->offsetAtUtc(utcSeconds);
    return m_zone.atUtc(utcSeconds);
}

qint64 IcsZone::toUtc(qint64 wallSeconds) const
{
    if (m_isUtc)
        return wallSeconds;
    // Offsets change far less often than daily, so the offsets a day before and a day after are
    // the only readings a wall-clock time can have.
    const int before = offsetAtUtc(wallSeconds - kDaySeconds);
    const int after = offsetAtUtc(wallSeconds + kDaySeconds);
    std::optional<qint64> first;
    for (const int offset : {before, after}) {
        const qint64 utc = wallSeconds - offset;
        if (offsetAtUtc(utc) == offset && (!first || utc < *first))
            first = utc;
    }
    // In a gap the earlier offset still applies, which moves the time forward by the gap.
    return first.value_or(wallSeconds - before);
}
