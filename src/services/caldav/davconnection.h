#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <variant>

class QNetworkAccessManager;

// Why a request to a CalDAV server did not get an answer that can be used.
struct DavFailure
{
    enum class Kind {
        Network,        // no answer, or the connection broke
        Authentication, // the server refused the user name or password
        Certificate,    // the server's certificate is not trusted
        Insecure,       // plain HTTP to a host other than this computer
        Protocol,       // an answer that could not be understood
    };
    Kind kind = Kind::Network;
    QString message;         // a sentence the user can read
    QString fingerprint;     // SHA-256 of the untrusted certificate, "AB:CD:…"
};

struct DavReply
{
    int status = 0;
    QByteArray body;
    QByteArray etag; // the ETag header, when the server sent one
    QUrl url;        // where the answer came from, after redirects
    bool isSuccess() const { return status >= 200 && status < 300; }
};

using DavResult = std::variant<DavReply, DavFailure>;

// Requests to one CalDAV account's server: basic authentication sent only to the host the user
// gave, HTTPS only (plain HTTP for this computer's own addresses), redirects followed by hand so
// that the password never travels to another host, and one certificate the user chose to trust
// accepted by its fingerprint.
class DavConnection
{
public:
    DavConnection(QNetworkAccessManager &network, QUrl server, QString userName, QString password);

    QUrl server() const { return m_server; }
    void setTrustedFingerprint(QString fingerprint) { m_trustedFingerprint = std::move(fingerprint); }
    QString trustedFingerprint() const { return m_trustedFingerprint; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Sends the request; headers are name/value pairs. A 401 answer is an Authentication failure.
    QCoro::Task<DavResult> send(QByteArray method, QUrl url, QByteArray body = {},
                                QList<std::pair<QByteArray, QByteArray>> headers = {});

    static bool isLoopback(const QUrl &url);
    // The server address a user typed ("cloud.example.org", "https://host/dav/"), made absolute:
    // HTTPS unless the host is this computer. Invalid when it names no host.
    static QUrl serverUrl(const QString &text);

private:
    bool carriesPassword(const QUrl &url) const;

    QPointer<QNetworkAccessManager> m_network;
    QUrl m_server;
    QString m_userName;
    QString m_password;
    QString m_trustedFingerprint;
    std::chrono::milliseconds m_timeout{90000}; // of silence: a large first listing keeps a slow server busy
};
