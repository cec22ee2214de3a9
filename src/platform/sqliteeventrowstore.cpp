/*
 * Keeps event rows and a few named sync values in two tables of an SQLite database whose handle is
 * passed in. The constructor creates the tables if needed and prepares four statements that every
 * change reuses. loadEach streams every row to a visitor and then reads the state table; load
 * collects the rows and sorts them by position. apply runs one EventRowChange in a single
 * immediate transaction, rolls back at the first failed step, and counts the bytes of the pages it
 * wrote. After a failure, m_lastError holds SQLite's message.
 */
#include "sqliteeventrowstore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

#include <algorithm>

namespace {

// Keys of the event_state table, each naming one member of StoredEventRows and EventRowChange.
constexpr const char *pendingDeletionsKey = "pendingDeletions";
constexpr const char *syncedAccountKey = "syncedAccount";
constexpr const char *migratedKey = "migratedFromPreferences";
constexpr const char *googleSyncTokenKey = "googleSyncToken";
constexpr const char *allDayZoneKey = "allDayZone";

// A NULL column gives a null pointer and a length of zero, so it reads as an empty array.
QByteArray columnBytes(sqlite3_stmt *statement, int column)
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
    return QByteArray(data ? data : "", sqlite3_column_bytes(statement, column));
}

// SQLITE_TRANSIENT makes SQLite copy the text, because callers pass temporaries such as the result
// of toUtf8() that are gone before the statement steps.
void bindText(sqlite3_stmt *statement, int index, const QByteArray &utf8)
{
    sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

// Compact JSON, so the list of "a" and "b" is stored as ["a","b"].
QByteArray encodeList(const QStringList &list)
{
    return QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact);
}

// A damaged list reads as empty: a lost pending deletion costs a remote copy, never local data.
QStringList decodeList(const QByteArray &json)
{
    // Text that is not valid JSON gives a null document whose array is empty; elements that are
    // not strings are skipped.
    QStringList list;
    for (const QJsonValue &element : QJsonDocument::fromJson(json).array()) {
        if (element.isString())
            list.append(element.toString());
    }
    return list;
}

}

SqliteEventRowStore::SqliteEventRowStore(sqlite3 *db, const QString &path) : m_db(db), m_path(path)
{
    // On failure the error is kept and the page size is not read; statements not yet prepared stay
    // null.
    if (!prepare()) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        return;
    }
    sqlite3_stmt *pageSize = nullptr;
    // The page size turns the number of pages apply writes into bytes.
    if (sqlite3_prepare_v2(m_db, "PRAGMA page_size", -1, &pageSize, nullptr) == SQLITE_OK
        && sqlite3_step(pageSize) == SQLITE_ROW)
        m_pageSize = sqlite3_column_int64(pageSize, 0);
    sqlite3_finalize(pageSize);
}

SqliteEventRowStore::~SqliteEventRowStore()
{
    // sqlite3_finalize does nothing for a null statement, so this also holds after a failed
    // prepare.
    for (sqlite3_stmt *statement : {m_upsert, m_delete, m_setState, m_clearState})
        sqlite3_finalize(statement);
}

bool SqliteEventRowStore::exec(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Stops at the first failed step. IF NOT EXISTS keeps the rows of an existing database.
bool SqliteEventRowStore::prepare()
{
    // Clustered on the identifier: a change touches the event's own leaf page and one page of
    // the position index, whatever the number of events.
    return m_db
            && exec("CREATE TABLE IF NOT EXISTS events ("
                    "id TEXT PRIMARY KEY NOT NULL, position REAL NOT NULL, data BLOB NOT NULL) WITHOUT ROWID")
            && exec("CREATE INDEX IF NOT EXISTS events_by_position ON events (position)")
            && exec("CREATE TABLE IF NOT EXISTS event_state (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")
            && sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO events (id, position, data) VALUES (?, ?, ?)", -1,
                                  &m_upsert, nullptr)
                    == SQLITE_OK
            && sqlite3_prepare_v2(m_db, "DELETE FROM events WHERE id = ?", -1, &m_delete, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO event_state (key, value) VALUES (?, ?)", -1,
                                  &m_setState, nullptr)
                    == SQLITE_OK
            && sqlite3_prepare_v2(m_db, "DELETE FROM event_state WHERE key = ?", -1, &m_clearState, nullptr)
                    == SQLITE_OK;
}

// The rows arrive in id order; the stable sort orders them by position and keeps id order among
// equal positions.
std::optional<StoredEventRows> SqliteEventRowStore::load()
{
    QList<StoredEventRow> rows;
    auto stored = loadEach([&rows](const QString &id, double position, QByteArrayView data) {
        rows.append(StoredEventRow{id, position, data.toByteArray()});
    });
    if (!stored)
        return std::nullopt;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StoredEventRow &a, const StoredEventRow &b) { return a.position < b.position; });
    stored->rows = std::move(rows);
    return stored;
}

// The view handed to `visit` points into SQLite's column buffer and is valid only during that
// call; load copies it.
std::optional<StoredEventRows> SqliteEventRowStore::loadEach(const EventRowVisitor &visit)
{
    if (!isReady())
        return std::nullopt;
    StoredEventRows stored;
    sqlite3_stmt *rows = nullptr;
    // The one pass over every row reads the file through a mapping, which spares a read call per
    // page; the mapping ends with the pass, so the table's pages do not stay in this process.
    exec("PRAGMA mmap_size=1073741824");
    // Read in the table's own order: cheaper than walking the position index and looking every
    // row up again.
    bool done = sqlite3_prepare_v2(m_db, "SELECT id, position, data FROM events", -1, &rows, nullptr) == SQLITE_OK;
    // A pass ends well only when the last step returns SQLITE_DONE. An error ends the loop with
    // another code, which is checked after it.
    int step = SQLITE_DONE;
    while (done && (step = sqlite3_step(rows)) == SQLITE_ROW) {
        const auto *id = reinterpret_cast<const char *>(sqlite3_column_text(rows, 0));
        const auto *data = static_cast<const char *>(sqlite3_column_blob(rows, 2));
        visit(QString::fromUtf8(id, sqlite3_column_bytes(rows, 0)), sqlite3_column_double(rows, 1),
              QByteArrayView(data, data ? sqlite3_column_bytes(rows, 2) : 0));
    }
    done = done && step == SQLITE_DONE;
    sqlite3_finalize(rows);
    // Mapping is turned off before the small state table is read.
    exec("PRAGMA mmap_size=0");
    done = done && sqlite3_prepare_v2(m_db, "SELECT key, value FROM event_state", -1, &rows, nullptr) == SQLITE_OK;
    while (done && (step = sqlite3_step(rows)) == SQLITE_ROW) {
        const QByteArray key = columnBytes(rows, 0);
        // Keys are matched by name and others are ignored. A key missing from the table leaves
        // that member at its default.
        if (key == pendingDeletionsKey)
            stored.pendingDeletions = decodeList(columnBytes(rows, 1));
        else if (key == syncedAccountKey)
            stored.syncedAccount = QString::fromUtf8(columnBytes(rows, 1));
        else if (key == googleSyncTokenKey)
            stored.googleSyncToken = QString::fromUtf8(columnBytes(rows, 1));
        else if (key == allDayZoneKey)
            stored.allDayZone = QString::fromUtf8(columnBytes(rows, 1));
        else if (key == migratedKey)
            stored.migrated = sqlite3_column_int(rows, 1) != 0;
    }
    done = done && step == SQLITE_DONE;
    sqlite3_finalize(rows);
    // Any failed prepare or step of either pass ends here, with SQLite's message for it.
    if (!done) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        return std::nullopt;
    }
    // Reading every row filled the page cache with the whole table; a later change touches a page
    // or two, read again from the file when needed. The cache's memory goes back now.
    sqlite3_db_release_memory(m_db);
    return stored;
}

// INSERT OR REPLACE overwrites an existing row with the same id. The statement is reset before use
// and again after it, so it never stays open between calls.
bool SqliteEventRowStore::write(const StoredEventRow &row)
{
    sqlite3_reset(m_upsert);
    bindText(m_upsert, 1, row.id.toUtf8());
    sqlite3_bind_double(m_upsert, 2, row.position);
    sqlite3_bind_blob64(m_upsert, 3, row.data.constData(), sqlite3_uint64(row.data.size()), SQLITE_STATIC);
    const bool done = sqlite3_step(m_upsert) == SQLITE_DONE;
    sqlite3_reset(m_upsert);
    return done;
}

// Deleting an id that has no row still ends with SQLITE_DONE, so it counts as success.
bool SqliteEventRowStore::removeRow(const QString &id)
{
    sqlite3_reset(m_delete);
    bindText(m_delete, 1, id.toUtf8());
    const bool done = sqlite3_step(m_delete) == SQLITE_DONE;
    sqlite3_reset(m_delete);
    return done;
}

// A value replaces the key's row; no value deletes the row, so the member reads as its default at
// the next load.
bool SqliteEventRowStore::setState(const char *key, const std::optional<QByteArray> &value)
{
    sqlite3_stmt *statement = value ? m_setState : m_clearState;
    sqlite3_reset(statement);
    bindText(statement, 1, QByteArray(key));
    if (value)
        sqlite3_bind_blob64(statement, 2, value->constData(), sqlite3_uint64(value->size()), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
}

// Clearing all rows comes first, so rows written by the same change survive it. The first failure
// returns at once, and apply's fail rolls the transaction back.
bool SqliteEventRowStore::applyInTransaction(const EventRowChange &change)
{
    if (change.removeAllRows && !exec("DELETE FROM events"))
        return false;
    for (const StoredEventRow &row : change.written) {
        if (!write(row))
            return false;
    }
    for (const QString &id : change.removed) {
        if (!removeRow(id))
            return false;
    }
    if (change.pendingDeletions && !setState(pendingDeletionsKey, encodeList(*change.pendingDeletions)))
        return false;
    // An unset outer optional leaves the stored account as it is. An empty inner one deletes the
    // key.
    if (change.syncedAccount) {
        const auto &account = *change.syncedAccount;
        if (!setState(syncedAccountKey, account ? std::optional(account->toUtf8()) : std::nullopt))
            return false;
    }
    if (change.googleSyncToken) {
        const auto &token = *change.googleSyncToken;
        if (!setState(googleSyncTokenKey, token ? std::optional(token->toUtf8()) : std::nullopt))
            return false;
    }
    // The zone can only be set here, never cleared.
    if (change.allDayZone && !setState(allDayZoneKey, change.allDayZone->toUtf8()))
        return false;
    // markMigrated only ever writes "1"; when false, the stored flag stays as it is.
    return !change.markMigrated || setState(migratedKey, QByteArray("1"));
}

// If BEGIN itself failed there is no transaction, and the ROLLBACK fails harmlessly; its result is
// ignored.
bool SqliteEventRowStore::fail()
{
    m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
    exec("ROLLBACK"); // after reading the message, which names the failure rather than the rollback
    return false;
}

// An empty change succeeds without opening a transaction. BEGIN IMMEDIATE takes the write lock
// before the first statement.
bool SqliteEventRowStore::apply(const EventRowChange &change)
{
    if (!isReady())
        return false;
    if (change.isEmpty())
        return true;
    int pages = 0, highwater = 0;
    // A reset flag of 1 zeroes the page-write counter, so the second reading covers this change
    // alone. For example, 3 pages of 4096 bytes give m_lastBytes 12288, which is added to
    // m_totalBytes.
    sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_WRITE, &pages, &highwater, 1);
    if (!exec("BEGIN IMMEDIATE") || !applyInTransaction(change) || !exec("COMMIT"))
        return fail();
    m_lastError.clear();
    sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_WRITE, &pages, &highwater, 1);
    m_lastBytes = qint64(pages) * m_pageSize;
    m_totalBytes += m_lastBytes;
    return true;
}
