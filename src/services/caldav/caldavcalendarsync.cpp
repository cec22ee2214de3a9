#include "caldavcalendarsync.h"

#include "davxml.h"
#include "filestamp.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

using Header = std::pair<QByteArray, QByteArray>;
using Headers = QList<Header>;

constexpr int kMultigetBatch = 250;

Headers depthOne()
{
    return {{QByteArray("Depth"), QByteArray("1")}};
}

Headers depthZero()
{
    return {{QByteArray("Depth"), QByteArray("0")}};
}

// A file's size and modification time: while both stay, its content is taken as unchanged.
struct ItemStamp
{
    qint64 size = -1;
    qint64 modified = -1;
};

// Two writes within one tick of the file system's clock (up to a second on some) can leave the
// same time: a stamp that recent is not kept, so the next pass compares the content instead.
constexpr qint64 kRecentWriteMs = 2000;

// Without a QDateTime per file: one in local time cost more than the rest of a quiet pass.
ItemStamp stampOf(const QString &path)
{
    const auto stamp = fileStampOf(path);
    if (!stamp)
        return {};
    const qint64 modified = stamp->modified / 1000000;
    if (modified > QDateTime::currentMSecsSinceEpoch() - kRecentWriteMs)
        return {};
    return {stamp->size, modified};
}

bool hasStamp(const CaldavItemState &entry, const ItemStamp &stamp)
{
    return entry.size >= 0 && entry.size == stamp.size && entry.modified == stamp.modified;
}

Headers calendarHeaders(const QByteArray &condition, const QByteArray &value)
{
    return {{QByteArray("Content-Type"), QByteArray("text/calendar; charset=utf-8")}, {condition, value}};
}

Headers ifMatch(const QString &etag)
{
    return {{QByteArray("If-Match"), etag.toUtf8()}};
}

DavFailure protocolFailure(const QUrl &url, const QString &what)
{
    return DavFailure{DavFailure::Kind::Protocol, QStringLiteral("%1: %2").arg(url.toDisplayString(), what), {}};
}

DavFailure unexpected(const QUrl &url, const QString &request, int status)
{
    return protocolFailure(url, QStringLiteral("the server answered %1 with %2").arg(request).arg(status));
}

DavFailure localFailure(const QString &message)
{
    return DavFailure{DavFailure::Kind::Protocol, message, {}};
}

// A sync token the server no longer accepts: start again from an empty token.
bool isStaleToken(const DavReply &reply)
{
    return (reply.status == 403 || reply.status == 409 || reply.status == 400) && reply.body.contains("valid-sync-token");
}

// When the answer's body is identical to the local file, or differs only by line endings.
bool sameContent(const QByteArray &a, const QByteArray &b)
{
    if (a == b)
        return true;
    QByteArray x = a, y = b;
    x.replace("\r\n", "\n");
    y.replace("\r\n", "\n");
    return x.trimmed() == y.trimmed();
}

CaldavItemState itemState(const QString &href, const QString &etag, const QByteArray &data, ItemStamp stamp)
{
    return CaldavItemState{href, etag, CaldavFiles::contentHash(data), stamp.size, stamp.modified};
}

}

CaldavCalendarSync::CaldavCalendarSync(DavConnection &connection, QUrl collection, QString folderPath, bool readOnly)
    : m_connection(connection),
      m_collection(std::move(collection)),
      m_folderPath(std::move(folderPath)),
      m_readOnly(readOnly)
{
    if (!m_collection.path().endsWith(u'/'))
        m_collection.setPath(m_collection.path() + u'/');
}

QCoro::Task<DavResult> CaldavCalendarSync::send(QByteArray method, QUrl url, QByteArray body, Headers headers)
{
    ++m_report.requests;
    co_return co_await m_connection.send(std::move(method), std::move(url), std::move(body), std::move(headers));
}

// ---- addresses and names

// Hrefs are compared as decoded paths, however the server spelled them.
QString CaldavCalendarSync::hrefKey(const QString &href) const
{
    return m_collection.resolved(QUrl(href)).path(QUrl::FullyDecoded);
}

QUrl CaldavCalendarSync::urlOf(const QString &key) const
{
    QUrl url = m_collection;
    url.setPath(key, QUrl::DecodedMode);
    return url;
}

QString CaldavCalendarSync::hrefFor(const QString &fileName) const
{
    return m_collection.path(QUrl::FullyDecoded) + fileName;
}

// The file name for a member the server added: its own last path segment when that is a usable
// item file name not taken yet, else one made from its address.
QString CaldavCalendarSync::fileNameFor(const QString &href) const
{
    const QString last = href.section(u'/', -1);
    const auto taken = [&](const QString &name) {
        return m_state.items.contains(name) || m_state.conflicts.contains(name) || QFileInfo::exists(filePath(name));
    };
    if (CaldavFiles::isItemFileName(last) && !taken(last))
        return last;
    const QString base = QString::fromLatin1(QCryptographicHash::hash(href.toUtf8(), QCryptographicHash::Sha1).toHex());
    QString name = base + QStringLiteral(".ics");
    for (int n = 2; taken(name); ++n)
        name = base + u'-' + QString::number(n) + QStringLiteral(".ics");
    return name;
}

QString CaldavCalendarSync::filePath(const QString &fileName) const
{
    return QDir(m_folderPath).filePath(fileName);
}

QHash<QString, QString> CaldavCalendarSync::fileNamesByHref() const
{
    QHash<QString, QString> byHref;
    for (auto it = m_state.items.cbegin(); it != m_state.items.cend(); ++it)
        byHref.insert(it->href, it.key());
    return byHref;
}

// Written only when something changed since it was read or last written.
std::optional<DavFailure> CaldavCalendarSync::saveState()
{
    if (m_state == m_savedState)
        return std::nullopt;
    if (auto failed = m_state.save())
        return localFailure(*failed);
    m_savedState = m_state;
    return std::nullopt;
}

// ---- the pass

QCoro::Task<CaldavPassReport> CaldavCalendarSync::run()
{
    m_report = CaldavPassReport();
    if (!QDir().mkpath(m_folderPath)) {
        m_report.failure = localFailure(
                QCoreApplication::translate("CaldavCalendarSync", "Could not create the folder %1.").arg(m_folderPath));
        co_return m_report;
    }
    m_state = CaldavFolderState::load(m_folderPath);
    m_savedState = m_state;

    // The cheapest question first: an unchanged collection tag spares the listing.
    auto tag = co_await askCollectionTag();
    if (auto *failed = std::get_if<DavFailure>(&tag)) {
        m_report.failure = *failed;
        co_return m_report;
    }
    const QString collectionTag = std::get<QString>(tag);
    if (collectionTag.isEmpty() || collectionTag != m_state.collectionTag) {
        auto listing = co_await listChanges();
        if (auto *failed = std::get_if<DavFailure>(&listing)) {
            m_report.failure = *failed;
            co_return m_report;
        }
        std::get<Listing>(listing).collectionTag = collectionTag;
        if (auto failed = co_await applyServerChanges(std::get<Listing>(std::move(listing)))) {
            m_report.failure = *failed;
            co_return m_report;
        }
    } else if (auto failed = saveState()) {
        m_report.failure = *failed; // what the tag's question learnt about the server
        co_return m_report;
    }
    if (!m_readOnly) {
        if (auto failed = co_await uploadLocalChanges())
            m_report.failure = *failed;
    }
    co_return m_report;
}

// ---- reading the server's changes

// The collection's getctag, or an empty text where the server has none (it is not asked again).
QCoro::Task<std::variant<QString, DavFailure>> CaldavCalendarSync::askCollectionTag()
{
    if (m_state.collectionTagUnsupported)
        co_return QString();
    const DavResult answer = co_await send("PROPFIND", m_collection, DavXml::collectionTagQuery(), depthZero());
    if (const auto *failed = std::get_if<DavFailure>(&answer))
        co_return *failed;
    const DavReply &reply = std::get<DavReply>(answer);
    if (reply.status == 404)
        co_return protocolFailure(m_collection, QStringLiteral("the calendar no longer exists on the server"));
    QString tag;
    if (reply.status == 207) {
        if (const auto parsed = DavXml::parseMultistatus(reply.body)) {
            const QString self = m_collection.path(QUrl::FullyDecoded);
            for (const DavXml::Resource &resource : parsed->resources) {
                if (hrefKey(resource.href) == self)
                    tag = resource.collectionTag;
            }
        }
    }
    if (tag.isEmpty())
        m_state.collectionTagUnsupported = true;
    co_return tag;
}

QCoro::Task<std::variant<CaldavCalendarSync::Listing, DavFailure>> CaldavCalendarSync::listChanges()
{
    if (m_state.syncCollectionUnsupported)
        co_return co_await listByEtags();
    co_return co_await listBySyncReport(m_state.syncToken);
}

QCoro::Task<std::variant<CaldavCalendarSync::Listing, DavFailure>> CaldavCalendarSync::listBySyncReport(QString token)
{
    const DavResult answer = co_await send("REPORT", m_collection, DavXml::syncCollectionQuery(token), depthOne());
    if (const auto *failed = std::get_if<DavFailure>(&answer))
        co_return *failed;
    const DavReply &reply = std::get<DavReply>(answer);
    if (!token.isEmpty() && isStaleToken(reply))
        co_return co_await listBySyncReport(QString());
    if (reply.status != 207) {
        if (reply.status == 404)
            co_return protocolFailure(m_collection, QStringLiteral("the calendar no longer exists on the server"));
        // No sync-collection here: compare ETags from now on.
        m_state.syncCollectionUnsupported = true;
        m_state.syncToken.clear();
        co_return co_await listByEtags();
    }
    const auto parsed = DavXml::parseMultistatus(reply.body);
    if (!parsed)
        co_return protocolFailure(m_collection, QStringLiteral("the list of changes could not be read"));
    Listing listing;
    listing.complete = token.isEmpty();
    listing.syncToken = parsed->syncToken;
    for (const DavXml::Resource &resource : parsed->resources) {
        const QString key = hrefKey(resource.href);
        if (!isMember(key))
            continue;
        if (resource.status == 404)
            listing.removed.insert(key);
        else
            listing.etags.insert(key, resource.etag);
    }
    co_return listing;
}

// The multistatus answer of a Depth 1 request to the collection; `what` names the request in errors.
QCoro::Task<std::variant<DavXml::Multistatus, DavFailure>> CaldavCalendarSync::askCollection(QByteArray method, QByteArray body,
                                                                                         QString what)
{
    const DavResult answer = co_await send(std::move(method), m_collection, std::move(body), depthOne());
    if (const auto *failed = std::get_if<DavFailure>(&answer))
        co_return *failed;
    const DavReply &reply = std::get<DavReply>(answer);
    if (reply.status != 207)
        co_return unexpected(m_collection, what, reply.status);
    auto parsed = DavXml::parseMultistatus(reply.body);
    if (!parsed)
        co_return protocolFailure(m_collection, QStringLiteral("the answer to %1 could not be read").arg(what));
    co_return std::move(*parsed);
}

// Whether a decoded path names a member of the collection (and not the collection itself).
bool CaldavCalendarSync::isMember(const QString &key) const
{
    const QString self = m_collection.path(QUrl::FullyDecoded);
    return key != self && key.startsWith(self);
}

QCoro::Task<std::variant<CaldavCalendarSync::Listing, DavFailure>> CaldavCalendarSync::listByEtags()
{
    auto answer = co_await askCollection("PROPFIND", DavXml::etagQuery(), QStringLiteral("the listing"));
    if (const auto *failed = std::get_if<DavFailure>(&answer))
        co_return *failed;
    Listing listing;
    listing.complete = true;
    for (const DavXml::Resource &resource : std::get<DavXml::Multistatus>(answer).resources) {
        const QString key = hrefKey(resource.href);
        if (isMember(key) && !key.endsWith(u'/'))
            listing.etags.insert(key, resource.etag);
    }
    co_return listing;
}

QCoro::Task<std::variant<QHash<QString, CaldavCalendarSync::Fetched>, DavFailure>> CaldavCalendarSync::fetch(QStringList hrefs)
{
    QHash<QString, Fetched> fetched;
    for (qsizetype start = 0; start < hrefs.size(); start += kMultigetBatch) {
        QStringList encoded;
        for (const QString &key : hrefs.mid(start, kMultigetBatch))
            encoded.append(urlOf(key).path(QUrl::FullyEncoded));
        auto answer = co_await askCollection("REPORT", DavXml::multigetQuery(encoded),
                                             QStringLiteral("the download of changed events"));
        if (const auto *failed = std::get_if<DavFailure>(&answer))
            co_return *failed;
        for (const DavXml::Resource &resource : std::get<DavXml::Multistatus>(answer).resources) {
            // Only members of this collection: an answer naming anything else is ignored.
            if (resource.status == 200 && isMember(hrefKey(resource.href)) && !resource.calendarData.isEmpty()) {
                Fetched item;
                item.etag = resource.etag;
                item.data = resource.calendarData;
                fetched.insert(hrefKey(resource.href), item);
            }
        }
    }
    co_return fetched;
}

// Writes the server's version into the item's file and records it as matched.
void CaldavCalendarSync::acceptServerVersion(const QString &fileName, const QString &href, const Fetched &fetched)
{
    if (auto failed = CaldavFiles::write(filePath(fileName), fetched.data)) {
        m_writeError = failed;
        return;
    }
    m_state.items.insert(fileName, itemState(href, fetched.etag, fetched.data, stampOf(filePath(fileName))));
    ++m_report.downloaded;
}

// Keeps this computer's version of an item aside as a conflict for the user.
void CaldavCalendarSync::setAside(const QString &fileName, const QByteArray &local, CaldavConflict::Kind kind,
                                  const QString &href)
{
    QDir().mkpath(QDir(m_folderPath).filePath(CaldavFolderState::kConflictFolderName));
    if (auto failed = CaldavFiles::write(m_state.conflictPath(fileName), local)) {
        m_writeError = failed;
        return;
    }
    CaldavConflict conflict;
    conflict.kind = kind;
    conflict.href = href;
    conflict.summary = CaldavFiles::summaryOf(local);
    m_state.conflicts.insert(fileName, conflict);
    ++m_report.newConflicts;
}

// The server deleted the item: its file goes too, unless it changed here.
void CaldavCalendarSync::removedOnServer(const QString &fileName)
{
    const CaldavItemState entry = m_state.items.value(fileName);
    const auto local = CaldavFiles::read(filePath(fileName));
    if (local && CaldavFiles::contentHash(*local) != entry.hash) {
        setAside(fileName, *local, CaldavConflict::Kind::DeletedOnServer, entry.href);
        if (m_writeError)
            return;
    }
    if (local && !QFile::remove(filePath(fileName))) {
        m_writeError
                = QCoreApplication::translate("CaldavCalendarSync", "Could not remove %1.").arg(filePath(fileName));
        return;
    }
    m_state.items.remove(fileName);
    ++m_report.removedHere;
}

QCoro::Task<std::optional<DavFailure>> CaldavCalendarSync::applyServerChanges(Listing listing)
{
    const QHash<QString, QString> byHref = fileNamesByHref();
    QStringList wanted;
    for (auto it = listing.etags.cbegin(); it != listing.etags.cend(); ++it) {
        const QString fileName = byHref.value(it.key());
        if (fileName.isEmpty() || it.value().isEmpty() || m_state.items.value(fileName).etag != it.value())
            wanted.append(it.key());
    }
    if (listing.complete) {
        for (auto it = m_state.items.cbegin(); it != m_state.items.cend(); ++it) {
            // An upload not yet confirmed is not a server deletion.
            if (!it->etag.isEmpty() && !listing.etags.contains(it->href))
                listing.removed.insert(it->href);
        }
    }

    auto fetched = co_await fetch(wanted);
    if (auto *failed = std::get_if<DavFailure>(&fetched))
        co_return *failed;
    const QHash<QString, Fetched> &items = std::get<QHash<QString, Fetched>>(fetched);

    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        const QString &href = it.key();
        QString fileName = byHref.value(href);
        if (fileName.isEmpty()) {
            acceptServerVersion(fileNameFor(href), href, it.value());
        } else {
            const CaldavItemState entry = m_state.items.value(fileName);
            const auto local = CaldavFiles::read(filePath(fileName));
            const bool changedHere = local && CaldavFiles::contentHash(*local) != entry.hash;
            if (changedHere && !sameContent(*local, it->data))
                setAside(fileName, *local, CaldavConflict::Kind::ChangedOnBoth, href);
            if (!m_writeError)
                acceptServerVersion(fileName, href, it.value());
        }
        if (m_writeError)
            co_return localFailure(*m_writeError);
    }
    for (const QString &href : std::as_const(listing.removed)) {
        const QString fileName = byHref.value(href);
        if (fileName.isEmpty() || !m_state.items.contains(fileName) || m_state.items.value(fileName).etag.isEmpty())
            continue;
        removedOnServer(fileName);
        if (m_writeError)
            co_return localFailure(*m_writeError);
    }
    if (!listing.syncToken.isEmpty())
        m_state.syncToken = listing.syncToken;
    m_state.collectionTag = listing.collectionTag;
    co_return saveState();
}

// ---- uploading this computer's changes

QCoro::Task<std::optional<DavFailure>> CaldavCalendarSync::uploadLocalChanges()
{
    QSet<QString> present;
    const QStringList names = QDir(m_folderPath).entryList(QDir::Files);
    for (const QString &fileName : names) {
        if (!CaldavFiles::isItemFileName(fileName))
            continue;
        present.insert(fileName);
        // A file known to the server and showing the size and time it had when it last matched
        // is not read again.
        const QString path = filePath(fileName);
        const ItemStamp stamp = stampOf(path);
        const auto entry = m_state.items.constFind(fileName);
        const bool confirmed = entry != m_state.items.cend() && !entry->etag.isEmpty();
        if (confirmed && hasStamp(*entry, stamp))
            continue;
        const auto data = CaldavFiles::read(path);
        if (!data)
            continue;
        if (confirmed && entry->hash == CaldavFiles::contentHash(*data)) {
            CaldavItemState &unchanged = m_state.items[fileName]; // touched, or stamped too recently
            unchanged.size = stamp.size;
            unchanged.modified = stamp.modified;
            continue;
        }
        if (auto failed = co_await upload(fileName, *data, stamp.size, stamp.modified))
            co_return failed;
    }
    const QStringList known = m_state.items.keys();
    for (const QString &fileName : known) {
        if (present.contains(fileName))
            continue;
        if (auto failed = co_await removeOnServer(fileName))
            co_return failed;
    }
    co_return saveState();
}

// `size` and `modified` are the file's when `data` was read from it.
QCoro::Task<std::optional<DavFailure>> CaldavCalendarSync::upload(QString fileName, QByteArray data, qint64 size,
                                                                  qint64 modified)
{
    const bool isNew = !m_state.items.contains(fileName) || m_state.items.value(fileName).etag.isEmpty();
    CaldavItemState entry = m_state.items.value(fileName);
    if (entry.href.isEmpty())
        entry.href = hrefFor(fileName);
    if (isNew) {
        // Recorded before the upload: should its answer be lost, the next pass finds the item on
        // the server under this address and takes it for this one.
        entry.hash = CaldavFiles::contentHash(data);
        m_state.items.insert(fileName, entry);
        if (auto failed = saveState())
            co_return failed;
    }
    const Headers headers = isNew ? calendarHeaders("If-None-Match", "*") : calendarHeaders("If-Match", entry.etag.toUtf8());
    const DavResult answer = co_await send("PUT", urlOf(entry.href), data, headers);
    if (const auto *failed = std::get_if<DavFailure>(&answer))
        co_return *failed;
    const DavReply &reply = std::get<DavReply>(answer);
    if (reply.isSuccess()) {
        // Without an ETag in the answer the next listing shows a new one, and the file, unchanged
        // here, takes the server's version then.
        entry.etag = reply.etag.isEmpty() ? QStringLiteral("\"unknown\"") : QString::fromUtf8(reply.etag);
        entry.hash = CaldavFiles::contentHash(data);
        entry.size = size;
        entry.modified = modified;
        m_state.items.insert(fileName, entry);
        ++m_report.uploaded;
        co_return saveState();
    }
    if (reply.status == 412 || reply.status == 404)
        co_return co_await takeServerVersion(fileName, entry.href);
    if (reply.status == 403 || reply.status == 409 || reply.status == 415 || reply.status == 400) {
        qWarning("The server refused %s (%d); it stays on this computer only.", qUtf8Printable(filePath(fileName)),
                 reply.status);
        co_return std::nullopt;
    }
    co_return unexpected(urlOf(entry.href), QStringLiteral("an upload"), reply.status);
}

// The upload met another version on the server (or none): the server's version goes into the
// calendar and this computer's is kept aside, unless they are the same.
QCoro::Task<std::optional<DavFailure>> CaldavCalendarSync::takeServerVersion(QString fileName, QString href)
{
    const auto local = CaldavFiles::read(filePath(fileName));
    const DavResult answer = co_await send("GET", urlOf(href), QByteArray(), Headers());
    if (const auto *failed = std::get_if<DavFailure>(&answer))
        co_return *failed;
    const DavReply &reply = std::get<DavReply>(answer);
    if (reply.status == 404 || reply.status == 410) {
        if (local)
            setAside(fileName, *local, CaldavConflict::Kind::DeletedOnServer, href);
        if (!m_writeError && local && !QFile::remove(filePath(fileName)))
            m_writeError
                    = QCoreApplication::translate("CaldavCalendarSync", "Could not remove %1.").arg(filePath(fileName));
        if (m_writeError)
            co_return localFailure(*m_writeError);
        m_state.items.remove(fileName);
        co_return saveState();
    }
    if (!reply.isSuccess())
        co_return unexpected(urlOf(href), QStringLiteral("a download"), reply.status);
    Fetched server;
    server.etag = QString::fromUtf8(reply.etag);
    server.data = reply.body;
    if (local && !sameContent(*local, server.data))
        setAside(fileName, *local, CaldavConflict::Kind::ChangedOnBoth, href);
    if (!m_writeError)
        acceptServerVersion(fileName, href, server);
    if (m_writeError)
        co_return localFailure(*m_writeError);
    co_return saveState();
}

QCoro::Task<std::optional<DavFailure>> CaldavCalendarSync::removeOnServer(QString fileName)
{
    const CaldavItemState entry = m_state.items.value(fileName);
    if (entry.etag.isEmpty()) {
        // Never confirmed on the server: should it be there after all, the next listing brings
        // it back, so nothing is lost.
        m_state.items.remove(fileName);
        co_return saveState();
    }
    const DavResult answer = co_await send("DELETE", urlOf(entry.href), QByteArray(), ifMatch(entry.etag));
    if (const auto *failed = std::get_if<DavFailure>(&answer))
        co_return *failed;
    const DavReply &reply = std::get<DavReply>(answer);
    if (reply.isSuccess() || reply.status == 404 || reply.status == 410) {
        m_state.items.remove(fileName);
        ++m_report.removedThere;
        co_return saveState();
    }
    if (reply.status == 412)
        co_return co_await takeServerVersion(fileName, entry.href); // changed there: it comes back
    co_return unexpected(urlOf(entry.href), QStringLiteral("a deletion"), reply.status);
}
