#pragma once

#include "calendar.h"
#include "calendardatabase.h"
#include "filestamp.h"
#include "folderchanges.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QMutex>
#include <QRecursiveMutex>
#include <QSet>
#include <QThreadPool>
#include <QTimeZone>
#include <QTimer>

#include <functional>
#include <memory>

class VdirCalendarDatabaseItem;

// The calendar database on Linux: iCalendar collections in the vdir layout that vdir tools and
// CalDAV synchronisers share.
//
//   <root>/<source>/<calendar>/<event>.ics
//
// Each folder of the root is an account source titled by its name; each folder of a source is a
// calendar titled by its "displayname" file, else its name; each .ics file holds one event with
// its overrides. Hidden files, files not ending in ".ics" and temporary files are ignored. What
// vdir has no word for lives in files beside its own: "dayloom-type" holds a source's type (local,
// caldav, subscribed, birthdays) or a calendar's (local, caldav, subscription, birthday), and a
// "dayloom-read-only" file makes a calendar read-only. A source named "Local" is local.
//
// Identifiers are paths below the root ("source/calendar" and "source/calendar/file.ics") with "%"
// and "|" escaped; identifiers and the files they name are checked to stay inside the root.
//
// Access: the user's answer to the access question is kept in its own file. With no answer the
// status is NotDetermined, and "no" is Denied. After "yes", a root that exists but cannot be read
// is Denied as well, and one that can be read but not written is Restricted. A root that does not
// exist yet is FullAccess with no calendars. WriteOnly never occurs here.
//
// Changes are noticed through the folders, which every program that replaces files atomically
// (as vdir tools do) touches; an announcement follows once the folders have been quiet for a while.
//
// The object lives on the main thread; events() may also be called from a worker thread, which
// then shares the cache of parsed files with the main thread's reads and writes, one at a time.
class VdirCalendarDatabase final : public CalendarDatabase
{
    Q_OBJECT

public:
    // Shows the access question in the window and answers the user's choice.
    using AccessPrompt = std::function<QCoro::Task<bool>()>;

    // The folder "calendars" in the user's data directory (XDG_DATA_HOME).
    static QString defaultRootPath();
    // A file in the application's data directory.
    static QString defaultAccessAnswerPath();

    // Date values and floating times are read and written in `zone`.
    explicit VdirCalendarDatabase(const QString &rootPath = defaultRootPath(),
                                  const QString &accessAnswerPath = defaultAccessAnswerPath(),
                                  const QTimeZone &zone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);
    ~VdirCalendarDatabase() override;

    // A new system time zone: date values and floating times are read in it from now on, and the
    // change is announced so that readers import again.
    void setTimeZone(const QTimeZone &zone);
    QTimeZone timeZone() const { return m_local.timeZone(); }

    // How many threads read files and work out occurrences at most (every core by default).
    void setReaderThreads(int count) { m_readers.setMaxThreadCount(count); }

    void setAccessPrompt(AccessPrompt prompt);
    // Forgets the user's answer, so that the next request asks again.
    void resetAuthorization();
    void setChangeQuietPeriod(int milliseconds);
    // Called with the file's path after a change was made from a file's content and before the
    // file is replaced or removed: the moment at which another program's write would race with
    // this one. For tests that play that program.
    void setBeforeReplaceHook(std::function<void(const QString &path)> hook);
    // Called at the start of every events() query, on the thread that asks: for tests that hold a
    // read back.
    void setBeforeReadHook(std::function<void()> hook);

    CalendarAuthorization authorizationStatus() const override;
    QCoro::Task<AccessAnswer> requestFullAccess() override;
    QList<DeviceCalendar> calendars() override;
    std::optional<DeviceCalendar> calendar(const QString &identifier) override;
    void refreshSourcesIfNecessary() override;
    QList<DeviceEvent> events(Instant start, Instant end,
                              const std::optional<QStringList> &calendarIdentifiers = std::nullopt) override;
    std::optional<DeviceEvent> event(const QString &identifier) override;
    SaveResult saveEvent(const DeviceEvent &event) override;
    std::optional<CalendarDatabaseError> removeEvent(const DeviceEvent &event) override;
    SeriesResult saveSeries(const DeviceSeries &series) override;
    QStringList unreadableFiles() override;
    QHash<QString, QString> itemFilesByUid(const QString &calendarIdentifier) override;
    FormerContent itemFileContent(const QString &calendarIdentifier, const QString &fileName) override;
    std::variant<FormerContent, CalendarDatabaseError> putItemFile(const QString &calendarIdentifier, const QString &fileName,
                                                                  const QByteArray &text) override;
    std::optional<CalendarDatabaseError> restoreItemFile(const QString &calendarIdentifier, const QString &fileName,
                                                         const FormerContent &former) override;

private:
    struct CalendarFolder
    {
        DeviceCalendar calendar;
        QString path;
        bool operator==(const CalendarFolder &) const = default;
    };
    struct Layout
    {
        QStringList sourcePaths;
        QList<CalendarFolder> calendars;
    };
    struct EventFile
    {
        CalendarFolder folder;
        QString fileName;
        QString path;
    };
    struct CachedItem
    {
        FileStamp stamp;
        std::shared_ptr<const VdirCalendarDatabaseItem> item; // null when the file cannot be read
        bool hardLinked = false; // the file has further names
    };
    using FolderCache = QHash<QString, CachedItem>; // by file name
    // The last answer of events(), with what it answered: the range, the folders, and the
    // cache's generation, which counts every change of a parsed file.
    struct LastAnswer
    {
        Instant start;
        Instant end;
        QList<CalendarFolder> folders;
        quint64 generation = 0;
        QList<DeviceEvent> events;
        bool isAnswerTo(const LastAnswer &question) const
        {
            return start == question.start && end == question.end && folders == question.folders
                    && generation == question.generation;
        }
    };

    bool hasAccess() const { return authorizationStatus() == CalendarAuthorization::FullAccess; }
    std::optional<CalendarDatabaseError> accessError() const;
    void storeAnswer(bool granted);

    void warnOnce(const QString &message);

    QString canonicalRoot() const;
    bool isInsideRoot(const QString &canonicalPath, const QString &root) const;
    bool isListedFolder(const QFileInfo &folder, const QString &root);
    Layout scanLayout();
    CalendarFolder calendarFolder(const QFileInfo &source, const QFileInfo &folder) const;
    std::optional<CalendarFolder> findCalendar(const QString &identifier);
    std::variant<EventFile, CalendarDatabaseError> writableItemFile(const QString &calendarIdentifier,
                                                                    const QString &fileName);
    std::variant<EventFile, CalendarDatabaseError> locateEvent(const QString &identifier);

    QStringList itemFileNames(const QString &calendarPath) const;
    CachedItem refreshed(CachedItem entry, const QString &path, const QString &root);
    bool refreshFolder(const CalendarFolder &folder, const QString &root);
    QList<DeviceEvent> occurrences(const QList<CalendarFolder> &folders, Instant start, Instant end);
    void forget(const EventFile &file)
    {
        m_cache[file.folder.path].remove(file.fileName);
        m_folderChanges.distrust(file.folder.path); // in case the write that follows fails
        ++m_generation;
    }
    struct Change;
    std::variant<Change, CalendarDatabaseError> beginChange(const QString &identifier);
    bool isUnchanged(const Change &change);
    static std::optional<CalendarDatabaseError> writeFile(const QString &path, const QByteArray &data);

    SaveResult createEvent(const DeviceEvent &event);
    static QString eventIdentifier(const DeviceCalendar &calendar, const QString &fileName);
    static DeviceEvent withIdentifiers(DeviceEvent event, const DeviceCalendar &calendar, const QString &fileName);

    void scheduleChange();
    void updateWatchedFolders();

    QString m_rootPath;
    QString m_accessAnswerPath;
    Calendar m_local;
    std::optional<bool> m_answer;
    AccessPrompt m_prompt;
    QRecursiveMutex m_cacheLock; // the cache, the answer and the zone, against a worker's read
    QHash<QString, FolderCache> m_cache; // by calendar folder path
    FolderChanges m_folderChanges; // which cached folders need no look at their files
    quint64 m_generation = 0;
    std::optional<LastAnswer> m_lastAnswer;
    QMutex m_reportLock;
    QSet<QString> m_reported;           // messages already written to standard error
    // Reads and expands files on every core. A pool of its own: events() runs on a worker of the
    // global pool, which would otherwise leave a single thread for the files.
    QThreadPool m_readers;
    QFileSystemWatcher m_watcher;
    QTimer m_quietTimer;
    std::function<void(const QString &)> m_beforeReplace;
    std::function<void()> m_beforeRead;
};
