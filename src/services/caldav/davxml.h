#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The WebDAV and CalDAV XML that synchronisation needs: request bodies, and the parts of a
// multistatus answer it reads. Properties the server reports as missing (a propstat whose status
// is not 2xx) are ignored.
namespace DavXml {

struct Resource
{
    QString href;               // as the server wrote it (an absolute path, percent-encoded)
    int status = 200;           // the response's own status; 404 marks a member gone from a sync report
    QString etag;
    QString collectionTag;      // CalendarServer's getctag: changes with any member of a collection
    QByteArray calendarData;
    QString displayName;
    QString colour;             // "#RRGGBB" as the server gives it, alpha dropped
    bool isCalendar = false;
    bool holdsEvents = true;    // false when the component set leaves out VEVENT
    std::optional<bool> canWrite; // from current-user-privilege-set, when reported
    bool offersSyncCollection = false;
    QString currentUserPrincipal;
    QString calendarHomeSet;
};

struct Multistatus
{
    QList<Resource> resources;
    QString syncToken; // of a sync-collection report
};

// Nothing when the text is not a well-formed multistatus document.
std::optional<Multistatus> parseMultistatus(const QByteArray &xml);

QByteArray principalQuery();     // PROPFIND: current-user-principal
QByteArray homeSetQuery();       // PROPFIND: calendar-home-set
QByteArray calendarListQuery();  // PROPFIND Depth 1 of a home: what a calendar is called and allows
QByteArray etagQuery();          // PROPFIND Depth 1 of a calendar: its members' ETags
QByteArray collectionTagQuery(); // PROPFIND Depth 0 of a calendar: its getctag
QByteArray syncCollectionQuery(const QString &syncToken);
QByteArray multigetQuery(const QStringList &hrefs);

}
