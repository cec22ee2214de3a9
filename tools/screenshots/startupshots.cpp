#include "startupshots.h"

#include "sqlitepreferencebackend.h"

#include <QDir>
#include <QTemporaryDir>

QString sampleStartupError()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("preferences.sqlite"));
    QDir().mkpath(path);
    return SqlitePreferenceBackend(path, SqliteOpenPolicy{1, 0, 0}).openError();
}
