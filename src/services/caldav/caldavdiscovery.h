#pragma once

#include "davconnection.h"
#include "servicelookup.h"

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

// A server to sign in to: one the user's domain names in DNS, or the address the user typed.
struct CaldavServerCandidate
{
    QUrl server;
    // Another host than the one typed (and not inside its domain): the user agrees before the
    // password goes there.
    bool needsConsent = false;
    bool operator==(const CaldavServerCandidate &) const = default;
};

// The domain to look up in DNS when the user typed a bare host name ("example.org"): not an
// address with a scheme, port or path, nor an IP address.
std::optional<QString> caldavServiceDomain(const QString &typed);

// Whether `host` is the domain or a name inside it ("dav.example.org" in "example.org").
bool isInDomain(const QString &host, const QString &domain);

// The servers the SRV records of _caldavs._tcp.<domain> name (HTTPS), then those of
// _caldav._tcp.<domain> that are this computer's own addresses (plain HTTP), each by priority
// and then the larger weight first, at the path of the name's TXT record ("path=/dav/") or the
// root. A target of "." says the service is not offered there.
QList<CaldavServerCandidate> caldavServiceCandidates(const QString &domain, const ServiceAnswer &secure,
                                                     const ServiceAnswer &plain);

// The servers to try for what the user typed, in order: those DNS names for a bare domain, then
// the typed address itself. A lookup that fails or finds nothing leaves the typed address alone.
QCoro::Task<QList<CaldavServerCandidate>> caldavServerCandidates(ServiceLookup &lookup, QString typed);
