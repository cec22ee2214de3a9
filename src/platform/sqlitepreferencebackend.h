#pragma once

#include "preferences.h"
#include "sqliteeventrowstore.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// How long opening the database keeps trying while it fails for a passing reason.
struct SqliteOpenPolicy
{
    int attempts = 3;
    int pauseMs = 500;     // between two attempts
    int busyWaitMs = 1000; // how long one attempt waits for another program's lock
};

// Preference values in one SQLite database in write-ahead-log mode, one row per key.
//
// Only a database that is really damaged (SQLite finds it corrupt or not a database, or its
// integrity check fails) is moved aside, never overwritten, with a message on standard error, and
// a fresh one is started in its place. Any other failure to open or read it (busy or locked by
// another program, a full disk, no permission) is tried again a few times and then reported
// through openError(); the file is left as it is and the backend stores nothing.
class SqlitePreferenceBackend final : public PreferenceBackend
{
public:
    explicit SqlitePreferenceBackend(const QString &path, SqliteOpenPolicy policy = SqliteOpenPolicy());
    ~SqlitePreferenceBackend() override;
    SqlitePreferenceBackend(const SqlitePreferenceBackend &) = delete;
    SqlitePreferenceBackend &operator=(const SqlitePreferenceBackend &) = delete;

    QHash<QString, QVariant> loadAll() override;
    bool write(const QString &key, const QVariant &value) override;
    bool remove(const QString &key) override;
    // Removes the databases moved aside as unreadable (this run's and earlier runs'), and
    // rewrites the database without the pages removed values left, emptying its log.
    void eraseLeftovers() override;
    EventRowStore &eventRows() override;
    QString lastError() const override;
    QString location() const override { return m_path; }

    // Where the last unreadable database was moved; empty when none was.
    QString movedAsidePath() const { return m_movedAsidePath; }
    // Why the database could not be opened, naming its path, for the user; empty when it is open.
    QString openError() const { return m_openError; }
    bool isOpen() const { return m_openError.isEmpty(); }

private:
    enum class Attempt { Opened, Damaged, ReadOnly, Failed };

    Attempt openAndRead(int busyWaitMs);
    bool open(int busyWaitMs);
    bool readAll(QHash<QString, QVariant> &values, bool &damaged);
    Attempt failure();
    void close();
    bool moveAside(const QString &reason);
    bool exec(const char *sql);
    bool limitLogPages();
    void useSmallPages();
    int pageSize();
    bool writeLargeBytes(const QByteArray &key, const QByteArray &bytes);

    QString m_path;
    QString m_movedAsidePath;
    QString m_openError;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_upsert = nullptr;
    sqlite3_stmt *m_upsertZeroBlob = nullptr;
    sqlite3_stmt *m_delete = nullptr;
    QHash<QString, QVariant> m_initialValues;
    std::unique_ptr<SqliteEventRowStore> m_eventRows;
};
