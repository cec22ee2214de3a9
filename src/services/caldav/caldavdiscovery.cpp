#include "caldavdiscovery.h"

#include "davxml.h"

namespace {

using Header = std::pair<QByteArray, QByteArray>;

QList<Header> depth(const char *value)
{
    return {{QByteArray("Depth"), QByteArray(value)}};
}

DavFailure protocolFailure(const QUrl &url, const QString &what)
{
    return DavFailure{DavFailure::Kind::Protocol,
                      QStringLiteral("%1 does not look like a CalDAV server: %2.").arg(url.host(), what), {}};
}

// The first href the property names, resolved against the answer's address.
std::optional<QUrl> hrefProperty(const DavReply &reply, QString DavXml::Resource::*property)
{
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
    return DavFailure{DavFailure::Kind::Protocol, QStringLiteral("The server address is not valid."), {}};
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
        info.displayName = resource.displayName.isEmpty() ? info.url.path().section(u'/', -2, -2) : resource.displayName;
        info.colour = resource.colour;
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
