#pragma once

#include <QMap>
#include <QString>

// What a calendar folder held when it last matched its server collection, kept in a hidden file
// in the folder: for each item file, the server's address and ETag and the hash of the file's
// content; the collection's sync token; and the conflicts waiting for the user.
//
// A conflict keeps this computer's version of an item in the hidden folder ".dayloom-conflicts"
// beside the calendar's files, while the calendar shows the server's version (or, for an item
// deleted on the server, nothing).
struct CaldavItemState
{
    QString href;  // the server path, decoded
    QString etag;  // empty while an upload of a new item is not confirmed
    QString hash;  // of the file's content as last matched
    // The file's size and modification time (ms since 1970) when its hash was last taken: a file
    // that still shows both is not read again to look for a change. -1 when unknown.
    qint64 size = -1;
    qint64 modified = -1;
    bool operator==(const CaldavItemState &) const = default;
};

struct CaldavConflict
{
    enum class Kind { ChangedOnBoth, DeletedOnServer };
    Kind kind = Kind::ChangedOnBoth;
    QString href;
    QString summary; // the local version's title, to name it to the user
    bool operator==(const CaldavConflict &) const = default;
};

class CaldavFolderState
{
public:
    static const QString kStateFileName;
    static const QString kConflictFolderName;

    // The folder's state; a state file that cannot be read is copied aside and an empty state
    // answered, which makes the next pass compare every item with the server again.
    static CaldavFolderState load(const QString &folderPath);
    // Written atomically; answers an error message when it could not be written.
    std::optional<QString> save() const;

    QString folderPath() const { return m_folderPath; }
    QString conflictPath(const QString &fileName) const;

    QString syncToken;
    bool syncCollectionUnsupported = false;
    // The collection's getctag when the folder last took every server change; an equal tag
    // means nothing changed there since. Servers without one are not asked again.
    QString collectionTag;
    bool collectionTagUnsupported = false;
    QMap<QString, CaldavItemState> items;      // by file name
    QMap<QString, CaldavConflict> conflicts;   // by file name
    bool operator==(const CaldavFolderState &) const = default;

    // Settles a conflict: the server's version stays, and this computer's version is dropped; or
    // this computer's version goes back into the calendar and is uploaded by the next pass.
    // Answers an error message when a file could not be moved.
    static std::optional<QString> keepServerVersion(const QString &folderPath, const QString &fileName);
    static std::optional<QString> keepLocalVersion(const QString &folderPath, const QString &fileName);

private:
    QString m_folderPath;
};

namespace CaldavFiles {
QString contentHash(const QByteArray &data);
bool isItemFileName(const QString &name);
std::optional<QByteArray> read(const QString &path);
std::optional<QString> write(const QString &path, const QByteArray &data);
QString summaryOf(const QByteArray &ics);
}
