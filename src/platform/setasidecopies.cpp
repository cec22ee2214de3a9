/*
 * Deletes each file in `folder`, hidden and system files included, whose name begins with
 * `prefix`; a failed removal does not stop the others.
 */
#include "setasidecopies.h"

#include <QDir>
#include <QFile>

namespace SetAsideCopies {

bool removeAll(const QString &folder, const QString &prefix)
{
    // An empty prefix would match every file in the folder, so nothing is removed and the call
    // reports failure.
    if (prefix.isEmpty())
        return false;
    const QDir dir(folder);
    bool removedAll = true;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!name.startsWith(prefix))
            continue;
        if (!QFile::remove(dir.filePath(name))) {
            qWarning("Dayloom: the copy of unreadable data %s could not be removed.", qUtf8Printable(dir.filePath(name)));
            removedAll = false;
        }
    }
    return removedAll;
}

} // namespace SetAsideCopies
