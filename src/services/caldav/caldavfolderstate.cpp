/*
 * Keeps a calendar folder's sync state as one compact JSON file inside the folder, and settles
 * conflicts by moving files between the folder and its conflict subfolder. load builds a state
 * bound to a folder path, and save writes that state back to the same path. The static keep
 * methods each load, change and save in that order, so a state object loaded before one of them
 * runs is stale once it saves. The CaldavFiles helpers check item file names, read with a size
 * cap, write atomically, hash content and pull a title for naming conflicts.
 */
#include "caldavfolderstate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

const QString CaldavFolderState::kStateFileName = QStringLiteral(".dayloom-caldav.json");
const QString CaldavFolderState::kConflictFolderName = QStringLiteral(".dayloom-conflicts");

namespace {

// Files larger than 16 MiB make read answer nullopt, just as an unreadable file does.
constexpr qint64 kMaxItemSize = 16 * 1024 * 1024;

// These names are what the JSON "kind" field holds. load maps any other value, including a missing
// one, to ChangedOnBoth.
QString conflictKindName(CaldavConflict::Kind kind)
{
    return kind == CaldavConflict::Kind::DeletedOnServer ? QStringLiteral("deleted-on-server")
                                                         : QStringLiteral("changed-on-both");
}

}

namespace CaldavFiles {

QString contentHash(const QByteArray &data)
{
    // Hex SHA-256, 64 lowercase characters. It is the form stored in CaldavItemState::hash and
    // compared with it.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// "a.ics" passes, while ".ics" fails the length check. Hidden names, such as the state file and
// the conflict folder, fail the dot check. A slash or NUL would let the name step into another
// path once it is joined to the folder.
bool isItemFileName(const QString &name)
{
    return name.size() > 4 && name.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive) && !name.startsWith(u'.')
            && !name.contains(u'/') && !name.contains(QChar(u'\0'));
}

std::optional<QByteArray> read(const QString &path)
{
    QFile file(path);
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxItemSize)
        return std::nullopt;
    return file.readAll();
}

std::optional<QString> write(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file, and commit replaces the target, so a failed or short
    // write leaves the old file in place. The message names the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return QCoreApplication::translate("CaldavFolderState", "Could not write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

// The first SUMMARY of an iCalendar text, unfolded, or empty.
QString summaryOf(const QByteArray &ics)
{
    QByteArray unfolded = ics;
    // Unfolding: a line break followed by a space or tab continues the previous line. CRLF forms
    // are replaced first, so "\r\n " is not left as "\r" by the "\n " rule.
    unfolded.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
    for (const QByteArray &line : unfolded.split('\n')) {
        // "SUMMARY" is 7 bytes long, so index 7 is the byte after the name. It must be ':' or ';'
        // (parameters follow), which rejects names such as "SUMMARYX". A colon found at index 7 or
        // later guarantees that the index exists. Example: "SUMMARY;LANGUAGE=en:Lunch\, team"
        // gives "Lunch, team".
        if (!line.startsWith("SUMMARY"))
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && (line[7] == ':' || line[7] == ';'))
            return QString::fromUtf8(line.mid(colon + 1).trimmed()).replace(QStringLiteral("\\,"), QStringLiteral(","));
    }
    return {};
}

}

QString CaldavFolderState::conflictPath(const QString &fileName) const
{
    // The local copy keeps the item's own file name inside the conflict folder.
    return QDir(m_folderPath).filePath(kConflictFolderName + u'/' + fileName);
}

CaldavFolderState CaldavFolderState::load(const QString &folderPath)
{
    CaldavFolderState state;
    state.m_folderPath = folderPath;
    const QString path = QDir(folderPath).filePath(kStateFileName);
    // No state file means a folder that has never been synchronised: an empty state, and no
    // warning.
    if (!QFileInfo::exists(path))
        return state;
    QFile file(path);
    QJsonParseError error{};
    const QJsonDocument document = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error)
                                                                  : QJsonDocument();
    // A failed open and a failed parse both reach here, because the default document is not an
    // object. The original file stays, and the next save overwrites it. The copy's suffix is the
    // current time in seconds.
    if (!document.isObject()) {
        const QString aside = path + QStringLiteral(".unreadable-")
                + QString::number(QDateTime::currentSecsSinceEpoch());
        QFile::copy(path, aside);
        qWarning("The synchronisation state %s could not be read; it was copied to %s and every item will be "
                 "compared with the server again.",
                 qUtf8Printable(path), qUtf8Printable(aside));
        return state;
    }
    const QJsonObject root = document.object();
    state.syncToken = root.value(u"syncToken").toString();
    state.syncCollectionUnsupported = root.value(u"syncCollectionUnsupported").toBool();
    state.collectionTag = root.value(u"ctag").toString();
    state.collectionTagUnsupported = root.value(u"ctagUnsupported").toBool();
    const QJsonObject items = root.value(u"items").toObject();
    // Keys that fail isItemFileName are dropped. A missing size or modified value reads as -1,
    // which means unknown. Millisecond times fit exactly in a JSON double.
    for (auto it = items.begin(); it != items.end(); ++it) {
        const QJsonObject item = it.value().toObject();
        if (!CaldavFiles::isItemFileName(it.key()))
            continue;
        state.items.insert(it.key(), CaldavItemState{item.value(u"href").toString(), item.value(u"etag").toString(),
                                                     item.value(u"hash").toString(),
                                                     qint64(item.value(u"size").toDouble(-1)),
                                                     qint64(item.value(u"modified").toDouble(-1))});
    }
    const QJsonObject conflicts = root.value(u"conflicts").toObject();
    for (auto it = conflicts.begin(); it != conflicts.end(); ++it) {
        const QJsonObject conflict = it.value().toObject();
        if (!CaldavFiles::isItemFileName(it.key()))
            continue;
        CaldavConflict entry;
        entry.kind = conflict.value(u"kind").toString() == conflictKindName(CaldavConflict::Kind::DeletedOnServer)
                ? CaldavConflict::Kind::DeletedOnServer
                : CaldavConflict::Kind::ChangedOnBoth;
        entry.href = conflict.value(u"href").toString();
        entry.summary = conflict.value(u"summary").toString();
        state.conflicts.insert(it.key(), entry);
    }
    return state;
}

std::optional<QString> CaldavFolderState::save() const
{
    QJsonObject items;
    for (auto it = this->items.cbegin(); it != this->items.cend(); ++it) {
        QJsonObject item;
        item.insert(u"href", it->href);
        item.insert(u"etag", it->etag);
        item.insert(u"hash", it->hash);
        // Written only when both values are known. An absent pair loads back as -1 for both, so
        // the round trip keeps them unknown.
        if (it->size >= 0 && it->modified >= 0) {
            item.insert(u"size", it->size);
            item.insert(u"modified", it->modified);
        }
        items.insert(it.key(), item);
    }
    QJsonObject conflicts;
    for (auto it = this->conflicts.cbegin(); it != this->conflicts.cend(); ++it) {
        QJsonObject conflict;
        conflict.insert(u"kind", conflictKindName(it->kind));
        conflict.insert(u"href", it->href);
        conflict.insert(u"summary", it->summary);
        conflicts.insert(it.key(), conflict);
    }
    QJsonObject root;
    root.insert(u"syncToken", syncToken);
    root.insert(u"syncCollectionUnsupported", syncCollectionUnsupported);
    root.insert(u"ctag", collectionTag);
    root.insert(u"ctagUnsupported", collectionTagUnsupported);
    root.insert(u"items", items);
    root.insert(u"conflicts", conflicts);
    // Answers write's error message, or nullopt on success.
    return CaldavFiles::write(QDir(m_folderPath).filePath(kStateFileName), QJsonDocument(root).toJson(QJsonDocument::Compact));
}

std::optional<QString> CaldavFolderState::keepServerVersion(const QString &folderPath, const QString &fileName)
{
    CaldavFolderState state = load(folderPath);
    // No recorded conflict: there is nothing to do, so a repeated call succeeds.
    if (!state.conflicts.contains(fileName))
        return std::nullopt;
    const QString aside = state.conflictPath(fileName);
    // A missing copy is accepted. Only a copy that exists but cannot be removed stops the call,
    // and the conflict stays recorded.
    if (QFileInfo::exists(aside) && !QFile::remove(aside))
        return QCoreApplication::translate("CaldavFolderState", "Could not remove %1.").arg(aside);
    state.conflicts.remove(fileName);
    // The server's version is already in the calendar, so only the record has to go.
    return state.save();
}

std::optional<QString> CaldavFolderState::keepLocalVersion(const QString &folderPath, const QString &fileName)
{
    CaldavFolderState state = load(folderPath);
    const auto conflict = state.conflicts.constFind(fileName);
    // As above, a file with no recorded conflict answers success without touching anything.
    if (conflict == state.conflicts.cend())
        return std::nullopt;
    const QString aside = state.conflictPath(fileName);
    const auto data = CaldavFiles::read(aside);
    // Without the copy, nothing changes and the conflict stays recorded.
    if (!data)
        return QCoreApplication::translate("CaldavFolderState", "Could not read %1.").arg(aside);
    if (conflict->kind == CaldavConflict::Kind::DeletedOnServer) {
        // Uploaded again as a new item at its old address.
        state.items.insert(fileName, CaldavItemState{conflict->href, QString(), CaldavFiles::contentHash(*data)});
    }
    // Saved before the file moves back, so that a pass in between never takes the file for new.
    state.conflicts.remove(fileName);
    // If the save fails, no file has moved yet.
    if (auto failed = state.save())
        return failed;
    // The copy is removed only after the file is written back, so a failed write leaves the copy
    // in the conflict folder.
    if (auto failed = CaldavFiles::write(QDir(folderPath).filePath(fileName), *data))
        return failed;
    // The result is ignored; a copy left behind does not change the answer.
    QFile::remove(aside);
    return std::nullopt;
}
