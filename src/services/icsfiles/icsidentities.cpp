/*
 * Keeps the identities of imported events in memory in two hashes, one from event id to identity
 * and one from identity key to event id, and persists them as a single string list in Preferences.
 * The constructor loads that list. set and remove keep the two hashes consistent, and save writes
 * back only the entries of events that are still alive. Each stored entry joins five fields with
 * the separator character.
 */
#include "icsidentities.h"

#include "preferences.h"

#include <QStringList>

namespace {

constexpr QChar kSeparator = u'\x1f';

// A field never holds the separator or a line break, whatever the file gave.
QString cleaned(QString text)
{
    text.remove(kSeparator);
    text.remove(u'\n');
    return text;
}

}

IcsIdentities::IcsIdentities(Preferences &preferences) : m_preferences(preferences)
{
    // Entries that do not have exactly five fields, or that have an empty event id or UID, are
    // skipped; a sequence that is not a number reads as 0.
    const QStringList entries = preferences.stringList(key).value_or(QStringList());
    for (const QString &entry : entries) {
        const QStringList fields = entry.split(kSeparator);
        if (fields.size() != 5 || fields[0].isEmpty() || fields[1].isEmpty())
            continue;
        set(fields[0], IcsIdentity{fields[1], fields[2], fields[3].toInt(), fields[4]});
    }
}

std::optional<IcsIdentity> IcsIdentities::of(const QString &eventId) const
{
    const auto found = m_byEvent.constFind(eventId);
    if (found == m_byEvent.cend())
        return std::nullopt;
    return *found;
}

void IcsIdentities::set(const QString &eventId, const IcsIdentity &identity)
{
    // Removing first drops the key the event had before, so a changed UID or recurrence id leaves
    // no stale key.
    remove(eventId);
    IcsIdentity kept{cleaned(identity.uid), cleaned(identity.recurrenceId), identity.sequence,
                     cleaned(identity.lastModified)};
    // When two events share a key, the later set takes the key, while the earlier event keeps its
    // own identity entry.
    m_idsByKey.insert(kept.key(), eventId);
    m_byEvent.insert(eventId, kept);
}

void IcsIdentities::remove(const QString &eventId)
{
    const auto found = m_byEvent.constFind(eventId);
    if (found == m_byEvent.cend())
        return;
    const QString oldKey = found->key();
    // The key is dropped only while it still points at this event, because a later set for another
    // event may have taken it over.
    if (m_idsByKey.value(oldKey) == eventId)
        m_idsByKey.remove(oldKey);
    m_byEvent.erase(found);
}

void IcsIdentities::save(const QSet<QString> &liveIds)
{
    QStringList entries;
    for (auto it = m_byEvent.cbegin(); it != m_byEvent.cend(); ++it) {
        if (!liveIds.contains(it.key()))
            continue;
        entries.append(QStringList{it.key(), it->uid, it->recurrenceId, QString::number(it->sequence), it->lastModified}
                               .join(kSeparator));
    }
    entries.sort(); // the same entries are the same stored value
    // The store is written only when the sorted list differs from what it already holds.
    if (m_preferences.stringList(key) != entries)
        m_preferences.setStringList(key, entries);
}
