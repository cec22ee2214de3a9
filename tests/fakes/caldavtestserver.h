/*
 * Runs a real CalDAV server process on a loopback port and talks to it over plain HTTP with Basic
 * authentication. The object owns a temporary folder for the server's storage, user file and
 * certificate, the server process and a network manager. start picks a port, writes the files,
 * launches the process and polls until the port accepts connections. Every helper then goes
 * through request, which blocks in a local event loop until the reply finishes. url reads the port
 * and scheme that start sets, so calls come after a successful start, and the destructor stops the
 * process.
 */
#pragma once

// Real CalDAV servers (Radicale, Xandikos) started by a test on a free loopback port with their
// storage in a temporary folder, and a plain HTTP client that plays another device changing the
// server. Nothing here uses Dayloom's CalDAV code.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <memory>

#include <sys/prctl.h>
#include <csignal>

class CaldavTestServer
{
public:
    enum class Kind { Radicale, Xandikos };
    static constexpr const char *kUser = "alice";
    static constexpr const char *kPassword = "secret";

    struct Answer
    {
        // Stays 0 when no HTTP response arrived, because the status attribute is then invalid and
        // toInt yields 0.
        int status = 0;
        QByteArray body;
        // Empty when the server sent no ETag header.
        QByteArray etag;
    };

    static QString program(Kind kind)
    {
        // findExecutable returns an empty string when the program is not on PATH, so a caller can
        // check for it before calling start.
        return QStandardPaths::findExecutable(kind == Kind::Radicale ? QStringLiteral("radicale") : QStringLiteral("xandikos"));
    }

    ~CaldavTestServer() { stop(); }

    // Starts the server; with `tls` (Radicale only) behind a new self-signed certificate.
    bool start(Kind kind, bool tls = false)
    {
        m_kind = kind;
        m_tls = tls;
        // The port is picked before launch because both servers take it on their command line.
        m_port = freePort();
        const QString dir = m_dir.path();
        QStringList arguments;
        if (kind == Kind::Radicale) {
            QFile users(dir + QStringLiteral("/users"));
            if (!users.open(QIODevice::WriteOnly))
                return false;
            // One plain line such as "alice:secret", matching the plain htpasswd encryption passed
            // below.
            users.write(QByteArray(kUser) + ':' + kPassword + '\n');
            users.close();
            arguments = {QStringLiteral("--config"), QString(),
                         QStringLiteral("--server-hosts"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                         QStringLiteral("--storage-filesystem-folder"), dir + QStringLiteral("/collections"),
                         QStringLiteral("--auth-type"), QStringLiteral("htpasswd"),
                         QStringLiteral("--auth-htpasswd-filename"), dir + QStringLiteral("/users"),
                         QStringLiteral("--auth-htpasswd-encryption"), QStringLiteral("plain"),
                         QStringLiteral("--auth-delay"), QStringLiteral("0"),
                         QStringLiteral("--rights-type"), QStringLiteral("owner_only"),
                         QStringLiteral("--logging-level"), QStringLiteral("warning")};
            if (tls) {
                if (!makeCertificate())
                    return false;
                // makeCertificate has just written these two files into the same folder.
                arguments << QStringLiteral("--server-ssl") << QStringLiteral("True") << QStringLiteral("--server-certificate")
                          << dir + QStringLiteral("/cert.pem") << QStringLiteral("--server-key") << dir + QStringLiteral("/key.pem");
            }
        } else {
            // Xandikos gets no user file; request still sends the Authorization header.
            arguments = {QStringLiteral("-d"), dir + QStringLiteral("/store"), QStringLiteral("--defaults"),
                         QStringLiteral("-l"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port)};
        }
        // The server ends with the test, even when the test crashes.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Server errors reach the test's stderr, while its stdout is discarded.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program(kind), arguments);
        // Started only means launched; the socket may not be bound yet, hence the polling that
        // follows.
        if (!m_process.waitForStarted(5000))
            return false;
        return waitUntilListening();
    }

    void stop()
    {
        // An explicit stop followed by the destructor's call does nothing the second time.
        if (m_process.state() == QProcess::NotRunning)
            return;
        // terminate sends SIGTERM, and the process is killed if it has not exited within 3 s, so
        // this waits up to 6 s in all.
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    int port() const { return m_port; }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QUrl url(const QString &path) const
    {
        QUrl url;
        url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_port);
        url.setPath(path);
        return url;
    }
    QString home() const
    {
        // makeCalendar appends collection names to this path.
        return m_kind == Kind::Radicale ? QStringLiteral("/alice/") : QStringLiteral("/user/calendars/");
    }
    // Where Radicale keeps the user's collections as folders of .ics files.
    QString radicaleUserFolder() const { return m_dir.path() + QStringLiteral("/collections/collection-root/alice"); }
    // Where Xandikos keeps the user's calendars, each a Git working tree of .ics files.
    QString xandikosCalendarsFolder() const { return m_dir.path() + QStringLiteral("/store/user/calendars"); }
    // Empty unless a TLS start ran makeCertificate.
    QString certificateFingerprint() const { return m_fingerprint; }

    // Makes a calendar collection in the user's home; `components` as in the CalDAV property.
    QString makeCalendar(const QString &name, const QString &displayName, const QString &colour,
                         const QByteArray &components = "<C:comp name=\"VEVENT\"/>")
    {
        // For example "work" on Radicale gives "/alice/work/".
        const QString path = home() + name + u'/';
        const QByteArray body = "<?xml version=\"1.0\"?><C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\" "
                                "xmlns:I=\"http://apple.com/ns/ical/\"><D:set><D:prop><D:displayname>"
                + displayName.toUtf8() + "</D:displayname><I:calendar-color>" + colour.toUtf8()
                + "</I:calendar-color><C:supported-calendar-component-set>" + components
                + "</C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>";
        const Answer answer = request("MKCALENDAR", path, body, "application/xml");
        // Only 201 Created counts; any other status, such as a refusal for an existing collection,
        // gives an empty string.
        return answer.status == 201 ? path : QString();
    }

    Answer request(const QByteArray &method, const QString &path, const QByteArray &body = {},
                   const QByteArray &contentType = {}, const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(url(path));
        request.setRawHeader("Authorization", "Basic " + QByteArray(QByteArray(kUser) + ":" + kPassword).toBase64());
        if (!contentType.isEmpty())
            request.setRawHeader("Content-Type", contentType);
        // These come last, so they replace the Authorization or Content-Type values set above.
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
        // The local loop blocks the caller while still letting the network manager process events
        // until finished fires.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (m_tls)
            QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
        loop.exec();
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->rawHeader("ETag")};
        // deleteLater frees the reply on a later event-loop pass, after its data has been copied
        // into the answer.
        reply->deleteLater();
        return answer;
    }

    Answer put(const QString &path, const QByteArray &ics)
    {
        return request("PUT", path, ics, "text/calendar");
    }
    Answer get(const QString &path) { return request("GET", path); }
    Answer remove(const QString &path) { return request("DELETE", path); }

    // The names of the collection's members.
    QStringList members(const QString &collection)
    {
        // Depth 1 returns the collection and its direct children; only getetag is asked for, since
        // just the hrefs are used.
        const Answer answer = request("PROPFIND", collection,
                                      "<?xml version=\"1.0\"?><D:propfind xmlns:D=\"DAV:\"><D:prop><D:getetag/></D:prop></D:propfind>",
                                      "application/xml", {{"Depth", "1"}});
        QStringList names;
        // The optional prefix matches both "D:href" and an unprefixed href, whichever namespace
        // style the server writes.
        static const QRegularExpression href(QStringLiteral("<(?:\\w+:)?href>([^<]*)</"));
        for (const QRegularExpressionMatch &match : href.globalMatch(QString::fromUtf8(answer.body))) {
            const QString path = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
            // The collection's own href and any sub-collections end in '/', so only resources
            // remain, e.g. "/alice/work/ev1.ics" becomes "ev1.ics".
            if (!path.endsWith(u'/'))
                names.append(path.section(u'/', -1));
        }
        // Sorted so tests can compare lists whatever order the server answers in.
        names.sort();
        return names;
    }

private:
    static int freePort()
    {
        QTcpServer probe;
        // Port 0 lets the system choose; the probe closes when it goes out of scope, leaving the
        // port for the server.
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    bool waitUntilListening()
    {
        // Each attempt waits up to 200 ms to connect, then 100 ms before the next, for at most 15
        // s.
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            // The process has already exited, for example on a bad argument or a taken port, so
            // waiting longer cannot help.
            if (m_process.state() == QProcess::NotRunning)
                return false;
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
            if (socket.waitForConnected(200))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    bool makeCertificate()
    {
        const QString dir = m_dir.path();
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-keyout"), dir + QStringLiteral("/key.pem"), QStringLiteral("-out"),
                       dir + QStringLiteral("/cert.pem")});
        if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
            return false;
        QProcess digest;
        digest.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"), dir + QStringLiteral("/cert.pem"),
                                                 QStringLiteral("-noout"), QStringLiteral("-fingerprint"), QStringLiteral("-sha256")});
        if (!digest.waitForFinished(10000))
            return false;
        // openssl prints "<label>=AB:CD:…"; the text after the first '=' is the colon-separated
        // hex digest.
        m_fingerprint = QString::fromLatin1(digest.readAllStandardOutput()).section(u'=', 1).trimmed();
        return true;
    }

    Kind m_kind = Kind::Radicale;
    bool m_tls = false;
    int m_port = 0;
    QString m_fingerprint;
    // The destructor calls stop before members are destroyed, so the server ends before this
    // folder is removed.
    QTemporaryDir m_dir;
    QProcess m_process;
    QNetworkAccessManager m_network;
};
