/*
 * Produces a real start-up error by opening the preference backend where a folder stands, and
 * holds an SQLite write lock from a separate connection.
 */
#include "startupshots.h"

#include "sqlitepreferencebackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

QString sampleStartupError()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("preferences.sqlite"));
    // mkpath puts a folder at the database path itself, so opening it fails.
    QDir().mkpath(path);
    return SqlitePreferenceBackend(path, SqliteOpenPolicy{1, 0, 0}).openError();
}

DatabaseWriteLock::DatabaseWriteLock(const QString &path)
{
    if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) == SQLITE_OK)
        sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
}

DatabaseWriteLock::~DatabaseWriteLock()
{
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}
