/*
 * Stamps a path through lstat, then through stat only for a symbolic link. Size, time, inode and
 * link count then describe the target, while isLink still records the link; time is seconds times
 * 10^9 plus nanoseconds.
 */
#include "filestamp.h"

#include <QFile>

#include <sys/stat.h>

std::optional<FileStamp> fileStampOf(const QString &path, bool *hardLinked)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    if (::lstat(name.constData(), &info) != 0)
        return std::nullopt;
    const bool isLink = S_ISLNK(info.st_mode);
    if ((isLink && ::stat(name.constData(), &info) != 0) || !S_ISREG(info.st_mode))
        return std::nullopt;
    if (hardLinked)
        *hardLinked = info.st_nlink > 1;
    return FileStamp{qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, qint64(info.st_size),
                     quint64(info.st_ino), isLink};
}
