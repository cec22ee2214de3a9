#include "folderchanges.h"

#include <QFile>

#include <algorithm>
#include <array>

#include <cerrno>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Every way a file in the folder can change, and the folder itself going away.
constexpr uint32_t kWatchedEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE
        | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose changes all pass through this machine's kernel, so a watch sees them.
constexpr std::array<unsigned long, 8> kLocalFileSystems{
        0xEF53,     // ext2, ext3, ext4
        0x58465342, // xfs
        0x9123683E, // btrfs
        0x01021994, // tmpfs
        0xF2F52010, // f2fs
        0x2FC12FC1, // zfs
        0xCA451A4E, // bcachefs
        0x3153464A, // jfs
};

}

FolderChanges::FolderChanges() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderChanges::~FolderChanges()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderChanges::isLocalFileSystem(const QString &folder)
{
    struct statfs info{};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(kLocalFileSystems.cbegin(), kLocalFileSystems.cend(), type) != kLocalFileSystems.cend();
}

void FolderChanges::markChanged(int descriptor)
{
    for (Watch &watch : m_watches) {
        if (watch.descriptor == descriptor)
            watch.unchanged = false;
    }
}

void FolderChanges::readEvents()
{
    if (m_fd < 0)
        return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            return; // EAGAIN: the queue is empty
        }
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->mask & IN_Q_OVERFLOW) {
                for (Watch &watch : m_watches)
                    watch.unchanged = false;
            } else {
                markChanged(event->wd);
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

bool FolderChanges::isUnchanged(const QString &folder)
{
    readEvents();
    const auto found = m_watches.find(folder);
    if (found == m_watches.end() || !found->unchanged)
        return false;
    // The path may lead to another folder now (a folder replaced, a link pointed elsewhere):
    // adding the watch again answers the descriptor of the folder the path leads to.
    const int descriptor = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kWatchedEvents);
    return descriptor == found->descriptor;
}

void FolderChanges::checkStarts(const QString &folder)
{
    if (m_fd < 0)
        return;
    readEvents(); // what happened before now is covered by the check
    const int descriptor = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kWatchedEvents);
    if (m_watches.contains(folder) && m_watches.value(folder).descriptor != descriptor)
        stopWatching(folder); // the path leads to another folder now
    if (descriptor < 0) {
        m_watches.remove(folder);
        return;
    }
    m_watches.insert(folder, Watch{descriptor, isLocalFileSystem(folder)});
}

void FolderChanges::distrust(const QString &folder)
{
    if (const auto found = m_watches.find(folder); found != m_watches.end())
        found->unchanged = false;
}

void FolderChanges::stopWatching(const QString &folder)
{
    const int descriptor = m_watches.take(folder).descriptor;
    const bool shared = std::any_of(m_watches.cbegin(), m_watches.cend(),
                                    [descriptor](const Watch &watch) { return watch.descriptor == descriptor; });
    if (!shared)
        inotify_rm_watch(m_fd, descriptor);
}

void FolderChanges::keepOnly(const QList<QString> &folders)
{
    const QList<QString> watched = m_watches.keys();
    for (const QString &folder : watched) {
        if (!folders.contains(folder))
            stopWatching(folder);
    }
}
