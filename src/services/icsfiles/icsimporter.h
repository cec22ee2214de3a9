#pragma once

#include "calendar.h"
#include "calendarevent.h"
#include "icsidentities.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <optional>

class EventStore;

// One item of a calendar file (one UID), with the events it gives: one per occurrence, a repeating
// item's occurrences sharing a seriesId.
struct ImportedItem
{
    QString uid;
    bool isUidDerived = false; // the file gave none; derived from the item's content
    int sequence = 0;
    QString lastModified; // UTC as yyyyMMddTHHmmssZ; empty when the file gives none
    bool repeats = false;
    // By recurrence identity (empty for an item that does not repeat).
    QList<std::pair<QString, CalendarEvent>> occurrences;
    // The item as a calendar file of its own: its components as the file gave them, with every
    // VTIMEZONE they use. What a calendar folder keeps of it.
    QByteArray text;
};

// An item that could not be read, and why.
struct SkippedItem
{
    QString what; // its title, or its position in the file
    QString reason;
};

// A calendar file as read, before anything is written.
struct ImportFile
{
    QString error;     // the file is no calendar at all; nothing else is set then
    QString method;    // METHOD, "REQUEST" for an invitation
    QString organizer; // of the first event: its name, else its address
    QList<ImportedItem> items;
    QList<SkippedItem> skipped;
    qsizetype eventCount() const;
};

// Lets another thread follow a long read and stop it.
struct ReadProgress
{
    std::atomic<int> permille{0};       // how much of the file is read, 0 to 1000
    std::atomic<bool> cancelled{false}; // set to stop the read; it then answers no items
};

// How an item of a file stands to the copy here.
enum class ImportVerdict { Add, Update, Unchanged, Older };

// The newer of the file's item and the copy here: the higher SEQUENCE, then the later
// LAST-MODIFIED; Unchanged when both say the same.
ImportVerdict versionVerdict(const ImportedItem &item, int sequenceHere, const QString &lastModifiedHere);

// How many events of a file an import adds, updates and leaves, counted by occurrence.
struct ImportCounts
{
    qsizetype added = 0;       // new here
    qsizetype updated = 0;     // here already, in an older version
    qsizetype unchanged = 0;   // here already, in this version
    qsizetype olderInFile = 0; // here in a newer version: skipped
    qsizetype skipped = 0;     // unreadable items

    void count(ImportVerdict verdict, qsizetype events);
};

// What importing a file into the store would do.
struct ImportPreview : ImportCounts
{
    qsizetype events = 0; // occurrences in the file
    std::optional<Instant> firstStart;
    std::optional<Instant> lastEnd;
    QList<CalendarEvent> firstEvents; // the earliest few, by start
};

// What an import did, with what undoing it needs.
struct ImportOutcome : ImportCounts
{
    QSet<QString> addedIds;
    QList<CalendarEvent> replaced; // events as they were before the import changed or removed them
    QList<std::pair<QString, std::optional<IcsIdentity>>> identitiesBefore;
};

// Reads calendar files and imports them into the event store. Items are found again by UID and
// recurrence identity, so the same file imported twice adds nothing, and a file with a newer
// version of an item (higher SEQUENCE, then later LAST-MODIFIED) updates the events in place.
class IcsImporter
{
public:
    // How many of the earliest events a preview lists.
    static constexpr qsizetype kPreviewEvents = 5;
    // How far around `now` a repeating item without end is expanded.
    static constexpr int kYearsBack = 1;
    static constexpr int kYearsAhead = 2;

    static QString notACalendarMessage();
    // The value of the first line named `name` in a component's text, unfolded; for reading
    // what libical is not asked for.
    static QByteArray lineValue(const QByteArray &text, const QByteArray &name);

    // Reads `data`; repeating items are expanded into occurrences, dates in `calendar`.
    static ImportFile read(const QByteArray &data, const Calendar &calendar, Instant now,
                           ReadProgress *progress = nullptr);

    IcsImporter(EventStore &store, IcsIdentities &identities);

    ImportPreview preview(const ImportFile &file) const;
    ImportOutcome apply(const ImportFile &file);
    // Removes what `outcome` added and restores what it changed, as far as those events were not
    // changed since.
    void undo(const ImportOutcome &outcome);

private:
    EventStore &m_store;
    IcsIdentities &m_identities;
};
