#pragma once

#include "eventrowstore.h"

struct sqlite3;
struct sqlite3_stmt;

// Event rows in tables of the preference database, through its connection: `events` (one row per
// event, clustered on its identifier, with an index on the list position) and `event_state`
// (pending deletions, synchronised account, migration mark). Every apply() is one transaction.
class SqliteEventRowStore final : public EventRowStore
{
public:
    // `db` stays owned by the caller and must outlive this store. `path` is for messages only.
    SqliteEventRowStore(sqlite3 *db, const QString &path);
    ~SqliteEventRowStore() override;
    SqliteEventRowStore(const SqliteEventRowStore &) = delete;
    SqliteEventRowStore &operator=(const SqliteEventRowStore &) = delete;

    // False when the tables could not be made; lastError() says why.
    bool isReady() const { return m_upsert != nullptr; }

    std::optional<StoredEventRows> load() override;
    std::optional<StoredEventRows> loadEach(const EventRowVisitor &visit) override;
    bool apply(const EventRowChange &change) override;
    QString lastError() const override { return m_lastError; }
    QString location() const override { return m_path; }
    qint64 bytesWrittenByLastApply() const override { return m_lastBytes; }
    qint64 bytesWritten() const override { return m_totalBytes; }

private:
    bool prepare();
    bool exec(const char *sql);
    bool write(const StoredEventRow &row);
    bool removeRow(const QString &id);
    bool setState(const char *key, const std::optional<QByteArray> &value);
    bool applyInTransaction(const EventRowChange &change);
    bool fail();

    sqlite3 *m_db;
    QString m_path;
    QString m_lastError;
    qint64 m_lastBytes = 0;
    qint64 m_totalBytes = 0;
    qint64 m_pageSize = 4096;
    sqlite3_stmt *m_upsert = nullptr;
    sqlite3_stmt *m_delete = nullptr;
    sqlite3_stmt *m_setState = nullptr;
    sqlite3_stmt *m_clearState = nullptr;
};
