#pragma once

#include <QString>

// What the start-up window says when the preference database cannot be opened: the real message,
// made by opening a database whose place a folder takes.
QString sampleStartupError();

struct sqlite3;

// Holds the write lock of an SQLite database from a connection of its own while it lives, as
// another program using the file would: the application's writes then fail with "database is
// locked" once their wait runs out.
class DatabaseWriteLock
{
public:
    explicit DatabaseWriteLock(const QString &path);
    ~DatabaseWriteLock();
    DatabaseWriteLock(const DatabaseWriteLock &) = delete;
    DatabaseWriteLock &operator=(const DatabaseWriteLock &) = delete;

private:
    sqlite3 *m_db = nullptr;
};
