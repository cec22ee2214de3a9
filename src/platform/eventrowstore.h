#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One stored event: its identifier, its place in the list (rows are read back in ascending
// position) and its stored form, which the store encodes and decodes itself.
struct StoredEventRow
{
    QString id;
    double position = 0;
    QByteArray data;

    bool operator==(const StoredEventRow &) const = default;
};

// Everything the event rows database holds.
struct StoredEventRows
{
    QList<StoredEventRow> rows; // in list order
    QStringList pendingDeletions;
    std::optional<QString> syncedAccount;
    // Where the last complete look at the synchronised account's changes ended (Google's token).
    std::optional<QString> googleSyncToken;
    // The time zone whose midnights the all-day events' instants are (an IANA identifier).
    std::optional<QString> allDayZone;
    // True once an event list kept in the preference store was moved into rows.
    bool migrated = false;
};

// What one change of the event list writes: all of it in one transaction, or nothing.
struct EventRowChange
{
    bool removeAllRows = false; // applied first
    QList<StoredEventRow> written; // inserted, or replacing the row of the same id
    QStringList removed;           // identifiers
    std::optional<QStringList> pendingDeletions;
    std::optional<std::optional<QString>> syncedAccount; // a value sets it, nullopt inside clears it
    std::optional<std::optional<QString>> googleSyncToken; // the same
    std::optional<QString> allDayZone;
    bool markMigrated = false;

    bool isEmpty() const
    {
        return !removeAllRows && written.isEmpty() && removed.isEmpty() && !pendingDeletions && !syncedAccount
                && !googleSyncToken && !allDayZone && !markMigrated;
    }
};

// One event row as it is read: its identifier, its position and its stored form, which is valid
// only during the call.
using EventRowVisitor = std::function<void(const QString &id, double position, QByteArrayView data)>;

// Where the events are kept, one row per event, beside the pending deletions at Google and the
// account the events were synchronised with, so that a change of any of them is one commit.
class EventRowStore
{
public:
    virtual ~EventRowStore() = default;
    // Every row; nothing when the rows cannot be read (lastError() says why).
    virtual std::optional<StoredEventRows> load() = 0;
    // The same, with every row handed to `visit` as it is read, in no particular order, and none
    // kept: the result's `rows` is empty. When the rows cannot be read, the rows visited before
    // the failure are to be dropped.
    virtual std::optional<StoredEventRows> loadEach(const EventRowVisitor &visit);
    // One committed transaction; false when nothing of it was stored (lastError() says why).
    virtual bool apply(const EventRowChange &change) = 0;
    virtual QString lastError() const = 0;
    // Where the rows are, for the user: a file path, or empty.
    virtual QString location() const { return {}; }
    // Bytes the last successful apply() added to the database's files (0 where not known).
    virtual qint64 bytesWrittenByLastApply() const { return 0; }
    // Bytes all successful apply() calls added to the database's files (0 where not known).
    virtual qint64 bytesWritten() const { return 0; }
};

// Rows in memory, for stores without a database (tests, fixtures). `refuseWrites` makes every
// apply fail, as a full disk would.
class MemoryEventRowStore final : public EventRowStore
{
public:
    std::optional<StoredEventRows> load() override;
    bool apply(const EventRowChange &change) override;
    QString lastError() const override { return m_lastError; }

    bool refuseWrites = false;
    QString refusalReason = QStringLiteral("No space left on device");

private:
    QMap<QString, StoredEventRow> m_rows;
    QStringList m_pendingDeletions;
    std::optional<QString> m_syncedAccount;
    std::optional<QString> m_googleSyncToken;
    std::optional<QString> m_allDayZone;
    bool m_migrated = false;
    QString m_lastError;
};
