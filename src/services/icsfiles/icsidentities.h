#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class Preferences;

// Where an event came from in a calendar file: the UID of its item and, for an occurrence of a
// repeating item, which occurrence (the recurrence identity in whole seconds), with the version
// that was imported. Exports write the UID back, and later imports of the same item find the
// event again instead of adding a copy.
struct IcsIdentity
{
    QString uid;
    QString recurrenceId; // decimal seconds; empty for an item that does not repeat
    int sequence = 0;
    QString lastModified; // UTC as yyyyMMddTHHmmssZ, which orders as text; empty when unknown

    bool operator==(const IcsIdentity &) const = default;
    // One key per occurrence of an item.
    QString key() const { return uid + u'\x1f' + recurrenceId; }
};

// The identities of imported events, by event id, kept in the preference store. Entries of events
// that no longer exist are harmless and dropped at the next save.
class IcsIdentities
{
public:
    static inline const QString key = QStringLiteral("dayloom.icsIdentities");

    explicit IcsIdentities(Preferences &preferences);

    std::optional<IcsIdentity> of(const QString &eventId) const;
    // Event ids by IcsIdentity::key().
    const QHash<QString, QString> &eventIdsByKey() const { return m_idsByKey; }
    void set(const QString &eventId, const IcsIdentity &identity);
    void remove(const QString &eventId);
    // Writes the entries of the events in `liveIds`.
    void save(const QSet<QString> &liveIds);

private:
    Preferences &m_preferences;
    QHash<QString, IcsIdentity> m_byEvent;
    QHash<QString, QString> m_idsByKey;
};
