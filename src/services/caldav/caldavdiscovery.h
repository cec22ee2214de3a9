#pragma once

#include "davconnection.h"

#include <QList>
#include <QString>
#include <QUrl>

// One calendar an account offers: only collections that hold events are listed.
struct CaldavCalendarInfo
{
    QUrl url; // the collection, ending in "/"
    QString displayName;
    QString colour; // "#RRGGBB" or empty
    bool isReadOnly = false;
    bool operator==(const CaldavCalendarInfo &) const = default;
};

struct CaldavDiscovery
{
    QUrl principal;
    QUrl home;
    QList<CaldavCalendarInfo> calendars;
};

using CaldavDiscoveryResult = std::variant<CaldavDiscovery, DavFailure>;

// Finds the user's calendars from the server address the connection was made with: the address
// itself when it names a path, then the well-known CalDAV address, then the root; from the first
// that names the current user's principal, its calendar home, and the calendars in it.
QCoro::Task<CaldavDiscoveryResult> discoverCalendars(DavConnection &connection);

// The calendars in a known home, for a later look at what the account offers.
QCoro::Task<std::variant<QList<CaldavCalendarInfo>, DavFailure>> listCalendars(DavConnection &connection, QUrl home);
