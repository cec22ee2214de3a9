#pragma once

#include "caldavfolderstate.h"
#include "davconnection.h"
#include "davxml.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

// What one pass over one calendar did.
struct CaldavPassReport
{
    std::optional<DavFailure> failure; // the pass stopped here; what it finished is kept
    int requests = 0;
    int downloaded = 0;
    int uploaded = 0;
    int removedHere = 0;
    int removedThere = 0;
    int newConflicts = 0;
};

// One two-way pass between a server collection and its calendar folder (one .ics file per item).
//
// The server's changes come from a sync-collection report where the server offers one (only the
// changes since the last token), else from the members' ETags; changed items are fetched with
// calendar-multiget. Then the folder's changes go up: changed files with If-Match on the last
// ETag, new files with If-None-Match: * under their own file name (so that repeating an upload
// whose answer was lost addresses the same item), removed files with DELETE If-Match.
//
// When both sides changed an item, or this computer changed one the server deleted, the server's
// version stays in the folder and this computer's goes aside as a conflict for the user to settle;
// nothing is uploaded for it until then, so a conflict is never retried for ever. Every step is
// recorded as it completes, so a pass that stops half-way leaves files and state consistent.
class CaldavCalendarSync
{
public:
    CaldavCalendarSync(DavConnection &connection, QUrl collection, QString folderPath, bool readOnly = false);

    QCoro::Task<CaldavPassReport> run();

private:
    struct Listing
    {
        QHash<QString, QString> etags; // href -> ETag of members changed (or, when complete, all members)
        QSet<QString> removed;
        bool complete = false;
        QString syncToken;
        QString collectionTag; // asked before the listing; kept once its changes are taken
    };
    struct Fetched
    {
        QString etag;
        QByteArray data;
    };

    QCoro::Task<DavResult> send(QByteArray method, QUrl url, QByteArray body, QList<std::pair<QByteArray, QByteArray>> headers);
    QCoro::Task<std::variant<DavXml::Multistatus, DavFailure>> askCollection(QByteArray method, QByteArray body, QString what);
    bool isMember(const QString &hrefKey) const;
    QCoro::Task<std::variant<QString, DavFailure>> askCollectionTag();
    QCoro::Task<std::variant<Listing, DavFailure>> listChanges();
    QCoro::Task<std::variant<Listing, DavFailure>> listBySyncReport(QString token);
    QCoro::Task<std::variant<Listing, DavFailure>> listByEtags();
    QCoro::Task<std::variant<QHash<QString, Fetched>, DavFailure>> fetch(QStringList hrefs);
    QCoro::Task<std::optional<DavFailure>> applyServerChanges(Listing listing);
    QCoro::Task<std::optional<DavFailure>> uploadLocalChanges();
    QCoro::Task<std::optional<DavFailure>> upload(QString fileName, QByteArray data, qint64 size, qint64 modified);
    QCoro::Task<std::optional<DavFailure>> removeOnServer(QString fileName);
    QCoro::Task<std::optional<DavFailure>> takeServerVersion(QString fileName, QString href);

    void acceptServerVersion(const QString &fileName, const QString &href, const Fetched &fetched);
    void setAside(const QString &fileName, const QByteArray &local, CaldavConflict::Kind kind, const QString &href);
    void removedOnServer(const QString &fileName);
    std::optional<DavFailure> saveState();

    QString hrefKey(const QString &href) const;
    QUrl urlOf(const QString &hrefKey) const;
    QString hrefFor(const QString &fileName) const;
    QString fileNameFor(const QString &href) const;
    QString filePath(const QString &fileName) const;
    QHash<QString, QString> fileNamesByHref() const;

    DavConnection &m_connection;
    QUrl m_collection;
    QString m_folderPath;
    bool m_readOnly;
    CaldavFolderState m_state;
    CaldavFolderState m_savedState; // as last read or written
    CaldavPassReport m_report;
    std::optional<QString> m_writeError;
};
