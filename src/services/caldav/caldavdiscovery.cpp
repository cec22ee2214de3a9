/*
 * Finds a user's calendars on a CalDAV server, and the servers that DNS names for a typed domain.
 * discoverCalendars tries candidate addresses in turn until a PROPFIND names the current user's
 * principal. It then asks that principal for its calendar home, and listCalendars lists that home
 * at Depth 1. The DNS half turns the SRV and TXT answers for _caldavs and _caldav into ordered
 * server candidates, then adds the typed address. No state is shared: each function works only
 * from its arguments and the connection it is given.
 */
#include "caldavdiscovery.h"

#include "davxml.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <algorithm>

namespace {

using Header = std::pair<QByteArray, QByteArray>;

QList<Header> depth(const char *value)
{
    return {{QByteArray("Depth"), QByteArray(value)}};
}

// The message names only the host, not the full address that failed.
DavFailure protocolFailure(const QUrl &url, const QString &what)
{
    return DavFailure{DavFailure::Kind::Protocol,
                       QCoreApplication::translate("CaldavDiscovery", "%1 does not look like a CalDAV server: %2.")
                               .arg(url.host(), what),
                       {}};
}

// The first href the property names, resolved against the answer's address.
std::optional<QUrl> hrefProperty(const DavReply &reply, QString DavXml::Resource::*property)
{
    // Any status but 207 means this address names nothing, so the caller can move on to its next
    // candidate.
    if (reply.status != 207)
        return std::nullopt;
    const auto parsed = DavXml::parseMultistatus(reply.body);
    if (!parsed)
        return std::nullopt;
    for (const DavXml::Resource &resource : parsed->resources) {
        const QString &href = resource.*property;
        if (!href.isEmpty())
            return reply.url.resolved(QUrl(href));
    }
    return std::nullopt;
}

DavFailure invalidAddress()
{
    return DavFailure{DavFailure::Kind::Protocol, QCoreApplication::translate("CaldavDiscovery", "The server address is not valid."), {}};
}

QList<QUrl> principalCandidates(const QUrl &server)
{
    QList<QUrl> candidates;
    if (server.path() != u"/")
        candidates.append(server);
    QUrl wellKnown = server;
    wellKnown.setPath(QStringLiteral("/.well-known/caldav"));
    candidates.append(wellKnown);
    QUrl root = server;
    root.setPath(QStringLiteral("/"));
    candidates.append(root);
    return candidates;
}

// A trailing slash makes relative hrefs resolve inside the collection: "/cal" becomes "/cal/".
QUrl asCollection(QUrl url)
{
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

}

QCoro::Task<std::variant<QList<CaldavCalendarInfo>, DavFailure>> listCalendars(DavConnection &connection, QUrl home)
{
    const DavResult listed = co_await connection.send("PROPFIND", home, DavXml::calendarListQuery(), depth("1"));
    if (const auto *failed = std::get_if<DavFailure>(&listed))
        co_return *failed;
    const DavReply &reply = std::get<DavReply>(listed);
    // parsed is also empty when the status is not 207, so one message, carrying the status, covers
    // both cases.
    const auto parsed = reply.status == 207 ? DavXml::parseMultistatus(reply.body) : std::nullopt;
    if (!parsed)
        co_return protocolFailure(home, QStringLiteral("its calendar home could not be listed (%1)").arg(reply.status));
    QList<CaldavCalendarInfo> calendars;
    for (const DavXml::Resource &resource : parsed->resources) {
        if (!resource.isCalendar || !resource.holdsEvents)
            continue;
        CaldavCalendarInfo info;
        info.url = asCollection(reply.url.resolved(QUrl(resource.href)));
        if (info.url.host() != home.host())
            continue; // a calendar on another host would need the password sent there
        // With no display name, the collection's last segment is used: "/cals/work/" gives "work".
        info.displayName = resource.displayName.isEmpty() ? info.url.path().section(u'/', -2, -2) : resource.displayName;
        info.colour = resource.colour;
        // A calendar counts as read-only only when the server says it cannot be written; an
        // unknown answer counts as writable.
        info.isReadOnly = resource.canWrite.has_value() && !*resource.canWrite;
        calendars.append(info);
    }
    co_return calendars;
}

QCoro::Task<CaldavDiscoveryResult> discoverCalendars(DavConnection &connection)
{
    const QUrl server = connection.server();
    if (!server.isValid())
        co_return invalidAddress();

    std::optional<QUrl> principal;
    for (const QUrl &candidate : principalCandidates(server)) {
        // A transport failure ends discovery at once. A reply that names no principal only moves
        // on to the next candidate.
        const DavResult answer = co_await connection.send("PROPFIND", candidate, DavXml::principalQuery(), depth("0"));
        if (const auto *failed = std::get_if<DavFailure>(&answer))
            co_return *failed;
        principal = hrefProperty(std::get<DavReply>(answer), &DavXml::Resource::currentUserPrincipal);
        if (principal)
            break;
    }
    if (!principal)
        co_return protocolFailure(server, QStringLiteral("it names no current user"));

    const DavResult homeAnswer = co_await connection.send("PROPFIND", *principal, DavXml::homeSetQuery(), depth("0"));
    if (const auto *failed = std::get_if<DavFailure>(&homeAnswer))
        co_return *failed;
    const auto home = hrefProperty(std::get<DavReply>(homeAnswer), &DavXml::Resource::calendarHomeSet);
    if (!home)
        co_return protocolFailure(server, QStringLiteral("it names no calendar home"));

    auto calendars = co_await listCalendars(connection, asCollection(*home));
    if (const auto *failed = std::get_if<DavFailure>(&calendars))
        co_return *failed;
    CaldavDiscovery discovery;
    discovery.principal = *principal;
    discovery.home = asCollection(*home);
    discovery.calendars = std::get<QList<CaldavCalendarInfo>>(std::move(calendars));
    co_return discovery;
}

// ---- servers named in DNS

namespace {

// DNS names may carry the root's final dot, as in "example.com.", which is dropped so that names
// compare equal.
QString withoutFinalDot(QString name)
{
    if (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

// The context path of a TXT record's "path=" string; the root when there is none or it is not
// an absolute path.
QString contextPath(const QList<QByteArray> &texts)
{
    // The first usable "path=" text wins. "path=/dav/" gives "/dav/", while "path=dav" or a path
    // starting with "//" falls through to the root.
    for (const QByteArray &text : texts) {
        if (!text.startsWith("path="))
            continue;
        const QString path = QString::fromUtf8(text.mid(5)).trimmed();
        if (path.startsWith(u'/') && !path.startsWith(QStringLiteral("//")))
            return path;
    }
    return QStringLiteral("/");
}

QList<ServiceRecord> byPreference(QList<ServiceRecord> records)
{
    // Lower priority comes first, and within one priority the higher weight comes first. The
    // stable sort keeps DNS order for exact ties, so (10,5),(0,1),(10,50) becomes
    // (0,1),(10,50),(10,5).
    std::stable_sort(records.begin(), records.end(), [](const ServiceRecord &a, const ServiceRecord &b) {
        return a.priority != b.priority ? a.priority < b.priority : a.weight > b.weight;
    });
    return records;
}

void appendTargets(QList<CaldavServerCandidate> &candidates, const QString &domain, const ServiceAnswer &answer,
                   const QString &scheme)
{
    const QString path = contextPath(answer.texts);
    for (const ServiceRecord &record : byPreference(answer.records)) {
        const QString host = withoutFinalDot(record.target);
        // A target of "." becomes empty after withoutFinalDot, and together with port 0 it marks
        // the service as not offered.
        if (host.isEmpty() || record.port == 0)
            continue; // "." : not offered
        QUrl url;
        url.setScheme(scheme);
        url.setHost(host);
        if (!url.isValid() || url.host().isEmpty())
            continue;
        // The scheme's default port is left out, so 443 for https gives the same URL as a typed
        // address, while 8443 is kept.
        if (record.port != (scheme == u"https" ? 443 : 80))
            url.setPort(record.port);
        url.setPath(path);
        if (scheme == u"http" && !DavConnection::isLoopback(url))
            continue; // plain HTTP only on this computer, as for typed addresses
        // The flag is set when the target host lies outside the queried domain. Duplicates from
        // both record sets are added only once.
        const CaldavServerCandidate candidate{url, !isInDomain(url.host(), domain)};
        if (!candidates.contains(candidate))
            candidates.append(candidate);
    }
}

// Kept out of the coroutine: GCC 12 miscompiles braced initialisers inside one.
void appendTypedServer(QList<CaldavServerCandidate> &candidates, const QString &typed)
{
    const CaldavServerCandidate typedServer{DavConnection::serverUrl(typed), false};
    if (typedServer.server.isValid() && !candidates.contains(typedServer))
        candidates.append(typedServer);
}

}

std::optional<QString> caldavServiceDomain(const QString &typed)
{
    // Anything with a scheme, port, path, user or space is not a bare domain, so no DNS lookup is
    // made for it.
    const QString text = typed.trimmed();
    if (text.isEmpty() || text.contains(u':') || text.contains(u'/') || text.contains(u'@') || text.contains(u' '))
        return std::nullopt;
    const QString domain = withoutFinalDot(text).toLower();
    // Literal IP addresses are refused as well, since service records are looked up only under
    // names.
    if (!QHostAddress(domain).isNull())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // StrictMode rejects invalid host names, and the host QUrl returns is its normalised form.
    url.setHost(domain, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.host();
}

bool isInDomain(const QString &host, const QString &domain)
{
    const QString name = withoutFinalDot(host).toLower();
    const QString zone = withoutFinalDot(domain).toLower();
    // The dot before the zone keeps "notexample.com" out of "example.com". An empty zone never
    // matches.
    return !zone.isEmpty() && (name == zone || name.endsWith(QStringLiteral(".") + zone));
}

QList<CaldavServerCandidate> caldavServiceCandidates(const QString &domain, const ServiceAnswer &secure,
                                                     const ServiceAnswer &plain)
{
    QList<CaldavServerCandidate> candidates;
    // Secure targets are listed before plain ones, so https servers are tried first.
    appendTargets(candidates, domain, secure, QStringLiteral("https"));
    appendTargets(candidates, domain, plain, QStringLiteral("http"));
    return candidates;
}

QCoro::Task<QList<CaldavServerCandidate>> caldavServerCandidates(ServiceLookup &lookup, QString typed)
{
    QList<CaldavServerCandidate> candidates;
    if (const std::optional<QString> domain = caldavServiceDomain(typed)) {
        // Both names asked at once: a resolver that does not answer costs one timeout, not two.
        auto secureLookup = lookup.lookUp(QStringLiteral("_caldavs._tcp.") + *domain);
        auto plainLookup = lookup.lookUp(QStringLiteral("_caldav._tcp.") + *domain);
        const ServiceAnswer secure = co_await secureLookup;
        const ServiceAnswer plain = co_await plainLookup;
        candidates = caldavServiceCandidates(*domain, secure, plain);
    }
    // The typed address goes last, and is also added when DNS gave nothing or the text was not a
    // domain. It is skipped when invalid or already listed.
    appendTypedServer(candidates, typed);
    co_return candidates;
}
