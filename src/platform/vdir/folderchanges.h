#pragma once

#include <QHash>
#include <QString>

// Tells, without looking at their files, which folders cannot have changed since they were last
// read, through Linux's inotify: a watch on a folder reports every file created, written, touched,
// moved or removed in it, in-place edits included.
//
// A folder counts as unchanged only when all of this holds: its check began under a watch that
// still exists, no event for it arrived since, its path still leads to the watched folder, it lies
// on a local file system (a network file system does not report another machine's writes), and
// the check found no file that could change unseen (a symbolic link, whose target lives
// elsewhere, or a file with further hard links). Anything unsure, a lost event queue included,
// means changed, so the caller reads the folder as it would without a watch.
//
// Not thread-safe: the caller serialises its calls.
class FolderChanges
{
public:
    FolderChanges();
    ~FolderChanges();
    FolderChanges(const FolderChanges &) = delete;
    FolderChanges &operator=(const FolderChanges &) = delete;

    // Whether nothing in `folder` changed since checkStarts(folder) was called.
    bool isUnchanged(const QString &folder);
    // The caller is about to look at every file of `folder`: changes from now on are reported.
    void checkStarts(const QString &folder);
    // The check found a file that could change without an event in `folder`.
    void distrust(const QString &folder);
    // Stops watching folders that are not in `folders`.
    void keepOnly(const QList<QString> &folders);

private:
    struct Watch
    {
        int descriptor = -1;
        bool unchanged = false;
    };

    void readEvents();
    void markChanged(int descriptor);
    void stopWatching(const QString &folder);
    static bool isLocalFileSystem(const QString &folder);

    int m_fd = -1;
    QHash<QString, Watch> m_watches; // by folder path
};
