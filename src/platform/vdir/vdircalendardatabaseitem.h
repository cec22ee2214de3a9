#pragma once

#include "calendar.h"
#include "calendardatabase.h"
#include "icszone.h"

#include <libical/ical.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

struct IcalComponentDeleter
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentDeleter>;

class IcsText;

// One item of a vdir calendar: the parsed content of one .ics file, which holds one event (one
// UID) with its overrides, the components that carry a RECURRENCE-ID. It lists occurrences and
// edits or removes one occurrence; the caller writes the result back.
//
// Times follow iCalendar: a TZID names a VTIMEZONE of the file, an IANA zone or a Windows zone;
// date values, floating times and times whose TZID nobody knows are read in the time zone of
// `local`. A wall-clock time in a daylight-saving gap moves forward by the gap, and one that occurs
// twice is its first occurrence.
//
// An occurrence's `recurrenceId` is its original start: seconds since 1970 for a time in a zone,
// and for date values and floating times the wall-clock reading counted as if it were UTC.
//
// Changes edit the file's text line by line, so that everything else in it, including what
// libical cannot read, stays as it was.
class VdirCalendarDatabaseItem
{
public:
    // At most this many occurrences of one event in one query, and at most this many steps
    // through a repeat rule to reach them, whatever the rule says.
    static constexpr qsizetype kMaxOccurrences = 5000;
    static constexpr qsizetype kMaxRuleSteps = 20000;

    // The item held in `data`, or a short reason why it cannot be read.
    static std::variant<VdirCalendarDatabaseItem, QString> parse(const QByteArray &data, const Calendar &local);
    // The item held in `data`, kept for reading only (see keepOnlyWhatReadingNeeds): the lines
    // reading does not look at are left out before libical parses the rest.
    static std::variant<VdirCalendarDatabaseItem, QString> parseForReading(const QByteArray &data, const Calendar &local);
    // A new item with one event under `uid` and no times yet.
    static VdirCalendarDatabaseItem create(const QString &uid, Instant now, const Calendar &local);

    // A new item holding `series` whole under `uid`: one event with the rule, its exclusions and
    // an override per differing occurrence, times in the zone of `local`; or why not.
    static std::variant<VdirCalendarDatabaseItem, QString> createSeries(const QString &uid, const DeviceSeries &series,
                                                                        Instant now, const Calendar &local);
    // Whether the file holds nothing but what createSeries writes, so that writing the series
    // anew loses nothing another program put in it.
    bool holdsOnlySeriesLines() const;
    // The UID of the file's event.
    QString uid() const;

    // Lets go of what only changes need: the file's text and every line and component of the
    // events that reading does not look at (alarms, stamps, attendees…), and for an event that
    // neither repeats nor has overrides the whole parsed file. For items kept to be read from:
    // only occurrences, firstOccurrence and uid serve such an item.
    void keepOnlyWhatReadingNeeds();

    // Something about the file worth telling although it was read, or empty.
    const QString &warning() const { return m_warning; }

    // The occurrences overlapping [start, end), with the identifier fields left empty. `capped`
    // tells whether the event repeats more often than one query shows.
    QList<DeviceEvent> occurrences(Instant start, Instant end, bool *capped = nullptr) const;
    // The event as a whole: its first occurrence, or the earliest override without a master.
    std::optional<DeviceEvent> firstOccurrence() const;

    // An event with lines of its own that libical could not read is never changed; save and
    // remove refuse it.
    bool hasUnreadableLines() const;

    // Writes title, notes, location and times of `event` into its occurrence: the event itself
    // when it does not repeat, an override otherwise. Answers the occurrence as now stored. An
    // occurrence the event no longer has is refused.
    std::variant<DeviceEvent, QString> save(const DeviceEvent &event, Instant now);

    enum class Removal { Rewrite, DeleteFile };
    // Removes the occurrence of `event`: an EXDATE for a repeating event, else the event itself.
    // DeleteFile when nothing else is left in the file.
    std::variant<Removal, QString> remove(const DeviceEvent &event);

    QByteArray serialized() const { return m_data; }
    // The parsed file, for readers of what occurrences do not carry (UID, SEQUENCE, alarms).
    icalcomponent *component() const { return m_calendar.get(); }

private:
    explicit VdirCalendarDatabaseItem(const Calendar &local) : m_local(local), m_localZone(local.timeZone()) {}

    enum class TimeKind { Date, Floating, Absolute };
    // A DATE or DATE-TIME value: its wall-clock reading (seconds since 1970 as if it were UTC)
    // and the zone that reading is in. Date values and floating times are in the local zone.
    struct TimeValue
    {
        TimeKind kind = TimeKind::Absolute;
        qint64 wall = 0;
        IcsZone zone;
        bool isUtc = true;
        QByteArray tzid; // as the file spells it; empty for UTC, floating times and dates
    };
    // How long each occurrence lasts: calendar days (kept on the wall clock) and exact seconds.
    struct Length
    {
        qint64 days = 0;
        qint64 seconds = 0;
    };
    struct Override
    {
        icalcomponent *component;
        qint64 recurrenceId;
        int ordinal; // among the file's VEVENTs
    };
    struct Expansion
    {
        qint64 from = 0;
        qint64 to = -1;
        bool capped = false;
        QList<DeviceEvent> occurrences;
    };

    std::optional<TimeValue> timeOf(icalproperty *property) const;
    std::optional<TimeValue> startOf(icalcomponent *component) const;
    IcsZone zoneOf(const QByteArray &tzid) const;
    Instant instantOf(const TimeValue &t) const;
    qint64 identityOf(const TimeValue &t) const;
    TimeValue occurrenceStart(qint64 identity) const;
    Length lengthOf(icalcomponent *component, const TimeValue &start) const;
    DeviceEvent occurrenceAt(const DeviceEvent &texts, const TimeValue &start, const Length &length) const;
    std::optional<DeviceEvent> occurrenceOf(icalcomponent *component) const;

    icalcomponent *overrideFor(qint64 recurrenceId) const;
    int ordinalOf(icalcomponent *component) const;
    bool isExcluded(qint64 recurrenceId) const;
    bool isOccurrence(qint64 recurrenceId) const;
    void expandRule(icalrecurrencetype rule, qint64 from, qint64 to, QList<TimeValue> &starts, bool &capped) const;
    const Expansion &masterOccurrences(qint64 from, qint64 to) const;
    void expand(qint64 from, qint64 to) const;
    void updateDerived();

    static QByteArray timeLine(const QByteArray &name, const TimeValue &time);
    QByteArray identityLine(const QByteArray &name, qint64 recurrenceId) const;
    TimeValue inForm(const TimeValue &form, Instant t) const;
    void setTime(IcsText &text, int target, icalcomponent *current, icalproperty_kind kind, const QByteArray &name,
                 const TimeValue &time) const;
    void writeTimes(IcsText &text, int target, icalcomponent *current, const DeviceEvent &event, bool force) const;
    std::optional<QString> checkRewritable(const IcsText &text) const;
    std::optional<QString> adopt(const QByteArray &data);
    bool leavesNoOccurrence(const QByteArray &data) const;

    Calendar m_local;
    IcsZone m_localZone;
    QByteArray m_data; // the file's text
    IcalComponentPtr m_calendar; // without the VTIMEZONEs, which m_fileZones holds
    IcsFileZones m_fileZones;
    int m_eventCount = 0;
    icalcomponent *m_master = nullptr; // the event without RECURRENCE-ID; null when only overrides exist
    int m_masterOrdinal = -1;
    QList<Override> m_overrides;
    bool m_repeats = false;
    std::optional<TimeValue> m_masterStart;
    qint64 m_masterIdentity = 0;
    Length m_masterLength;
    QSet<qint64> m_excluded;    // EXDATE occurrences
    QSet<qint64> m_excludedDays; // EXDATE dates of a series of times: wall-clock midnight of each
    std::optional<DeviceEvent> m_masterOccurrence; // the occurrence at the master's DTSTART
    mutable QList<std::pair<QByteArray, IcsZone>> m_zones; // by TZID; a file names a zone or two
    mutable Expansion m_expansion; // the last expansion of the master, kept for the next query
    // Kept for reading only, of an event without repeats or overrides: m_masterOccurrence and
    // m_uid are all there is; the parsed tree is gone.
    bool m_onlyOccurrence = false;
    QString m_uid;
    QString m_warning;
};
