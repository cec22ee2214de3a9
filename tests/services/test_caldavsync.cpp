/*
 * Tests CalDAV synchronisation against real Radicale and Xandikos servers, which are started once
 * for the whole test case. It also uses small loopback servers with canned answers, a
 * fault-injecting proxy and a fake DNS lookup. Tests that run per server take their rows from
 * servers_data and skip a row whose server program is not installed. Each test makes a fresh
 * calendar collection, connects through a DavConnection with a five-second timeout, and runs sync
 * passes into a temporary folder. It then checks the files on disk, the server's members, the
 * saved folder state and each pass report's counts of requests, downloads and uploads. The
 * account-store tests cover sign-in through SRV and TXT records, consent for other hosts, conflict
 * settling and account removal.
 */
#include "caldavaccountstore.h"
#include "caldavcalendarsync.h"
#include "caldavdiscovery.h"
#include "caldavfolderstate.h"
#include "davconnection.h"
#include "vdircalendardatabase.h"

#include "awaittask.h"
#include "caldavtestserver.h"
#include "faultproxy.h"
#include "fakeservicelookup.h"
#include "memorysecretstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Kind = CaldavTestServer::Kind;

// Builds a one-event calendar fixed at 10 March 2025, 14:00 to 15:00 UTC. uid and summary are
// pasted in unescaped. extra goes in raw just before END:VEVENT, so it must end with its own CRLF.
QByteArray icsEvent(const QByteArray &uid, const QByteArray &summary, const QByteArray &extra = {})
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Other Device//EN\r\nBEGIN:VEVENT\r\nUID:" + uid
            + "\r\nDTSTAMP:20250101T000000Z\r\nDTSTART:20250310T140000Z\r\nDTEND:20250310T150000Z\r\nSUMMARY:" + summary
            + "\r\n" + extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A weekly series of four with its second occurrence moved and renamed.
const QByteArray kSeries = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Other Device//EN\r\n"
                           "BEGIN:VEVENT\r\nUID:series-1\r\nDTSTAMP:20250101T000000Z\r\nDTSTART:20250303T090000Z\r\n"
                           "DTEND:20250303T100000Z\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Stand-up\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:series-1\r\nDTSTAMP:20250101T000000Z\r\nRECURRENCE-ID:20250310T090000Z\r\n"
                           "DTSTART:20250311T090000Z\r\nDTEND:20250311T100000Z\r\nSUMMARY:Stand-up moved\r\nEND:VEVENT\r\n"
                           "END:VCALENDAR\r\n";

// A file that cannot be opened reads as an empty array, so a missing file makes the callers'
// contains() checks fail rather than abort.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates an existing file, so this replaces the whole content. QVERIFY here returns
// only from this helper: the failure is recorded, but the calling test carries on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Gives the failure message of a DavFailure-holding variant as UTF-8 for QVERIFY2. When the result
// holds success, it gives an empty array.
template <typename T>
QByteArray failureText(const T &result)
{
    const auto *failure = std::get_if<DavFailure>(&result);
    return failure ? failure->message.toUtf8() : QByteArray();
}

// The same for a pass report, whose failure is optional.
QByteArray failureText(const CaldavPassReport &report)
{
    return report.failure ? report.failure->message.toUtf8() : QByteArray();
}

// A loopback HTTP server that answers every request with one fixed answer and keeps the
// requests' headers.
class CannedServer
{
public:
    // Listening on port 0 lets the system choose a free port, which port() reads back. Each
    // readyRead is stored as one entry in m_requests, is answered with the whole canned answer,
    // and closes the connection. With one read per request, a test can count requests by counting
    // entries.
    explicit CannedServer(QByteArray answer) : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        // Using m_server as the context object ties the connection's lifetime to the server, so
        // the lambda cannot run after the server is destroyed.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_requests.append(socket->readAll());
                socket->write(m_answer);
                socket->disconnectFromHost();
            });
            // Each accepted socket deletes itself once the peer has gone, so sockets do not pile
            // up across requests.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    const QList<QByteArray> &requests() const { return m_requests; }

private:
    QTcpServer m_server;
    QByteArray m_answer;
    QList<QByteArray> m_requests;
};

// SRV records written "target:port:priority:weight", separated by spaces.
ServiceAnswer serviceAnswer(const QString &records, const QList<QByteArray> &texts = {})
{
    // Example: "dav.example.org.:443:10:0" becomes target "dav.example.org.", port 443, priority
    // 10, weight 0. A missing or non-numeric part gives 0 through value() and toUShort(), and an
    // empty records string gives no records.
    ServiceAnswer answer;
    for (const QString &record : records.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = record.split(u':');
        answer.records.append(ServiceRecord{parts.value(0), parts.value(1).toUShort(), parts.value(2).toUShort(),
                                            parts.value(3).toUShort()});
    }
    answer.texts = texts;
    return answer;
}

// Candidates written as their addresses, with "?" before those the user is asked about.
QStringList candidateTexts(const QList<CaldavServerCandidate> &candidates)
{
    QStringList texts;
    for (const CaldavServerCandidate &candidate : candidates)
        texts.append((candidate.needsConsent ? u"?"_qs : QString()) + candidate.server.toString());
    return texts;
}

// Only .ics files are listed, sorted by name. This lets tests compare against fixed lists
// regardless of directory order, and keeps other files in the folder out of the comparison.
QStringList itemFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
}

}

// Needed so Kind can be a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(CaldavTestServer::Kind)

class TestCaldavSync : public QObject
{
    Q_OBJECT

private:
    // One server of each kind for the whole test, and a fresh calendar on it for each test.
    CaldavTestServer m_radicale;
    // Started only when its program is found; see initTestCase.
    CaldavTestServer m_xandikos;
    // These flags stay false when the program is absent, and the per-row tests then skip.
    bool m_hasRadicale = false;
    bool m_hasXandikos = false;
    QNetworkAccessManager m_network;
    // Counter behind the collection names cal1, cal2 and so on, so that each test gets an empty
    // calendar on the long-running servers.
    int m_calendars = 0;

    // Any kind other than Radicale maps to the Xandikos server.
    CaldavTestServer *server(Kind kind)
    {
        return kind == Kind::Radicale ? &m_radicale : &m_xandikos;
    }

    // The server of this row, or a skip when its program is not installed.
    CaldavTestServer *serverOfRow()
    {
        // Only tests whose _data slot adds the "kind" column, through servers_data, may call this.
        QFETCH(Kind, kind);
        if (kind == Kind::Radicale && !m_hasRadicale)
            return nullptr;
        if (kind == Kind::Xandikos && !m_hasXandikos)
            return nullptr;
        return server(kind);
    }

    // A non-zero port replaces the server's own port, which routes the traffic through a
    // FaultProxy. The five-second timeout limits how long a pass waits when the proxy withholds an
    // answer.
    std::unique_ptr<DavConnection> connect(CaldavTestServer &server, int port = 0)
    {
        QUrl url = server.url(QStringLiteral("/"));
        if (port)
            url.setPort(port);
        auto connection = std::make_unique<DavConnection>(m_network, url, QString::fromLatin1(CaldavTestServer::kUser),
                                                          QString::fromLatin1(CaldavTestServer::kPassword));
        connection->setTimeout(std::chrono::seconds(5));
        return connection;
    }

    // Only the path comes from collection. The scheme, host and port, including a proxy port, come
    // from the connection. Each pass builds a new CaldavCalendarSync on the same connection and
    // folder.
    CaldavPassReport pass(DavConnection &connection, const QString &collection, const QString &folder)
    {
        QUrl url = connection.server();
        url.setPath(collection);
        CaldavCalendarSync sync(connection, url, folder);
        return awaitTask(sync.run());
    }

    // The colour is given with an alpha byte. discoveryFromBareHost expects Radicale to report
    // "#FF8800" without it. An empty result means creation failed.
    QString newCalendar(CaldavTestServer &server)
    {
        return server.makeCalendar(QStringLiteral("cal%1").arg(++m_calendars), QStringLiteral("Work"),
                                   QStringLiteral("#FF8800FF"));
    }

private slots:
    // An empty program path means not installed. A program that is found but fails to start fails
    // the whole test case, since QVERIFY returns before the flag is set.
    void initTestCase()
    {
        if (!CaldavTestServer::program(Kind::Radicale).isEmpty()) {
            QVERIFY(m_radicale.start(Kind::Radicale));
            m_hasRadicale = true;
        }
        if (!CaldavTestServer::program(Kind::Xandikos).isEmpty()) {
            QVERIFY(m_xandikos.start(Kind::Xandikos));
            m_hasXandikos = true;
        }
    }

    void cleanupTestCase()
    {
        // Both are stopped whether or not they were started.
        m_radicale.stop();
        m_xandikos.stop();
    }

    // The shared row table for every per-server test: one row per server kind.
    void servers_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("radicale") << Kind::Radicale;
        QTest::newRow("xandikos") << Kind::Xandikos;
    }

    void discoveryFromBareHost_data() { servers_data(); }
    // Creates an event calendar and a calendar limited to VTODO. Discovery from host and port
    // alone must find the first with its name and write access. For Radicale, it must also report
    // the colour and leave out the tasks-only calendar.
    void discoveryFromBareHost()
    {
        CaldavTestServer *server = serverOfRow();
        if (!server)
            QSKIP("The server program is not installed.");
        const QString events = newCalendar(*server);
        // The tasks name reuses the counter without raising it. For example, after cal3 this makes
        // tasks3.
        const QString tasks = server->makeCalendar(QStringLiteral("tasks%1").arg(m_calendars), QStringLiteral("Tasks"),
                                                   QStringLiteral("#00FF00"), "<C:comp name=\"VTODO\"/>");
        QVERIFY(!events.isEmpty() && !tasks.isEmpty());

        const QUrl typed = DavConnection::serverUrl(server->hostAndPort());
        QCOMPARE(typed.scheme(), u"http"_qs); // loopback: plain HTTP allowed
        DavConnection connection(m_network, typed, QString::fromLatin1(CaldavTestServer::kUser),
                                 QString::fromLatin1(CaldavTestServer::kPassword));
        const CaldavDiscoveryResult result = awaitTask(discoverCalendars(connection));
        QVERIFY2(std::holds_alternative<CaldavDiscovery>(result), failureText(result).constData());
        const auto &calendars = std::get<CaldavDiscovery>(result).calendars;
        // Calendars are matched by path only, because the discovered URL's host form need not
        // match the typed one.
        const auto found = std::find_if(calendars.cbegin(), calendars.cend(),
                                        [&](const CaldavCalendarInfo &c) { return c.url.path() == events; });
        QVERIFY(found != calendars.cend());
        QCOMPARE(found->displayName, u"Work"_qs);
        QVERIFY(!found->isReadOnly);
        if (server != &m_radicale)
            return; // Xandikos keeps neither the colour nor the component set given at creation
        QCOMPARE(found->colour, u"#FF8800"_qs);
        QVERIFY(std::none_of(calendars.cbegin(), calendars.cend(), [&](const CaldavCalendarInfo &c) { return c.url.path() == tasks; }));
    }

    // Checks three refusals: plain HTTP to a remote host, credentials on a cross-host redirect,
    // and a wrong password.
    void refusals()
    {
        // A non-loopback plain HTTP address is refused before anything is sent.
        DavConnection insecure(m_network, QUrl(QStringLiteral("http://calendar.example.org/")), u"a"_qs, u"b"_qs);
        const DavResult refused = awaitTask(insecure.send("PROPFIND", insecure.server()));
        QVERIFY(std::holds_alternative<DavFailure>(refused));
        QCOMPARE(std::get<DavFailure>(refused).kind, DavFailure::Kind::Insecure);
        QCOMPARE(DavConnection::serverUrl(u"cloud.example.org"_qs), QUrl(u"https://cloud.example.org/"_qs));

        // A redirect to another host is followed without the password.
        CannedServer elsewhere("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        // The redirect names "localhost" while the connection was made to 127.0.0.1. The target
        // therefore counts as another host even though it is the same machine, and that is what
        // drops the Authorization header.
        CannedServer redirecting("HTTP/1.1 307 Temporary Redirect\r\nLocation: http://localhost:"
                                 + QByteArray::number(elsewhere.port()) + "/dav/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        DavConnection redirected(m_network, QUrl(u"http://127.0.0.1:%1/"_qs.arg(redirecting.port())), u"alice"_qs, u"secret"_qs);
        const DavResult followed = awaitTask(redirected.send("PROPFIND", redirected.server()));
        QVERIFY(std::holds_alternative<DavReply>(followed));
        // A 404 from the redirect target comes back as a reply with its status, not as a
        // DavFailure.
        QCOMPARE(std::get<DavReply>(followed).status, 404);
        // Exactly one request reaches each server: the redirect is followed once, and the 404 is
        // not retried.
        QCOMPARE(redirecting.requests().size(), 1);
        QVERIFY(redirecting.requests().first().contains("Authorization: Basic"));
        QCOMPARE(elsewhere.requests().size(), 1);
        QVERIFY(elsewhere.requests().first().startsWith("PROPFIND /dav/"));
        QVERIFY(!elsewhere.requests().first().contains("Authorization"));

        // The checks above have already run when this skip is reached. Only the wrong-password
        // part needs Radicale.
        if (!m_hasRadicale)
            QSKIP("radicale is not installed.");
        DavConnection wrong(m_network, m_radicale.url(u"/"_qs), u"alice"_qs, u"not the password"_qs);
        const CaldavDiscoveryResult result = awaitTask(discoverCalendars(wrong));
        QVERIFY(std::holds_alternative<DavFailure>(result));
        QCOMPARE(std::get<DavFailure>(result).kind, DavFailure::Kind::Authentication);
        QCOMPARE(std::get<DavFailure>(result).message, u"The server did not accept the user name or password."_qs);
    }

    // secure holds the _caldavs SRV records and plain the _caldav ones, both in the serviceAnswer
    // format. texts holds the TXT strings that go with the secure records. expected lists the
    // candidates in order, with "?" for those that need consent.
    void serviceCandidates_data()
    {
        QTest::addColumn<QString>("secure");
        QTest::addColumn<QList<QByteArray>>("texts");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QStringList>("expected");
        using Texts = QList<QByteArray>;
        // The trailing dot of the target is dropped, and the TXT path is appended. The default
        // port 443 is left out of the URL.
        QTest::newRow("in the domain, at the TXT path")
                << u"dav.example.org.:443:10:0"_qs << Texts{"txtvers=1", "path=/caldav/"} << QString()
                << QStringList{u"https://dav.example.org/caldav/"_qs};
        // The host matches the domain regardless of case, and a non-default port is kept in the
        // URL.
        QTest::newRow("the domain itself on another port")
                << u"Example.org:8443:0:0"_qs << Texts{} << QString() << QStringList{u"https://example.org:8443/"_qs};
        // Containing the text "example.org" is not enough. evilexample.org and
        // example.org.evil.net both lie outside the domain, so each needs consent.
        QTest::newRow("other hosts are asked about")
                << u"calendars.host.net:443:0:0 evilexample.org:443:1:0 example.org.evil.net:443:2:0"_qs << Texts{}
                << QString()
                << QStringList{u"?https://calendars.host.net/"_qs, u"?https://evilexample.org/"_qs,
                               u"?https://example.org.evil.net/"_qs};
        // The lower priority comes first. Within priority 10, weight 60 (c) comes before weight 5
        // (a), and b at priority 20 comes last.
        QTest::newRow("priority, then the larger weight")
                << u"b.example.org:443:20:0 a.example.org:443:10:5 c.example.org:443:10:60"_qs << Texts{} << QString()
                << QStringList{u"https://c.example.org/"_qs, u"https://a.example.org/"_qs, u"https://b.example.org/"_qs};
        // A target of "." with port 0 means the service is not offered, and it yields no
        // candidates at all.
        QTest::newRow("not offered") << u".:0:0:0"_qs << Texts{} << QString() << QStringList{};
        // The TXT path "caldav" lacks a leading slash, so it is ignored and the root is used.
        QTest::newRow("a path that is not absolute is ignored")
                << u"dav.example.org:443:0:0"_qs << Texts{"path=caldav"} << QString()
                << QStringList{u"https://dav.example.org/"_qs};
        // Plain HTTP to dav.example.org:80 is dropped, while localhost is kept. The localhost
        // candidate comes after every HTTPS one and is marked for consent.
        QTest::newRow("plain HTTP only for this computer, after HTTPS")
                << u"dav.example.org:443:0:0"_qs << Texts{} << u"dav.example.org:80:0:0 localhost:5232:1:0"_qs
                << QStringList{u"https://dav.example.org/"_qs, u"?http://localhost:5232/"_qs};
    }

    // What a domain's SRV and TXT records name becomes the servers to try, in order, with those
    // outside the domain marked to be asked about.
    void serviceCandidates()
    {
        QFETCH(QString, secure);
        QFETCH(QList<QByteArray>, texts);
        QFETCH(QString, plain);
        QFETCH(QStringList, expected);
        // An empty plain string gives an answer with no records.
        QCOMPARE(candidateTexts(caldavServiceCandidates(u"example.org"_qs, serviceAnswer(secure, texts), serviceAnswer(plain))),
                 expected);
    }

    // Only a bare host name is looked up; what DNS does not answer leaves the typed address.
    void serverCandidatesFallBack()
    {
        // Spaces and the trailing dot are trimmed, and the name is lowercased.
        QCOMPARE(caldavServiceDomain(u" Example.ORG. "_qs), u"example.org"_qs);
        // Each of these has a scheme, port, path, IP address, user part, or nothing at all. None
        // is a bare host name, so none gives a domain to look up.
        for (const QString &typed : {u"https://example.org"_qs, u"example.org:8443"_qs, u"example.org/dav"_qs,
                                     u"127.0.0.1"_qs, u"alice@example.org"_qs, u""_qs})
            QVERIFY2(!caldavServiceDomain(typed), qPrintable(typed));

        // With no answers configured, _caldavs is asked first and then _caldav. The typed domain
        // over HTTPS remains the only candidate.
        FakeServiceLookup lookup;
        QCOMPARE(candidateTexts(awaitTask(caldavServerCandidates(lookup, u"example.org"_qs))),
                 QStringList{u"https://example.org/"_qs});
        QCOMPARE(lookup.asked, (QStringList{u"_caldavs._tcp.example.org"_qs, u"_caldav._tcp.example.org"_qs}));
        // Once an SRV answer exists, its target comes first, and the typed domain stays as the
        // last fallback.
        lookup.answers.insert(u"_caldavs._tcp.example.org"_qs, serviceAnswer(u"dav.example.org:443:0:0"_qs));
        QCOMPARE(candidateTexts(awaitTask(caldavServerCandidates(lookup, u"example.org"_qs))),
                 (QStringList{u"https://dav.example.org/"_qs, u"https://example.org/"_qs}));
        lookup.asked.clear();
        // A full URL is used as typed, without any DNS query.
        QCOMPARE(candidateTexts(awaitTask(caldavServerCandidates(lookup, u"https://example.org/dav/"_qs))),
                 QStringList{u"https://example.org/dav/"_qs});
        QVERIFY(lookup.asked.isEmpty());

        // The system's resolver: a name that cannot exist answers nothing, well within a second.
        DnsServiceLookup dns(std::chrono::milliseconds(800));
        // The .invalid name is reserved and never resolves. The 2000 ms bound leaves slack over
        // the 800 ms lookup limit.
        QElapsedTimer timer;
        timer.start();
        const ServiceAnswer none = awaitTask(dns.lookUp(u"_caldavs._tcp.dayloom.invalid"_qs));
        QVERIFY(none.records.isEmpty() && none.texts.isEmpty());
        QVERIFY(timer.elapsed() < 2000);
    }

    // A bare domain whose SRV record names a server of the domain signs in there at the TXT
    // record's path; one naming another host signs in only once the user agrees, and nothing
    // reaches that host before.
    void signInThroughServiceRecords()
    {
        if (!m_hasRadicale)
            QSKIP("radicale is not installed.");
        QVERIFY(!newCalendar(m_radicale).isEmpty());
        QTemporaryDir root;
        // The factory gives each account a fresh in-memory secret store, so no password reaches
        // the system keychain.
        CaldavAccountStore store(root.filePath(u"calendars"_qs), root.filePath(u"accounts.json"_qs),
                                 [](const QString &) { return std::make_unique<MemorySecretStore>(); });
        auto lookup = std::make_unique<FakeServiceLookup>();
        // The plain-HTTP record is acceptable here because localhost is this computer. The TXT
        // path sends sign-in to /alice/.
        lookup->answers.insert(u"_caldav._tcp.localhost"_qs,
                               serviceAnswer(u"localhost:%1:0:0"_qs.arg(m_radicale.port()), {"path=/alice/"}));
        FaultProxy proxy(quint16(m_radicale.port()));
        lookup->answers.insert(u"_caldav._tcp.example.test"_qs, serviceAnswer(u"127.0.0.1:%1:0:0"_qs.arg(proxy.port())));
        store.setServiceLookup(std::move(lookup));

        QVERIFY2(awaitTask(store.signInNow(u"localhost"_qs, u"alice"_qs, u"secret"_qs)), qPrintable(store.signInError()));
        QCOMPARE(store.accounts().size(), 1);
        QCOMPARE(store.accounts().first().server, QUrl(u"http://localhost:%1/alice/"_qs.arg(m_radicale.port())));
        QCOMPARE(store.accounts().first().home.path(), u"/alice/"_qs);
        QVERIFY(!store.accounts().first().calendars.isEmpty());
        // The sign-in starts a sync, which must finish before the next sign-in is tried.
        QTRY_VERIFY(!store.isSyncing());

        // The first sign-in fails without an error message. It leaves a question for the user
        // instead.
        QVERIFY(!awaitTask(store.signInNow(u"example.test"_qs, u"alice"_qs, u"secret"_qs)));
        QCOMPARE(store.serviceHostQuestion(), u"example.test says its calendars are at 127.0.0.1. Sign in there?"_qs);
        QCOMPARE(store.signInError(), QString());
        QCOMPARE(proxy.requests, 0);
        QCOMPARE(store.accounts().size(), 1);

        // This is not awaited, so the account is polled for, with up to 15 seconds allowed.
        store.signInAtServiceHost(u"example.test"_qs, u"alice"_qs, u"secret"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(store.accounts().size(), 2, 15000);
        QCOMPARE(store.serviceHostQuestion(), QString());
        QVERIFY(proxy.requests > 0);
        // The second account is stored at the proxy's address, which is the host the user agreed
        // to.
        QCOMPARE(store.accounts().last().server.port(), int(proxy.port()));
        QTRY_VERIFY(!store.isSyncing());
    }

    void untrustedCertificate()
    {
        if (!m_hasRadicale)
            QSKIP("radicale is not installed.");
        CaldavTestServer tls;
        // The second argument starts the server with TLS. The certificate it uses is one the
        // connection refuses by default, and the message names it as self-signed.
        QVERIFY(tls.start(Kind::Radicale, true));
        DavConnection connection(m_network, tls.url(u"/"_qs), u"alice"_qs, u"secret"_qs);
        const CaldavDiscoveryResult refused = awaitTask(discoverCalendars(connection));
        QVERIFY(std::holds_alternative<DavFailure>(refused));
        const DavFailure failure = std::get<DavFailure>(refused);
        QCOMPARE(failure.kind, DavFailure::Kind::Certificate);
        // The failure carries the server certificate's fingerprint, so a user interface can show
        // it and offer to trust it.
        QCOMPARE(failure.fingerprint, tls.certificateFingerprint());
        QVERIFY2(failure.message.contains(failure.fingerprint) && failure.message.contains(u"self-signed"_qs, Qt::CaseInsensitive),
                 qPrintable(failure.message));

        // Once the user trusts that certificate, the account works; another one is refused again.
        connection.setTrustedFingerprint(failure.fingerprint);
        QVERIFY(std::holds_alternative<CaldavDiscovery>(awaitTask(discoverCalendars(connection))));
        // Changing the first two characters gives a fingerprint that no longer matches the
        // server's certificate.
        connection.setTrustedFingerprint(QString(failure.fingerprint).replace(0, 2, u"00"_qs));
        QVERIFY(std::holds_alternative<DavFailure>(awaitTask(discoverCalendars(connection))));
    }

    void editsAtBothEnds_data() { servers_data(); }
    // Syncs three items both ways, including a recurring series with an override. It then checks
    // that edits, deletions and additions at each end reach the other.
    void editsAtBothEnds()
    {
        CaldavTestServer *server = serverOfRow();
        if (!server)
            QSKIP("The server program is not installed.");
        const QString collection = newCalendar(*server);
        // Dividing by 100 accepts any 2xx status, such as 201 or 204.
        QCOMPARE(server->put(collection + u"series.ics", kSeries).status / 100, 2);
        QCOMPARE(server->put(collection + u"lunch.ics", icsEvent("lunch-1", "Lunch")).status / 100, 2);
        QCOMPARE(server->put(collection + u"gym.ics", icsEvent("gym-1", "Gym")).status / 100, 2);

        QTemporaryDir root;
        // The folder is two levels down and is not created beforehand; the first pass creates it.
        const QString folder = root.filePath(u"alice@server/work"_qs);
        auto connection = connect(*server);
        CaldavPassReport report = pass(*connection, collection, folder);
        QVERIFY2(!report.failure, failureText(report).constData());
        // Local file names match the server's resource names.
        QCOMPARE(itemFiles(folder), (QStringList{u"gym.ics"_qs, u"lunch.ics"_qs, u"series.ics"_qs}));

        // The calendars on this computer show the series with its override.
        writeFile(root.filePath(u"access"_qs), "granted\n");
        // The database is pointed at root, so the synced folder is the one calendar it finds.
        VdirCalendarDatabase database(root.path(), root.filePath(u"access"_qs), QTimeZone::utc());
        const auto calendars = database.calendars();
        QCOMPARE(calendars.size(), 1);
        // COUNT=4 weekly from 3 March gives 3, 10, 17 and 24 March. The 10 March occurrence moves
        // to the 11th and is renamed, which leaves three "Stand-up" titles and one "Stand-up
        // moved". Lunch and Gym are also in March but carry other titles.
        const QList<DeviceEvent> occurrences = database.events(Instant::fromDateTime(QDateTime(QDate(2025, 3, 1), QTime(0, 0), QTimeZone::utc())),
                                                               Instant::fromDateTime(QDateTime(QDate(2025, 4, 1), QTime(0, 0), QTimeZone::utc())));
        QStringList titles;
        for (const DeviceEvent &occurrence : occurrences)
            titles.append(occurrence.title.value_or(QString()));
        QCOMPARE(titles.count(u"Stand-up"_qs), 3);
        QCOMPARE(titles.count(u"Stand-up moved"_qs), 1);

        // A pass with nothing changed asks once.
        report = pass(*connection, collection, folder);
        // When nothing has changed, a pass makes exactly one request.
        QCOMPARE(report.requests, 1);
        QCOMPARE(report.downloaded + report.uploaded, 0);

        // The other device edits one and deletes one; this computer edits, deletes and adds.
        QCOMPARE(server->put(collection + u"lunch.ics", icsEvent("lunch-1", "Long lunch")).status / 100, 2);
        QCOMPARE(server->remove(collection + u"gym.ics").status / 100, 2);
        // The pattern includes the CRLF, so only the master's summary changes. "Stand-up moved"
        // does not match.
        writeFile(folder + u"/series.ics", QByteArray(kSeries).replace("SUMMARY:Stand-up\r\n", "SUMMARY:Daily\r\n"));
        QVERIFY(QFile::remove(folder + u"/lunch.ics"));
        writeFile(folder + u"/new-here.ics", icsEvent("new-here", "Made here"));
        // lunch.ics was edited on the server and deleted here: the server's edit comes back.
        report = pass(*connection, collection, folder);
        QVERIFY2(!report.failure, failureText(report).constData());
        // gym.ics was deleted on the server and left untouched here, so it disappears locally. The
        // new file and the series edit go up.
        QCOMPARE(itemFiles(folder), (QStringList{u"lunch.ics"_qs, u"new-here.ics"_qs, u"series.ics"_qs}));
        QVERIFY(readFile(folder + u"/lunch.ics").contains("Long lunch"));
        QCOMPARE(server->members(collection), (QStringList{u"lunch.ics"_qs, u"new-here.ics"_qs, u"series.ics"_qs}));
        QVERIFY(server->get(collection + u"series.ics").body.contains("SUMMARY:Daily"));
        QVERIFY(server->get(collection + u"new-here.ics").body.contains("Made here"));

        // A deletion here reaches the server.
        QVERIFY(QFile::remove(folder + u"/new-here.ics"));
        report = pass(*connection, collection, folder);
        // Exactly one item is removed on the server: the one deleted locally.
        QCOMPARE(report.removedThere, 1);
        QCOMPARE(server->members(collection), (QStringList{u"lunch.ics"_qs, u"series.ics"_qs}));
        // The deletion changed the collection's tag: one more look at the list, then one request.
        report = pass(*connection, collection, folder);
        // The pass right after the deletion takes two requests. The next one, with no further
        // change, is back to one.
        QCOMPARE(report.requests, 2);
        QCOMPARE(report.downloaded + report.uploaded, 0);
        QCOMPARE(pass(*connection, collection, folder).requests, 1);
    }

    // A pass reads again only the files whose size or time changed since they last matched, and
    // writes its state only when that changed; an edit that keeps the size is still seen.
    void unchangedFilesAreNotReadAgain_data() { servers_data(); }
    // Checks that ageing a file's time without changing its content triggers one comparison and no
    // upload. It also checks that a same-size edit is still uploaded.
    void unchangedFilesAreNotReadAgain()
    {
        CaldavTestServer *server = serverOfRow();
        if (!server)
            QSKIP("The server program is not installed.");
        const QString collection = newCalendar(*server);
        QCOMPARE(server->put(collection + u"lunch.ics", icsEvent("lunch-1", "Lunch")).status / 100, 2);
        QTemporaryDir root;
        const QString folder = root.filePath(u"acct/cal"_qs);
        auto connection = connect(*server);
        QVERIFY(!pass(*connection, collection, folder).failure);

        // The extra 123 ms gives the time a millisecond part. The later equality check on epoch
        // milliseconds therefore proves that the stored time keeps its full precision.
        const QDateTime anHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600).addMSecs(-123);
        // The file is opened for writing because setFileTime works on an open file. The lambda
        // returns false when either step fails.
        const auto age = [](const QString &path, const QDateTime &when) {
            QFile file(path);
            return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
        };
        const QString lunch = folder + u"/lunch.ics";
        const QString stateFile = folder + u'/' + CaldavFolderState::kStateFileName;
        QVERIFY(age(lunch, anHourAgo));
        CaldavPassReport report = pass(*connection, collection, folder); // compares the content once
        QCOMPARE(report.requests, 1);
        QCOMPARE(report.uploaded, 0);
        // The pass records the file's new modification time, so the next pass does not compare its
        // content again.
        QCOMPARE(CaldavFolderState::load(folder).items.value(u"lunch.ics"_qs).modified, anHourAgo.toMSecsSinceEpoch());

        // The state file is also aged. If the next pass, with nothing changed, leaves its time at
        // an hour ago, the state was not rewritten.
        QVERIFY(age(stateFile, anHourAgo));
        QCOMPARE(pass(*connection, collection, folder).requests, 1);
        QCOMPARE(QFileInfo(stateFile).lastModified().toMSecsSinceEpoch(), anHourAgo.toMSecsSinceEpoch());

        // "Lunch" becomes "Lunck", so the size stays the same. The pass must spot the change from
        // the modification time, which is now instead of the recorded hour-ago value.
        writeFile(lunch, icsEvent("lunch-1", "Lunck"));
        report = pass(*connection, collection, folder);
        QCOMPARE(report.uploaded, 1);
        QVERIFY(server->get(collection + u"lunch.ics").body.contains("Lunck"));
    }

    void conflictsKeepBothVersions_data() { servers_data(); }
    void conflictsKeepBothVersions()
    {
        CaldavTestServer *server = serverOfRow();
        if (!server)
            QSKIP("The server program is not installed.");
        const QString collection = newCalendar(*server);
        // The status codes of these setup writes are not checked.
        server->put(collection + u"a.ics", icsEvent("a", "Original"));
        server->put(collection + u"b.ics", icsEvent("b", "Doomed"));
        QTemporaryDir root;
        const QString folder = root.filePath(u"acct/cal"_qs);
        auto connection = connect(*server);
        QVERIFY(!pass(*connection, collection, folder).failure);

        // Both ends change a.ics; the server deletes b.ics while it changes here.
        server->put(collection + u"a.ics", icsEvent("a", "Server edit"));
        server->remove(collection + u"b.ics");
        writeFile(folder + u"/a.ics", icsEvent("a", "Local edit"));
        writeFile(folder + u"/b.ics", icsEvent("b", "Doomed but edited"));
        // a.ics changed at both ends: the server's version stays in the file and the local edit
        // goes to a conflict copy. b.ics was deleted on the server but edited here: the file goes
        // and its edit is kept as a conflict copy.
        CaldavPassReport report = pass(*connection, collection, folder);
        QVERIFY(!report.failure);
        QCOMPARE(report.newConflicts, 2);
        QVERIFY(readFile(folder + u"/a.ics").contains("Server edit"));
        QVERIFY(!QFile::exists(folder + u"/b.ics"));
        CaldavFolderState state = CaldavFolderState::load(folder);
        QCOMPARE(state.conflicts.size(), 2);
        QCOMPARE(state.conflicts.value(u"a.ics"_qs).kind, CaldavConflict::Kind::ChangedOnBoth);
        QCOMPARE(state.conflicts.value(u"a.ics"_qs).summary, u"Local edit"_qs);
        QCOMPARE(state.conflicts.value(u"b.ics"_qs).kind, CaldavConflict::Kind::DeletedOnServer);
        QVERIFY(readFile(state.conflictPath(u"a.ics"_qs)).contains("Local edit"));
        QVERIFY(readFile(state.conflictPath(u"b.ics"_qs)).contains("Doomed but edited"));

        // Nothing is retried while the user has not chosen.
        report = pass(*connection, collection, folder);
        // Open conflicts cause no uploads or downloads. The pass makes only its single request.
        QCOMPARE(report.requests, 1);
        QCOMPARE(report.newConflicts, 0);

        // This computer's versions win when chosen: both go up, and the conflicts are gone.
        QVERIFY(!CaldavFolderState::keepLocalVersion(folder, u"a.ics"_qs));
        QVERIFY(!CaldavFolderState::keepLocalVersion(folder, u"b.ics"_qs));
        report = pass(*connection, collection, folder);
        QVERIFY(!report.failure);
        // Both local versions are uploaded, which recreates b.ics on the server.
        QCOMPARE(report.uploaded, 2);
        QVERIFY(server->get(collection + u"a.ics").body.contains("Local edit"));
        QVERIFY(server->get(collection + u"b.ics").body.contains("Doomed but edited"));
        QVERIFY(CaldavFolderState::load(folder).conflicts.isEmpty());

        // Keeping the server's version drops the local one.
        server->put(collection + u"a.ics", icsEvent("a", "Server again"));
        writeFile(folder + u"/a.ics", icsEvent("a", "Here again"));
        QCOMPARE(pass(*connection, collection, folder).newConflicts, 1);
        // Keeping the server's version clears the conflict immediately, without a pass, and leaves
        // the server's content in the file.
        QVERIFY(!CaldavFolderState::keepServerVersion(folder, u"a.ics"_qs));
        QVERIFY(CaldavFolderState::load(folder).conflicts.isEmpty());
        QVERIFY(readFile(folder + u"/a.ics").contains("Server again"));
        QCOMPARE(pass(*connection, collection, folder).uploaded, 0);
    }

    void lostAnswerGivesNoDuplicate_data() { servers_data(); }
    // Checks that when the proxy withholds the answer to an upload, the server still stores the
    // item and the pass fails. The next pass must recognise the stored copy as the same item and
    // must not duplicate it or record a conflict.
    void lostAnswerGivesNoDuplicate()
    {
        CaldavTestServer *server = serverOfRow();
        if (!server)
            QSKIP("The server program is not installed.");
        const QString collection = newCalendar(*server);
        QTemporaryDir root;
        const QString folder = root.filePath(u"acct/cal"_qs);
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + u"/made-here.ics", icsEvent("made-here", "Made here"));

        FaultProxy proxy(quint16(server->port()));
        proxy.dropPutAnswers = true;
        auto throughProxy = connect(*server, proxy.port());
        // With the answer withheld, the pass gives up after the connection's five-second timeout.
        const CaldavPassReport lost = pass(*throughProxy, collection, folder);
        QVERIFY(lost.failure);
        QCOMPARE(server->members(collection), QStringList{u"made-here.ics"_qs}); // the server committed it

        proxy.dropPutAnswers = false;
        const CaldavPassReport again = pass(*throughProxy, collection, folder);
        QVERIFY2(!again.failure, failureText(again).constData());
        QCOMPARE(server->members(collection), QStringList{u"made-here.ics"_qs});
        QCOMPARE(itemFiles(folder), QStringList{u"made-here.ics"_qs});
        QVERIFY(CaldavFolderState::load(folder).conflicts.isEmpty());
        // Once recovered, an unchanged pass is back to one request.
        QCOMPARE(pass(*throughProxy, collection, folder).requests, 1);
    }

    void serverGoneMidPass_data() { servers_data(); }
    // Starts with four local files and one on the server, and cuts the server off partway through
    // the first pass. A second pass must finish the job.
    void serverGoneMidPass()
    {
        CaldavTestServer *server = serverOfRow();
        if (!server)
            QSKIP("The server program is not installed.");
        const QString collection = newCalendar(*server);
        server->put(collection + u"there.ics", icsEvent("there", "From the server"));
        QTemporaryDir root;
        const QString folder = root.filePath(u"acct/cal"_qs);
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < 4; ++i)
            writeFile(folder + u"/here%1.ics"_qs.arg(i), icsEvent(QByteArray("here") + QByteArray::number(i), "Here"));

        FaultProxy proxy(quint16(server->port()));
        proxy.goneFromRequest = 4; // the listing, the download and one upload get through
        auto throughProxy = connect(*server, proxy.port());
        QVERIFY(pass(*throughProxy, collection, folder).failure);
        // The four local files plus the one downloaded before the cut-off.
        QCOMPARE(itemFiles(folder).size(), 5);

        proxy.goneFromRequest = 0;
        const CaldavPassReport resumed = pass(*throughProxy, collection, folder);
        QVERIFY2(!resumed.failure, failureText(resumed).constData());
        QCOMPARE(itemFiles(folder).size(), 5);
        // All five items are on the server after the resumed pass, with no conflicts left behind.
        QCOMPARE(server->members(collection).size(), 5);
        QVERIFY(CaldavFolderState::load(folder).conflicts.isEmpty());
    }

    // Signing in from a bare host keeps every event calendar as a folder of the calendar tree,
    // which the calendars on this computer then list with the server's name and colour; removing
    // the account removes only this computer's copies.
    void accountSignInAndRemoval()
    {
        // Not per server: only Radicale is used, and the collection "team" gets a fixed name
        // rather than one from the counter.
        if (!m_hasRadicale)
            QSKIP("radicale is not installed.");
        const QString collection = m_radicale.makeCalendar(u"team"_qs, u"Team"_qs, u"#3A87ADFF"_qs);
        QCOMPARE(m_radicale.put(collection + u"kickoff.ics", icsEvent("kickoff", "Kick-off")).status / 100, 2);
        QTemporaryDir root;
        QStringList shown;
        CaldavAccountStore store(root.filePath(u"calendars"_qs), root.filePath(u"accounts.json"_qs),
                                 [](const QString &) { return std::make_unique<MemorySecretStore>(); });
        // Records "+id" when a calendar is shown and "-id" when it is hidden, so the test can
        // check both events.
        store.setCalendarShown([&](const QString &id, bool on) { shown.append((on ? u"+"_qs : u"-"_qs) + id); });

        // A wrong password adds no account and sets the same authentication message as refusals.
        QVERIFY(!awaitTask(store.signInNow(m_radicale.hostAndPort(), u"alice"_qs, u"wrong"_qs)));
        QCOMPARE(store.signInError(), u"The server did not accept the user name or password."_qs);
        QVERIFY(store.accounts().isEmpty());

        QVERIFY(awaitTask(store.signInNow(m_radicale.hostAndPort(), u"alice"_qs, u"secret"_qs)));
        QCOMPARE(store.signInError(), QString());
        QCOMPARE(store.accounts().size(), 1);
        const CaldavAccount account = store.accounts().first();
        const auto team = std::find_if(account.calendars.cbegin(), account.calendars.cend(),
                                       [](const CaldavAccount::Calendar &c) { return c.name == u"Team"; });
        QVERIFY(team != account.calendars.cend());
        // This index selects the calendar's identifier and folder within the account.
        const int index = int(team - account.calendars.cbegin());
        const QString id = store.calendarIdentifier(account, index);
        QVERIFY(shown.contains(u"+"_qs + id));
        QVERIFY(QFile::exists(store.calendarFolder(account, index) + u"/kickoff.ics"));
        QVERIFY(store.accountRows().first().toMap().value(u"status"_qs).toString().startsWith(u"Last synchronised"_qs));

        writeFile(root.filePath(u"access"_qs), "granted\n");
        // This time the database is pointed at the store's calendars tree. Its colour comes back
        // without the alpha byte given at creation.
        VdirCalendarDatabase database(root.filePath(u"calendars"_qs), root.filePath(u"access"_qs), QTimeZone::utc());
        const auto calendar = database.calendar(id);
        QVERIFY(calendar);
        QCOMPARE(calendar->title, u"Team"_qs);
        QCOMPARE(calendar->colour, u"#3A87AD"_qs);
        QCOMPARE(calendar->sourceType, CalendarSourceType::CalDav);
        QVERIFY(calendar->isWritable);

        // An item changed at both ends is offered by its identifier in the tree (the editor's
        // way in), and settling it there uploads this computer's version.
        const QString kickoff = id + u"/kickoff.ics"_qs;
        QCOMPARE(store.conflictOffer(kickoff), std::nullopt);
        QCOMPARE(m_radicale.put(collection + u"kickoff.ics", icsEvent("kickoff", "Kick-off moved")).status / 100, 2);
        writeFile(store.calendarFolder(account, index) + u"/kickoff.ics", icsEvent("kickoff", "Kick-off here"));
        // Syncing with both ends edited records a conflict, which is then offered under the item's
        // path in the tree.
        QCoro::waitFor(store.syncAllNow());
        QCOMPARE(store.conflictOffer(kickoff), CaldavAccountStore::changedOnBothText());
        QCOMPARE(store.conflictOffer(id + u"/other.ics"_qs), std::nullopt);
        store.settleConflict(kickoff, false); // starts a pass
        QCOMPARE(store.conflictOffer(kickoff), std::nullopt);
        QTRY_VERIFY(!store.isSyncing());
        QVERIFY(m_radicale.get(collection + u"kickoff.ics").body.contains("Kick-off here"));

        // The accounts and when they last synchronised survive a restart, without the password
        // in the file.
        {
            // A second store over the same files, scoped so that it is gone before the removal
            // below.
            CaldavAccountStore reopened(root.filePath(u"calendars"_qs), root.filePath(u"accounts.json"_qs),
                                        [](const QString &) { return std::make_unique<MemorySecretStore>(); });
            QCOMPARE(reopened.accounts().size(), 1);
            // The password "secret" must not appear in the accounts file.
            QVERIFY(!readFile(root.filePath(u"accounts.json"_qs)).contains("secret"));
            QVERIFY(reopened.accountRows().first().toMap().value(u"status"_qs).toString().startsWith(u"Last synchronised"_qs));
        }

        // Removal hides the calendar and deletes the local folder, but leaves the server's items
        // untouched.
        store.removeAccount(account.id);
        QVERIFY(store.accounts().isEmpty());
        QVERIFY(shown.contains(u"-"_qs + id));
        QVERIFY(!QFileInfo::exists(store.calendarFolder(account, index)));
        QVERIFY(store.notice().contains(u"on the server are unchanged"_qs));
        QCOMPARE(m_radicale.members(collection), QStringList{u"kickoff.ics"_qs});
    }
};

// A core application with an event loop, which the network and the test servers need.
QTEST_GUILESS_MAIN(TestCaldavSync)
#include "test_caldavsync.moc"
