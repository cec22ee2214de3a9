#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What tells a changed file from the one read before without reading it: size, modification time
// and inode (an atomic replacement gives a new inode even within the same nanosecond).
struct FileStamp
{
    qint64 modified = 0; // nanoseconds since 1970
    qint64 size = 0;
    quint64 inode = 0;
    bool isLink = false;
    bool operator==(const FileStamp &) const = default;
};

// The stamp of the regular file at `path`, following a symbolic link; none for anything else or
// a file that cannot be looked at. `hardLinked`, when given, tells whether the file has further
// names (hard links).
std::optional<FileStamp> fileStampOf(const QString &path, bool *hardLinked = nullptr);
