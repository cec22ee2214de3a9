/*
 * Serves calendars and events from a tree of folders on disk. The root holds sources, and a source
 * holds calendar folders or is one itself; each .ics file in a calendar folder is one item.
 * Identifiers are escaped folder and file names joined by slashes, and every lookup turns an
 * identifier back into a path that is checked to lie under the canonical root. Reads keep a
 * per-folder cache of parsed items, keyed by file name and guarded by m_cacheLock, and refresh it
 * by file stamps and a generation counter. Writes read the file again, check that it has not
 * changed, then replace it through QSaveFile; a debounced folder watcher emits changed().
 */
#include "vdircalendardatabase.h"

#include "clock.h"
#include "uuid.h"
#include "vdircalendardatabaseitem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long the folder watcher must stay quiet before changed() is emitted; each directory event
// restarts the single-shot timer, so a burst of writes gives one signal.
constexpr int kDefaultQuietPeriodMs = 300;
// vdir items are small; a larger file is not read, so that one stray file cannot exhaust memory.
constexpr qint64 kMaxItemFileSize = 16 * 1024 * 1024;

// Matched case-insensitively by isItemFileName, so "A.ICS" is an item file too.
const QString kIcsSuffix = QStringLiteral(".ics");
const QString kDisplayNameFile = QStringLiteral("displayname");
// Holds the type word of a source or a calendar, read by sourceTypeOf and calendarTypeOf.
const QString kTypeFile = QStringLiteral("dayloom-type");
const QString kColourFile = QStringLiteral("color");
// Its presence alone makes a calendar folder read-only; its content is never read.
const QString kReadOnlyFile = QStringLiteral("dayloom-read-only");
// A source folder with exactly this name is local, whatever its type file says.
const QString kLocalSourceName = QStringLiteral("Local");
// The only two words the access answer file may hold; anything else counts as no answer.
const QString kGranted = QStringLiteral("granted");
const QString kDenied = QStringLiteral("denied");

// A folder or file name inside an identifier: "%" and "|" escaped, so that an identifier never
// holds "|" and names exactly one path.
QString encodeName(const QString &name)
{
    // Escaping "%" first keeps the second replacement from being ambiguous: "a|b" becomes "a%7Cb",
    // while a real name "a%7Cb" becomes "a%257Cb", which decodes back to it.
    QString encoded = name;
    encoded.replace(u'%', QStringLiteral("%25"));
    encoded.replace(u'|', QStringLiteral("%7C"));
    return encoded;
}

// The name that `text` encodes, or nothing when no listed folder or file encodes to it: no
// hidden names (which include "." and ".."), no separators, no other escapes.
std::optional<QString> decodeName(QStringView text)
{
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            name += text[i];
            continue;
        }
        // Only the exact upper-case escapes that encodeName writes are accepted: "%7c", "%41" or a
        // "%" with fewer than two characters after it fail, so each name has one encoding.
        const QStringView escape = text.mid(i + 1, 2);
        if (escape == u"25")
            name += u'%';
        else if (escape == u"7C")
            name += u'|';
        else
            return std::nullopt;
        // Skips the two escape characters; the loop's own increment passes the "%".
        i += 2;
    }
    // An empty text decodes to an empty name and is refused here. A raw "|" in the text is refused
    // too, even though it would decode to itself.
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(QChar(u'\0'))
        || text.contains(u'|'))
        return std::nullopt;
    return name;
}

bool isItemFileName(const QString &name)
{
    // The size check refuses a bare ".ics", and names starting with "." are hidden files, so they
    // are never items.
    return name.endsWith(kIcsSuffix, Qt::CaseInsensitive) && name.size() > kIcsSuffix.size() && !name.startsWith(u'.');
}

// A folder right under the root that holds events itself (or names itself) is one calendar, as
// a synchroniser writes its collections straight into the folder it is given; other folders
// there hold one calendar per subfolder.
bool isTopLevelCalendar(const QFileInfo &folder)
{
    const QDir dir(folder.filePath());
    // A displayname file marks a calendar even while the folder holds no events.
    if (QFileInfo::exists(dir.filePath(kDisplayNameFile)))
        return true;
    // Only the folder's own files count; entryList leaves hidden files out by default.
    const QStringList files = dir.entryList(QDir::Files);
    return std::any_of(files.cbegin(), files.cend(), isItemFileName);
}

// The first line of a small metadata file, or empty.
QString readSmallText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 4096 bytes are read, so a large file costs little. Only the first line is kept,
    // trimmed, so "granted\r\n" reads as "granted".
    return QString::fromUtf8(file.read(4096)).section(u'\n', 0, 0).trimmed();
}

CalendarSourceType sourceTypeOf(const QString &name, const QString &path)
{
    // The folder name wins over the type file, so a source named "Local" stays local even if its
    // type file says "subscribed".
    if (name == kLocalSourceName)
        return CalendarSourceType::Local;
    const QString type = readSmallText(QDir(path).filePath(kTypeFile));
    if (type == u"local")
        return CalendarSourceType::Local;
    if (type == u"subscribed")
        return CalendarSourceType::Subscribed;
    if (type == u"birthdays")
        return CalendarSourceType::Birthdays;
    // A missing, empty or unknown type file makes a CalDav source.
    return CalendarSourceType::CalDav;
}

CalendarType calendarTypeOf(const QString &path, CalendarSourceType sourceType)
{
    // Calendar type words ("caldav", "subscription", "birthday") differ from the source words. For
    // a top-level calendar, folder and source are the same, so a "subscribed" file there is no
    // calendar word, and the source type decides: Subscription.
    const QString type = readSmallText(QDir(path).filePath(kTypeFile));
    if (type == u"local")
        return CalendarType::Local;
    if (type == u"caldav")
        return CalendarType::CalDav;
    if (type == u"subscription")
        return CalendarType::Subscription;
    if (type == u"birthday")
        return CalendarType::Birthday;
    switch (sourceType) {
    case CalendarSourceType::Local:
        return CalendarType::Local;
    case CalendarSourceType::Subscribed:
        return CalendarType::Subscription;
    case CalendarSourceType::Birthdays:
        return CalendarType::Birthday;
    case CalendarSourceType::CalDav:
        break;
    }
    return CalendarType::CalDav;
}

std::optional<bool> readAnswer(const QString &path)
{
    // A missing file means the question was never answered. A file holding another word is warned
    // about and also counts as unanswered, so access is asked for again.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QString answer = readSmallText(path);
    if (answer == kGranted)
        return true;
    if (answer == kDenied)
        return false;
    qWarning("Ignored the calendar access answer in %s: it is neither \"%s\" nor \"%s\".", qUtf8Printable(path),
             qUtf8Printable(kGranted), qUtf8Printable(kDenied));
    return std::nullopt;
}

CalendarDatabaseError error(const QString &description)
{
    return CalendarDatabaseError{description};
}

CalendarDatabaseError eventGone()
{
    return error(VdirCalendarDatabase::tr("The event no longer exists."));
}

CalendarDatabaseError invalidIdentifier()
{
    return error(VdirCalendarDatabase::tr("The event's identifier is not valid."));
}

CalendarDatabaseError readOnlyCalendar()
{
    return error(VdirCalendarDatabase::tr("The calendar is read-only."));
}

}

QString VdirCalendarDatabase::defaultRootPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("calendars"));
}

QString VdirCalendarDatabase::defaultAccessAnswerPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("calendar-access"));
}

VdirCalendarDatabase::VdirCalendarDatabase(const QString &rootPath, const QString &accessAnswerPath,
                                           const QTimeZone &zone, QObject *parent)
    : CalendarDatabase(parent),
      m_rootPath(QDir::cleanPath(QDir(rootPath).absolutePath())),
      m_accessAnswerPath(accessAnswerPath),
      m_local(zone, 1, QLocale::c()),
      m_answer(readAnswer(accessAnswerPath))
{
    icalerror_set_errors_are_fatal(0); // a malformed file must never abort the application
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setInterval(kDefaultQuietPeriodMs);
    // Each directory event only restarts the quiet timer; on timeout the folders to watch are
    // worked out again, as calendars may have appeared, before listeners are told.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &VdirCalendarDatabase::scheduleChange);
    connect(&m_quietTimer, &QTimer::timeout, this, [this] {
        updateWatchedFolders();
        emit changed();
    });
    // Without access the wanted set is empty, so nothing is watched until access is there.
    updateWatchedFolders();
}

VdirCalendarDatabase::~VdirCalendarDatabase() = default;

void VdirCalendarDatabase::setTimeZone(const QTimeZone &zone)
{
    // Setting the same zone again keeps the cache and emits nothing.
    if (zone == m_local.timeZone())
        return;
    {
        QMutexLocker lock(&m_cacheLock);
        // The first weekday and the locale carry over; only the zone changes.
        m_local = Calendar(zone, m_local.firstWeekday(), m_local.locale());
        m_cache.clear(); // parsed items carry the zone they were read in
        // The generation goes into each question events() remembers, so the bump tells answers
        // computed in the old zone apart from new ones.
        ++m_generation;
    }
    // Emitted after the lock is released, so a listener that reads events at once does not wait on
    // m_cacheLock.
    emit changed();
}

void VdirCalendarDatabase::setAccessPrompt(AccessPrompt prompt)
{
    // Kept until replaced; requestFullAccess takes a copy before it awaits the prompt.
    m_prompt = std::move(prompt);
}

void VdirCalendarDatabase::setChangeQuietPeriod(int milliseconds)
{
    // Takes effect from the timer's next start.
    m_quietTimer.setInterval(milliseconds);
}

void VdirCalendarDatabase::warnOnce(const QString &message)
{
    // Messages are kept by their full text for the object's life, so one bad file warns once
    // however often it is read. It is called from pool threads during reads, hence the lock.
    QMutexLocker lock(&m_reportLock);
    if (m_reported.contains(message))
        return;
    m_reported.insert(message);
    qWarning("%s", qUtf8Printable(message));
}

// ---- access

CalendarAuthorization VdirCalendarDatabase::authorizationStatus() const
{
    // No stored answer yet, whatever the disk holds.
    if (!m_answer)
        return CalendarAuthorization::NotDetermined;
    if (!*m_answer)
        return CalendarAuthorization::Denied;
    const QFileInfo root(m_rootPath);
    // A root that does not exist yet is not checked and counts as full access.
    if (!root.exists())
        return CalendarAuthorization::FullAccess;
    // The root must be a folder that can be listed (readable and executable) to be used at all;
    // one that is not writable gives restricted access.
    if (!root.isDir() || !root.isReadable() || !root.isExecutable())
        return CalendarAuthorization::Denied;
    if (!root.isWritable())
        return CalendarAuthorization::Restricted;
    return CalendarAuthorization::FullAccess;
}

QCoro::Task<CalendarDatabase::AccessAnswer> VdirCalendarDatabase::requestFullAccess()
{
    // An answer on record, either way, skips the prompt; the result then depends on that answer
    // and on the folders.
    if (!m_answer) {
        if (!m_prompt)
            co_return error(
                    VdirCalendarDatabase::tr("There is no window in which to ask for access to your calendars."));
        // The object may be destroyed while the coroutine waits on the prompt; the QPointer tells,
        // and nothing of the object is touched then.
        const QPointer<VdirCalendarDatabase> self(this);
        const AccessPrompt prompt = m_prompt; // the prompt may be replaced while the user decides
        const bool granted = co_await prompt();
        // A destroyed object answers false and stores nothing.
        if (!self)
            co_return false;
        storeAnswer(granted);
    }
    // Runs whether or not the prompt was shown, so granted access starts the watches.
    updateWatchedFolders();
    co_return hasAccess();
}

void VdirCalendarDatabase::storeAnswer(bool granted)
{
    {
        // Changed under the cache lock, the lock the reading methods hold while they check access.
        QMutexLocker lock(&m_cacheLock);
        m_answer = granted;
    }
    // On a first run the answer file's folder may not exist yet.
    QDir().mkpath(QFileInfo(m_accessAnswerPath).absolutePath());
    // QSaveFile writes a temporary file and renames it on commit, so a failed write leaves any
    // previous answer whole.
    QSaveFile file(m_accessAnswerPath);
    const QByteArray text = ((granted ? kGranted : kDenied) + u'\n').toUtf8();
    // The answer stays in memory for this run even when it could not be stored.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qWarning("Could not keep the calendar access answer in %s (%s); it will be asked again at the next start.",
                 qUtf8Printable(m_accessAnswerPath), qUtf8Printable(file.errorString()));
}

void VdirCalendarDatabase::resetAuthorization()
{
    {
        QMutexLocker lock(&m_cacheLock);
        // Clearing the cache along with the answer drops every parsed item until access is granted
        // again.
        m_answer.reset();
        m_cache.clear();
        ++m_generation;
    }
    // A missing answer file is no failure; only a file that exists and cannot be removed is warned
    // about.
    if (QFileInfo::exists(m_accessAnswerPath) && !QFile::remove(m_accessAnswerPath))
        qWarning("Could not remove the calendar access answer %s.", qUtf8Printable(m_accessAnswerPath));
    updateWatchedFolders();
}

std::optional<CalendarDatabaseError> VdirCalendarDatabase::accessError() const
{
    if (hasAccess())
        return std::nullopt;
    return error(VdirCalendarDatabase::tr("Dayloom is not allowed to use your calendars."));
}

// ---- layout

QString VdirCalendarDatabase::canonicalRoot() const
{
    // Empty when the root does not exist, because canonicalFilePath resolves links and needs the
    // path to be there; callers treat empty as nothing to list.
    return QFileInfo(m_rootPath).canonicalFilePath();
}

bool VdirCalendarDatabase::isInsideRoot(const QString &canonicalPath, const QString &root) const
{
    // The trailing slash keeps a sibling such as "/data/calendars2" from passing as inside
    // "/data/calendars". Only paths under the root pass, not the root itself, and an empty root
    // admits nothing.
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return !root.isEmpty() && canonicalPath.startsWith(prefix);
}

// Symbolic links are followed only while they stay inside the root.
bool VdirCalendarDatabase::isListedFolder(const QFileInfo &folder, const QString &root)
{
    // Hidden folders are skipped silently; a folder whose canonical path leaves the root is warned
    // about once.
    if (!folder.isDir() || folder.fileName().startsWith(u'.'))
        return false;
    if (isInsideRoot(folder.canonicalFilePath(), root))
        return true;
    warnOnce(QStringLiteral("Ignored the calendar folder %1: it leads outside %2.").arg(folder.filePath(), m_rootPath));
    return false;
}

VdirCalendarDatabase::CalendarFolder VdirCalendarDatabase::calendarFolder(const QFileInfo &source,
                                                                          const QFileInfo &folder) const
{
    DeviceCalendar calendar;
    // The source identifier is the escaped folder name, while the title keeps the name as it is.
    calendar.sourceIdentifier = encodeName(source.fileName());
    calendar.sourceTitle = source.fileName();
    calendar.sourceType = sourceTypeOf(source.fileName(), source.filePath());
    // A calendar right under the root is its own source; its identifier ends with the slash.
    const bool topLevel = folder.filePath() == source.filePath();
    // A source "Work" with folder "Team|A" gives "Work/Team%7CA", and a top-level calendar "Work"
    // gives "Work/"; findCalendar splits on that one slash again.
    calendar.identifier = calendar.sourceIdentifier + u'/' + (topLevel ? QString() : encodeName(folder.fileName()));
    const QString displayName = readSmallText(QDir(folder.filePath()).filePath(kDisplayNameFile));
    calendar.title = displayName.isEmpty() ? folder.fileName() : displayName;
    // vdirsyncer keeps a calendar's colour in its "color" file, as CalDAV gives it.
    calendar.colour = readSmallText(QDir(folder.filePath()).filePath(kColourFile));
    calendar.type = calendarTypeOf(folder.filePath(), calendar.sourceType);
    // Subscriptions and birthday calendars are never writable. Other calendars also need no
    // read-only marker file and a writable folder.
    calendar.isWritable = calendar.type != CalendarType::Subscription && calendar.type != CalendarType::Birthday
            && !QFileInfo::exists(QDir(folder.filePath()).filePath(kReadOnlyFile)) && folder.isWritable();
    // The path is the folder as listed under m_rootPath, not its canonical path.
    return CalendarFolder{calendar, folder.filePath()};
}

VdirCalendarDatabase::Layout VdirCalendarDatabase::scanLayout()
{
    Layout layout;
    // An empty canonical root means the root does not exist, so nothing is listed.
    const QString root = canonicalRoot();
    if (root.isEmpty())
        return layout;
    const auto folders = [](const QString &path) {
        // Sorted by name, so calendars come in the same order from scan to scan.
        return QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    };
    for (const QFileInfo &source : folders(m_rootPath)) {
        if (!isListedFolder(source, root))
            continue;
        // Every listed source is kept for watching, whether or not it holds calendars.
        layout.sourcePaths.append(source.filePath());
        // A source that is a calendar itself still has its subfolders listed as further calendars
        // of the same source.
        if (isTopLevelCalendar(source))
            layout.calendars.append(calendarFolder(source, source));
        // Only two levels are looked at; folders below a source's subfolders are never calendars.
        for (const QFileInfo &folder : folders(source.filePath())) {
            if (isListedFolder(folder, root))
                layout.calendars.append(calendarFolder(source, folder));
        }
    }
    return layout;
}

std::optional<VdirCalendarDatabase::CalendarFolder> VdirCalendarDatabase::findCalendar(const QString &identifier)
{
    // A calendar identifier has exactly one slash: "source/" for a top-level calendar and
    // "source/calendar" otherwise, so "a/b/c" and "a" are refused.
    const QStringList parts = identifier.split(u'/');
    if (parts.size() != 2)
        return std::nullopt;
    const auto sourceName = decodeName(parts[0]);
    const QString root = canonicalRoot();
    if (!sourceName || root.isEmpty())
        return std::nullopt;
    // The path is built again from m_rootPath and the decoded name, which has no separators and no
    // leading dot, and isListedFolder checks once more that it lies inside the root.
    const QFileInfo source(QDir(m_rootPath).filePath(*sourceName));
    if (!isListedFolder(source, root))
        return std::nullopt;
    // An empty second part is valid only while the source still counts as a calendar itself.
    if (parts[1].isEmpty())
        return isTopLevelCalendar(source) ? std::optional(calendarFolder(source, source)) : std::nullopt;
    const auto calendarName = decodeName(parts[1]);
    if (!calendarName)
        return std::nullopt;
    const QFileInfo folder(QDir(source.filePath()).filePath(*calendarName));
    if (!isListedFolder(folder, root))
        return std::nullopt;
    return calendarFolder(source, folder);
}

std::variant<VdirCalendarDatabase::EventFile, CalendarDatabaseError>
VdirCalendarDatabase::locateEvent(const QString &identifier)
{
    // An event identifier is a calendar identifier, a slash and the escaped file name, so it holds
    // exactly two slashes: "Work/Team/a.ics", or "Work//a.ics" for a top-level calendar.
    const qsizetype slash = identifier.lastIndexOf(u'/');
    const auto fileName = decodeName(QStringView(identifier).mid(slash + 1));
    // With no slash, mid(0) decodes the whole text, which is harmless, as slash < 0 is refused
    // anyway. Any failure here is an invalid identifier, not a vanished event.
    if (slash < 0 || !fileName || !isItemFileName(*fileName) || identifier.count(u'/') != 2)
        return invalidIdentifier();
    const auto folder = findCalendar(identifier.left(slash));
    if (!folder)
        return eventGone();
    const QFileInfo file(QDir(folder->path).filePath(*fileName));
    // A name that is gone, or is now a folder, counts as a vanished event.
    if (!file.isFile())
        return eventGone();
    // The file itself may be a link, so its resolved path must also lie under the root.
    if (!isInsideRoot(file.canonicalFilePath(), canonicalRoot()))
        return invalidIdentifier();
    return EventFile{*folder, *fileName, file.filePath()};
}

QList<DeviceCalendar> VdirCalendarDatabase::calendars()
{
    QList<DeviceCalendar> result;
    // Without access there are no calendars, and no error either.
    if (!hasAccess())
        return result;
    for (const CalendarFolder &folder : scanLayout().calendars)
        result.append(folder.calendar);
    return result;
}

std::optional<DeviceCalendar> VdirCalendarDatabase::calendar(const QString &identifier)
{
    if (!hasAccess())
        return std::nullopt;
    const auto folder = findCalendar(identifier);
    return folder ? std::optional(folder->calendar) : std::nullopt;
}

void VdirCalendarDatabase::refreshSourcesIfNecessary()
{
    // Only the watches are brought up to date here; the cache is brought up to date by the next
    // read.
    updateWatchedFolders();
}

// ---- reading

namespace {

QString systemError(int code)
{
    // strerror's text is in the system's local encoding.
    return QString::fromLocal8Bit(std::strerror(code));
}

// The bytes of an item file, or why they cannot be had. Straight system calls: thousands of
// files are read at once, and QFile's set-up per file costs more than the read.
std::variant<QByteArray, QString> readItemFile(const QString &path)
{
    // O_CLOEXEC keeps the descriptor out of any child process started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    // Closes the descriptor on every return below.
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return systemError(errno);
    // Only st_size bytes are ever read, so a file that grows after fstat still gives at most the
    // limit.
    if (info.st_size > kMaxItemFileSize)
        return QStringLiteral("it is larger than %1 bytes").arg(kMaxItemFileSize);
    QByteArray data(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < data.size()) {
        // read may return fewer bytes than asked, so the loop keeps reading; EINTR, a signal
        // during the call, is retried.
        const ssize_t got = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemError(errno);
        if (got == 0)
            break; // the file shrank meanwhile: what was there
        done += got;
    }
    // Drops the uninitialised tail when the file shrank before it was read in full.
    data.truncate(done);
    return data;
}

}

// The names of the folder's item files, as the directory lists them: no file is looked at.
QStringList VdirCalendarDatabase::itemFileNames(const QString &calendarPath) const
{
    QStringList names;
    // Hidden entries are listed too, so isItemFileName alone decides; it still refuses names
    // starting with a dot.
    QDirIterator files(calendarPath, QDir::Files | QDir::Hidden | QDir::System);
    while (files.hasNext()) {
        files.next();
        if (QString name = files.fileName(); isItemFileName(name))
            names.append(std::move(name));
    }
    return names;
}

// `entry` for the file at `path`, read again when the file changed since.
VdirCalendarDatabase::CachedItem VdirCalendarDatabase::refreshed(CachedItem entry, const QString &path,
                                                                 const QString &root)
{
    bool hardLinked = false;
    const auto stamp = fileStampOf(path, &hardLinked);
    // A file that cannot be looked at gives an empty entry, with no stamp and no item, so it later
    // lists as unreadable.
    if (!stamp)
        return CachedItem{};
    // With the same stamp and the same hard-link state, the parsed item is reused without reading.
    if (entry.stamp == *stamp && entry.hardLinked == hardLinked)
        return entry;

    // The new stamp is kept even when reading fails below, so a bad file is not read again until
    // it changes.
    entry = CachedItem{*stamp, nullptr, hardLinked};
    const auto skip = [&](const QString &reason) {
        warnOnce(QStringLiteral("Skipped the calendar file %1: %2.").arg(path, reason));
    };
    // A link must resolve to a path under the root; otherwise it is skipped like an unreadable
    // file.
    if (stamp->isLink && !isInsideRoot(QFileInfo(path).canonicalFilePath(), root)) {
        skip(QStringLiteral("it leads outside %1").arg(m_rootPath));
    } else if (auto data = readItemFile(path); std::holds_alternative<QString>(data)) {
        skip(std::get<QString>(data));
    } else if (auto parsed = VdirCalendarDatabaseItem::parseForReading(std::get<QByteArray>(data), m_local);
               std::holds_alternative<QString>(parsed)) {
        skip(std::get<QString>(parsed));
    } else {
        // Kept for reading only: a change reads the file afresh.
        auto item = std::make_shared<VdirCalendarDatabaseItem>(std::get<VdirCalendarDatabaseItem>(std::move(parsed)));
        // A file read in part still gives an item; its warning is reported once.
        if (!item->warning().isEmpty())
            warnOnce(QStringLiteral("Read the calendar file %1 in part: %2.").arg(path, item->warning()));
        entry.item = std::move(item);
    }
    return entry;
}

QString VdirCalendarDatabase::eventIdentifier(const DeviceCalendar &calendar, const QString &fileName)
{
    // The calendar "Work/" and the file "a|b.ics" give "Work//a%7Cb.ics".
    return calendar.identifier + u'/' + encodeName(fileName);
}

DeviceEvent VdirCalendarDatabase::withIdentifiers(DeviceEvent event, const DeviceCalendar &calendar,
                                                  const QString &fileName)
{
    event.calendarIdentifier = calendar.identifier;
    event.identifier = eventIdentifier(calendar, fileName);
    return event;
}

// Brings the folder's cache up to its files: changed files are read again, new ones read, gone
// ones dropped. Answers whether anything changed. The files to read are parsed on all cores.
bool VdirCalendarDatabase::refreshFolder(const CalendarFolder &folder, const QString &root)
{
    // A folder that is already cached and that the change tracker reports unchanged is not listed
    // at all.
    if (m_cache.contains(folder.path) && m_folderChanges.isUnchanged(folder.path))
        return false;
    m_folderChanges.checkStarts(folder.path);
    // operator[] creates an empty cache for a folder seen for the first time.
    FolderCache &cache = m_cache[folder.path];
    const QStringList names = itemFileNames(folder.path);
    QSet<QString> listed;
    listed.reserve(names.size());
    QList<std::pair<QString, CachedItem>> stale; // file name and what the cache held
    for (const QString &name : names) {
        listed.insert(name);
        const auto found = cache.constFind(name);
        // A new file has no entry; the empty one passed on makes refreshed read it.
        if (found == cache.cend()) {
            stale.append({name, CachedItem{}});
            continue;
        }
        bool hardLinked = false;
        // The stamp is taken here for the comparison and again inside refreshed; a file that
        // changes between the two is read with the later stamp.
        const auto stamp = fileStampOf(folder.path + u'/' + name, &hardLinked);
        if (!stamp || !(found->stamp == *stamp) || found->hardLinked != hardLinked)
            stale.append({name, *found});
    }
    // blockingMapped runs refreshed on the m_readers pool and returns the results in the order of
    // stale, which the loop below relies on to pair names with entries.
    const QList<CachedItem> fresh = QtConcurrent::blockingMapped(&m_readers, stale, [&](const std::pair<QString, CachedItem> &file) {
        return refreshed(file.second, folder.path + u'/' + file.first, root);
    });
    for (qsizetype i = 0; i < stale.size(); ++i)
        cache.insert(stale[i].first, fresh[i]);
    // After the insertions the cache holds every listed name, so a size above the listed count
    // means some file is gone.
    const bool gone = cache.size() != listed.size();
    if (gone)
        cache.removeIf([&](const FolderCache::iterator it) { return !listed.contains(it.key()); });
    // A link's target, a file's other names and a file that could not be looked at may all change
    // without an event in this folder.
    if (std::any_of(cache.cbegin(), cache.cend(), [](const CachedItem &entry) {
            return entry.stamp.isLink || entry.hardLinked || entry.stamp.inode == 0;
        }))
        m_folderChanges.distrust(folder.path);
    // Any file read again counts as a change, even one that turned out the same.
    return gone || !stale.isEmpty();
}

// The occurrences in [start, end) of every file of `folders`, sorted by start, then identifier.
// Each file's are worked out on the pool (a repeating event's rule is expanded there), and put
// together into a list of the exact size.
QList<DeviceEvent> VdirCalendarDatabase::occurrences(const QList<CalendarFolder> &folders, Instant start, Instant end)
{
    // Pointers into the folders list and the cache, valid because neither is touched while the
    // pool runs.
    struct File
    {
        const CalendarFolder *folder;
        QString fileName;
        const VdirCalendarDatabaseItem *item;
    };
    QList<File> files;
    for (const CalendarFolder &folder : folders) {
        const FolderCache &cache = m_cache[folder.path];
        for (auto it = cache.cbegin(); it != cache.cend(); ++it) {
            if (it->item)
                files.append(File{&folder, it.key(), it->item.get()});
        }
    }
    // Each item is expanded by one thread only; the cache lock keeps everyone else out.
    QList<QList<DeviceEvent>> perFile = QtConcurrent::blockingMapped(&m_readers, files, [&](const File &file) {
        bool capped = false;
        // capped is set when the item stops at VdirCalendarDatabaseItem::kMaxOccurrences within
        // the range.
        QList<DeviceEvent> found = file.item->occurrences(start, end, &capped);
        if (capped)
            warnOnce(QStringLiteral("The calendar file %1 repeats its event more often than can be shown; "
                                    "only its first %2 occurrences of a range are shown.")
                             .arg(file.folder->path + u'/' + file.fileName)
                             .arg(VdirCalendarDatabaseItem::kMaxOccurrences));
        if (found.isEmpty())
            return found;
        // Every occurrence of one file gets the same identifier, the file's.
        const QString identifier = eventIdentifier(file.folder->calendar, file.fileName);
        for (DeviceEvent &event : found) {
            event.identifier = identifier;
            event.calendarIdentifier = file.folder->calendar.identifier;
        }
        return found;
    });
    // Counting first lets the result be allocated once at its final size.
    qsizetype total = 0;
    for (const QList<DeviceEvent> &found : perFile)
        total += found.size();
    QList<DeviceEvent> result;
    result.reserve(total); // kept as the last answer: no slack
    for (QList<DeviceEvent> &found : perFile)
        result.append(std::move(found));
    // std::sort is not stable, so occurrences with the same start and identifier keep no set order
    // among themselves.
    std::sort(result.begin(), result.end(), [](const DeviceEvent &a, const DeviceEvent &b) {
        return a.start != b.start ? a.start < b.start : a.identifier < b.identifier;
    });
    return result;
}

// Every query looks at every file's stamp; when no file changed since the same query last ran,
// its answer is the one given then.
QList<DeviceEvent> VdirCalendarDatabase::events(Instant start, Instant end,
                                                const std::optional<QStringList> &calendarIdentifiers)
{
    // Runs before the cache lock is taken.
    if (m_beforeRead)
        m_beforeRead();
    QMutexLocker lock(&m_cacheLock);
    if (!hasAccess())
        return {};
    const QString root = canonicalRoot();
    QList<CalendarFolder> folders;
    QSet<QString> scannedFolders;
    bool changed = false;
    // The layout is scanned afresh on every query, so new and removed calendars show at once.
    for (const CalendarFolder &folder : scanLayout().calendars) {
        if (calendarIdentifiers && !calendarIdentifiers->contains(folder.calendar.identifier))
            continue;
        scannedFolders.insert(folder.path);
        // refreshFolder comes first, so the || does not skip it once changed is true.
        changed = refreshFolder(folder, root) || changed;
        folders.append(folder);
    }
    // Only an unfiltered query sees every folder, so only it drops the caches and change records
    // of folders no longer there; a filtered one leaves other calendars alone.
    if (!calendarIdentifiers) {
        m_cache.removeIf([&](const QHash<QString, FolderCache>::iterator it) { return !scannedFolders.contains(it.key()); });
        m_folderChanges.keepOnly(scannedFolders.values());
    }
    if (changed)
        ++m_generation;

    // The question holds the range, the folders and the generation; its events stay empty until
    // the answer is known and stored below.
    const LastAnswer question{start, end, folders, m_generation, {}};
    if (m_lastAnswer && m_lastAnswer->isAnswerTo(question))
        return m_lastAnswer->events;
    QList<DeviceEvent> result = occurrences(folders, start, end);
    m_lastAnswer = question;
    m_lastAnswer->events = result;
    return result;
}

QHash<QString, QString> VdirCalendarDatabase::itemFilesByUid(const QString &calendarIdentifier)
{
    QMutexLocker lock(&m_cacheLock);
    QHash<QString, QString> files;
    const auto folder = hasAccess() ? findCalendar(calendarIdentifier) : std::nullopt;
    if (!folder)
        return files;
    // Refreshes this one folder, so the map reflects the files as they are now.
    if (refreshFolder(*folder, canonicalRoot()))
        ++m_generation;
    const FolderCache &cache = m_cache[folder->path];
    for (auto entry = cache.cbegin(); entry != cache.cend(); ++entry) {
        // Unreadable files have no item and are left out; when two files share a uid, only the
        // last one visited stays in the map.
        if (entry->item)
            files.insert(entry->item->uid(), entry.key());
    }
    return files;
}

CalendarDatabase::FormerContent VdirCalendarDatabase::itemFileContent(const QString &calendarIdentifier,
                                                                      const QString &fileName)
{
    QMutexLocker lock(&m_cacheLock);
    const auto folder = hasAccess() ? findCalendar(calendarIdentifier) : std::nullopt;
    // The name must be an item file name right in the calendar folder, so no path can lead
    // elsewhere.
    if (!folder || !isItemFileName(fileName) || fileName.contains(u'/'))
        return std::nullopt;
    // Read straight from disk, not from the cache; any read failure gives nothing.
    auto data = readItemFile(QDir(folder->path).filePath(fileName));
    if (auto *content = std::get_if<QByteArray>(&data))
        return *content;
    return std::nullopt;
}

// The file `fileName` of a writable calendar, where whole files may be written.
std::variant<VdirCalendarDatabase::EventFile, CalendarDatabaseError>
VdirCalendarDatabase::writableItemFile(const QString &calendarIdentifier, const QString &fileName)
{
    if (auto denied = accessError())
        return *denied;
    const auto folder = findCalendar(calendarIdentifier);
    if (!folder)
        return error(VdirCalendarDatabase::tr("The calendar no longer exists."));
    if (!folder->calendar.isWritable)
        return readOnlyCalendar();
    // Unlike event identifiers, this file name is taken as it is, not decoded, so separators and
    // NUL are refused here.
    if (!isItemFileName(fileName) || fileName.contains(u'/') || fileName.contains(QChar(u'\0')))
        return error(QStringLiteral("%1 is no name for an event file.").arg(fileName));
    return EventFile{*folder, fileName, QDir(folder->path).filePath(fileName)};
}

std::variant<CalendarDatabase::FormerContent, CalendarDatabaseError>
VdirCalendarDatabase::putItemFile(const QString &calendarIdentifier, const QString &fileName, const QByteArray &text)
{
    QMutexLocker lock(&m_cacheLock);
    auto target = writableItemFile(calendarIdentifier, fileName);
    if (auto *failure = std::get_if<CalendarDatabaseError>(&target))
        return *failure;
    const EventFile &file = std::get<EventFile>(target);
    FormerContent former;
    // The previous content goes back to the caller for restoreItemFile; when no file existed, the
    // empty FormerContent later makes restoring remove the file.
    if (QFileInfo::exists(file.path)) {
        auto data = readItemFile(file.path);
        if (auto *reason = std::get_if<QString>(&data))
            return error(VdirCalendarDatabase::tr("The event's file could not be read: %1.").arg(*reason));
        former = std::get<QByteArray>(data);
    }
    forget(file);
    if (auto failure = writeFile(file.path, text))
        return *failure;
    return former;
}

std::optional<CalendarDatabaseError> VdirCalendarDatabase::restoreItemFile(const QString &calendarIdentifier,
                                                                          const QString &fileName,
                                                                          const FormerContent &former)
{
    QMutexLocker lock(&m_cacheLock);
    auto target = writableItemFile(calendarIdentifier, fileName);
    if (auto *failure = std::get_if<CalendarDatabaseError>(&target))
        return *failure;
    const EventFile &file = std::get<EventFile>(target);
    forget(file);
    // No former content means the file did not exist before, so restoring removes it; a file that
    // is already missing is no failure.
    if (former)
        return writeFile(file.path, *former);
    QFile doomed(file.path);
    if (doomed.exists() && !doomed.remove())
        return error(VdirCalendarDatabase::tr("The event's file could not be removed: %1.").arg(doomed.errorString()));
    return std::nullopt;
}

QStringList VdirCalendarDatabase::unreadableFiles()
{
    QMutexLocker lock(&m_cacheLock);
    QStringList files;
    if (!hasAccess())
        return files;
    // Only folders already cached are reported, and no file is read again here, so a folder that
    // events() has not yet read lists nothing.
    for (const CalendarFolder &folder : scanLayout().calendars) {
        const auto cache = m_cache.constFind(folder.path);
        if (cache == m_cache.cend())
            continue;
        for (auto entry = cache->cbegin(); entry != cache->cend(); ++entry) {
            // The identifier ends in the raw file name, not the escaped one that event identifiers
            // carry.
            if (!entry->item)
                files.append(folder.calendar.identifier + u'/' + entry.key());
        }
    }
    files.sort();
    return files;
}

std::optional<DeviceEvent> VdirCalendarDatabase::event(const QString &identifier)
{
    QMutexLocker lock(&m_cacheLock);
    if (!hasAccess())
        return std::nullopt;
    const auto located = locateEvent(identifier);
    if (!std::holds_alternative<EventFile>(located))
        return std::nullopt;
    const EventFile &file = std::get<EventFile>(located);
    FolderCache &cache = m_cache[file.folder.path];
    // value() gives an empty entry for a file not yet cached, which refreshed then reads.
    const CachedItem before = cache.value(file.fileName);
    const CachedItem entry = refreshed(before, file.path, canonicalRoot());
    // A different item pointer means the file was read again, so answers remembered by events()
    // are out of date.
    if (entry.item != before.item)
        ++m_generation;
    // Stored back, so a later events() call does not read this file again.
    cache.insert(file.fileName, entry);
    // The first occurrence stands for the event; an unreadable file, or one with no occurrence,
    // gives nothing.
    const auto first = entry.item ? entry.item->firstOccurrence() : std::nullopt;
    return first ? std::optional(withIdentifiers(*first, file.folder.calendar, file.fileName)) : std::nullopt;
}

// ---- writing

struct VdirCalendarDatabase::Change
{
    EventFile file;
    VdirCalendarDatabaseItem item;
    FileStamp stamp; // of the file as read
    QByteArray hash; // of its content
};

namespace {

QByteArray contentHash(const QByteArray &data)
{
    // SHA-256 of the whole file; isUnchanged compares it to catch a rewrite that kept the size,
    // time and inode.
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

CalendarDatabaseError changedMeanwhile(bool removal)
{
    // The two texts differ only in whether a removal or a save gave up after both attempts.
    return error(removal ? VdirCalendarDatabase::tr(
                         "Another program kept changing the event's file, so the event was not removed.")
                         : VdirCalendarDatabase::tr(
                                 "Another program kept changing the event's file, so the change was not saved."));
}

}

void VdirCalendarDatabase::setBeforeReplaceHook(std::function<void(const QString &)> hook)
{
    // Runs inside isUnchanged before each check; setBeforeReadHook's hook runs at the start of
    // events().
    m_beforeReplace = std::move(hook);
}

void VdirCalendarDatabase::setBeforeReadHook(std::function<void()> hook)
{
    m_beforeRead = std::move(hook);
}

// Whether the file is still the one the change was made from: same size, time, inode and content.
bool VdirCalendarDatabase::isUnchanged(const Change &change)
{
    // The hook runs in the window between preparing the change and checking the file, the window
    // in which another program may write.
    if (m_beforeReplace)
        m_beforeReplace(change.file.path);
    const auto stamp = fileStampOf(change.file.path);
    // The cheap stamp check comes first; the content is hashed only when the stamp still matches.
    if (!stamp || !(*stamp == change.stamp))
        return false;
    const auto data = readItemFile(change.file.path);
    return std::holds_alternative<QByteArray>(data) && contentHash(std::get<QByteArray>(data)) == change.hash;
}

// The event's file read afresh for a change, once it is known to lie in a writable calendar.
std::variant<VdirCalendarDatabase::Change, CalendarDatabaseError> VdirCalendarDatabase::beginChange(const QString &identifier)
{
    if (auto denied = accessError())
        return *denied;
    auto located = locateEvent(identifier);
    if (auto *failure = std::get_if<CalendarDatabaseError>(&located))
        return *failure;
    const EventFile &file = std::get<EventFile>(located);
    // Both the calendar and the file itself must be writable.
    if (!file.folder.calendar.isWritable)
        return readOnlyCalendar();
    if (!QFileInfo(file.path).isWritable())
        return error(VdirCalendarDatabase::tr("The event's file is read-only."));
    // The stamp is taken before the read, so a write landing between the two makes isUnchanged
    // fail later rather than pass unnoticed.
    const auto stamp = fileStampOf(file.path);
    if (!stamp)
        return eventGone();
    auto data = readItemFile(file.path);
    if (auto *reason = std::get_if<QString>(&data))
        return error(VdirCalendarDatabase::tr("The event's file could not be read: %1.").arg(*reason));
    // Parsed afresh from this read, never taken from the cache, so the change applies to the bytes
    // whose hash is kept.
    auto parsed = VdirCalendarDatabaseItem::parse(std::get<QByteArray>(data), m_local);
    if (auto *reason = std::get_if<QString>(&parsed))
        return error(VdirCalendarDatabase::tr("The event's file could not be read: %1.").arg(*reason));
    const QByteArray hash = contentHash(std::get<QByteArray>(data));
    return Change{file, std::get<VdirCalendarDatabaseItem>(std::move(parsed)), *stamp, hash};
}

std::optional<CalendarDatabaseError> VdirCalendarDatabase::writeFile(const QString &path, const QByteArray &data)
{
    // QSaveFile renames its temporary file over the target on commit, so readers see either the
    // old file or the new one whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return error(VdirCalendarDatabase::tr("The event's file could not be written: %1.").arg(file.errorString()));
    return std::nullopt;
}

// Another program may replace the file between the read and the write: the change is then made
// again on what that program wrote, once, and never written over it.
CalendarDatabase::SaveResult VdirCalendarDatabase::saveEvent(const DeviceEvent &event)
{
    QMutexLocker lock(&m_cacheLock);
    // An event without an identifier is new and goes to createEvent, with no retry.
    if (event.identifier.isEmpty())
        return createEvent(event);
    // Two attempts: when the file changed after the first read, the change is made once more on
    // the new content; a further change gives up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto begun = beginChange(event.identifier);
        if (auto *failure = std::get_if<CalendarDatabaseError>(&begun))
            return *failure;
        Change &change = std::get<Change>(begun);
        // Applies the event to the freshly read item in memory; nothing is written yet.
        const auto saved = change.item.save(event, Clock::shared().now());
        if (auto *reason = std::get_if<QString>(&saved))
            return error(*reason);
        forget(change.file);
        // continue reads the file again and applies the event to what the other program wrote.
        if (!isUnchanged(change))
            continue;
        if (auto failure = writeFile(change.file.path, change.item.serialized()))
            return *failure;
        return withIdentifiers(std::get<DeviceEvent>(saved), change.file.folder.calendar, change.file.fileName);
    }
    return changedMeanwhile(false);
}

CalendarDatabase::SaveResult VdirCalendarDatabase::createEvent(const DeviceEvent &event)
{
    if (auto denied = accessError())
        return *denied;
    const auto folder = findCalendar(event.calendarIdentifier);
    if (!folder)
        return error(VdirCalendarDatabase::tr("The calendar no longer exists."));
    if (!folder->calendar.isWritable)
        return readOnlyCalendar();
    // The uid also names the file, "<uid>.ics", so the file and the event inside share one name.
    const QString uid = Uuid::create();
    const QString fileName = uid + kIcsSuffix;
    const QString path = QDir(folder->path).filePath(fileName);
    // A file of that name is never replaced.
    if (QFileInfo::exists(path))
        return error(VdirCalendarDatabase::tr("An event file named %1 already exists.").arg(fileName));

    const Instant now = Clock::shared().now();
    auto item = VdirCalendarDatabaseItem::create(uid, now, m_local);
    DeviceEvent fresh = event;
    // A new event is no occurrence of a series, so any recurrence id from the caller is dropped.
    fresh.recurrenceId.reset();
    const auto saved = item.save(fresh, now);
    if (auto *reason = std::get_if<QString>(&saved))
        return error(*reason);
    if (auto failure = writeFile(path, item.serialized()))
        return *failure;
    return withIdentifiers(std::get<DeviceEvent>(saved), folder->calendar, fileName);
}

std::optional<CalendarDatabaseError> VdirCalendarDatabase::removeEvent(const DeviceEvent &event)
{
    QMutexLocker lock(&m_cacheLock);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto begun = beginChange(event.identifier);
        if (auto *failure = std::get_if<CalendarDatabaseError>(&begun))
            return *failure;
        Change &change = std::get<Change>(begun);
        // The item answers whether the file is rewritten without the event (Rewrite) or removed
        // whole.
        const auto removal = change.item.remove(event);
        if (auto *reason = std::get_if<QString>(&removal))
            return error(*reason);
        forget(change.file);
        if (!isUnchanged(change))
            continue;
        if (std::get<VdirCalendarDatabaseItem::Removal>(removal) == VdirCalendarDatabaseItem::Removal::Rewrite)
            return writeFile(change.file.path, change.item.serialized());
        QFile doomed(change.file.path);
        if (!doomed.remove())
            return error(
                    VdirCalendarDatabase::tr("The event's file could not be removed: %1.").arg(doomed.errorString()));
        return std::nullopt;
    }
    return changedMeanwhile(true);
}

// A series replaces its file whole, so only a file that holds nothing but what a series write
// puts there is rewritten; the occurrences the rule gives must be exactly those asked for.
CalendarDatabase::SeriesResult VdirCalendarDatabase::saveSeries(const DeviceSeries &series)
{
    QMutexLocker lock(&m_cacheLock);
    if (auto denied = accessError())
        return *denied;
    std::optional<Change> change;
    EventFile target;
    QString uid;
    // An identifier means replacing an existing series file; none means a new file under a fresh
    // uid.
    if (!series.identifier.isEmpty()) {
        auto begun = beginChange(series.identifier);
        if (auto *failure = std::get_if<CalendarDatabaseError>(&begun))
            return *failure;
        change = std::get<Change>(std::move(begun));
        if (!change->item.holdsOnlySeriesLines())
            return error(
                    VdirCalendarDatabase::tr("The event's file holds details this calendar cannot keep in a rewrite."));
        target = change->file;
        // The old uid is kept, while the content is built whole from the series, not edited from
        // the old file.
        uid = change->item.uid();
    } else {
        const auto folder = findCalendar(series.calendarIdentifier);
        if (!folder)
            return error(VdirCalendarDatabase::tr("The calendar no longer exists."));
        if (!folder->calendar.isWritable)
            return readOnlyCalendar();
        uid = Uuid::create();
        target = EventFile{*folder, uid + kIcsSuffix, QDir(folder->path).filePath(uid + kIcsSuffix)};
        if (QFileInfo::exists(target.path))
            return error(VdirCalendarDatabase::tr("An event file named %1 already exists.").arg(target.fileName));
    }

    auto created = VdirCalendarDatabaseItem::createSeries(uid, series, Clock::shared().now(), m_local);
    if (auto *reason = std::get_if<QString>(&created))
        return error(*reason);
    const auto &item = std::get<VdirCalendarDatabaseItem>(created);
    // An empty list of starts is refused, as expected.first() below needs at least one.
    if (series.starts.isEmpty())
        return error(VdirCalendarDatabase::tr("The series has no occurrences."));
    QList<Instant> expected = series.starts;
    std::sort(expected.begin(), expected.end());
    QList<DeviceEvent> occurrences;
    // The rule is expanded from a day before the first wanted start to a day after the last. With
    // starts on the 3rd and the 10th, a weekly rule gives just those two, while a daily rule also
    // gives the 4th and later and is refused.
    for (const DeviceEvent &occurrence : item.occurrences(expected.first().addingSeconds(-86400),
                                                          expected.last().addingSeconds(86400)))
        occurrences.append(withIdentifiers(occurrence, target.folder.calendar, target.fileName));
    QList<Instant> given;
    for (const DeviceEvent &occurrence : std::as_const(occurrences))
        given.append(occurrence.start);
    std::sort(given.begin(), given.end());
    // Compared as sorted lists, so both the starts and how often each occurs must match.
    if (given != expected)
        return error(VdirCalendarDatabase::tr("The repeat rule does not give the series' days."));

    // Only an existing file is checked for outside changes, once, with no second attempt.
    if (change) {
        forget(change->file);
        if (!isUnchanged(*change))
            return changedMeanwhile(false);
    }
    if (auto failure = writeFile(target.path, item.serialized()))
        return *failure;
    // The occurrences carry the target's identifiers, so the caller can refer to the new file at
    // once.
    return occurrences;
}

// ---- change notification

void VdirCalendarDatabase::scheduleChange()
{
    // Restarting a running timer pushes its timeout back, so directory events closer together than
    // the quiet period give one change.
    m_quietTimer.start();
}

// Watches the root, every source and every calendar folder; while the root does not exist, its
// parent, so that its creation is noticed.
void VdirCalendarDatabase::updateWatchedFolders()
{
    QSet<QString> wanted;
    if (hasAccess()) {
        if (QFileInfo(m_rootPath).isDir()) {
            const Layout layout = scanLayout();
            wanted.insert(m_rootPath);
            for (const QString &source : layout.sourcePaths)
                wanted.insert(source);
            for (const CalendarFolder &folder : layout.calendars)
                wanted.insert(folder.path);
        } else if (const QFileInfo parent(QFileInfo(m_rootPath).absolutePath()); parent.isDir()) {
            // The parent is watched only if it is a folder; otherwise nothing is watched.
            wanted.insert(parent.filePath());
        }
    }
    const QStringList watchedList = m_watcher.directories();
    const QSet<QString> watched(watchedList.cbegin(), watchedList.cend());
    // Only the difference is applied, so folders already watched are not removed and added again.
    const QSet<QString> gone = watched - wanted;
    const QSet<QString> added = wanted - watched;
    if (!gone.isEmpty())
        m_watcher.removePaths(gone.values());
    if (!added.isEmpty())
        m_watcher.addPaths(added.values());
}
