/*
 * Sends WebDAV requests for one account through a shared QNetworkAccessManager, checking each hop
 * before it goes out. send loops once per hop. It refuses any address that is neither HTTPS nor
 * loopback HTTP, attaches basic credentials only when carriesPassword matches the configured
 * server, and watches the reply for certificate errors. It then turns the answer into a DavReply
 * or a DavFailure, following redirects itself. serverUrl and isLoopback turn typed text into a
 * server address and classify hosts.
 */
#include "davconnection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslError>

#include <QCoroNetworkReply>

#include <memory>

namespace {

// After five followed redirects, a sixth 3xx answer comes back as an ordinary DavReply with that
// status.
constexpr int kMaxRedirects = 5;

// Uppercase hex pairs joined by colons: bytes 0xAB 0xCD give "AB:CD", and a SHA-256 digest gives
// 32 pairs. send compares this string with the trusted one using ==, so both must have this exact
// form.
QString fingerprintOf(const QSslCertificate &certificate)
{
    const QByteArray digest = certificate.digest(QCryptographicHash::Sha256).toHex().toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < digest.size(); i += 2)
        pairs.append(QString::fromLatin1(digest.mid(i, 2)));
    return pairs.join(u':');
}

bool isRedirect(int status)
{
    // Only 303 changes the method; the others resend the same method and body.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

DavFailure failure(DavFailure::Kind kind, QString message)
{
    // The fingerprint stays empty for every kind except Certificate, which send fills in itself.
    return DavFailure{kind, std::move(message), {}};
}

DavFailure insecure(const QUrl &url)
{
    return failure(DavFailure::Kind::Insecure,
                   //: %1 is a server's host name.
                   QCoreApplication::translate("DavConnection", "Dayloom connects to %1 only over HTTPS; plain HTTP is allowed only for this computer.")
                           .arg(url.host()));
}

// What the TLS layer said about a certificate the system does not trust.
struct CertificateRefusal
{
    // The distinct error strings, joined by "; ".
    QString reasons;
    QString fingerprint;
};

}

DavConnection::DavConnection(QNetworkAccessManager &network, QUrl server, QString userName, QString password)
    : m_network(&network), m_server(std::move(server)), m_userName(std::move(userName)), m_password(std::move(password))
{
}

bool DavConnection::isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QUrl DavConnection::serverUrl(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (!trimmed.contains(QStringLiteral("://")))
        trimmed = QStringLiteral("https://") + trimmed;
    QUrl url(trimmed, QUrl::StrictMode);
    // StrictMode rejects malformed text, and any scheme other than http or https answers an
    // invalid URL.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return {};
    if (!text.contains(QStringLiteral("://")) && isLoopback(url))
        url.setScheme(QStringLiteral("http"));
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url;
}

// The password goes only where the user sent it: same scheme, host and port as the server.
bool DavConnection::carriesPassword(const QUrl &url) const
{
    return url.scheme() == m_server.scheme() && url.host().compare(m_server.host(), Qt::CaseInsensitive) == 0
            && url.port(url.scheme() == u"https" ? 443 : 80) == m_server.port(m_server.scheme() == u"https" ? 443 : 80);
}

QCoro::Task<DavResult> DavConnection::send(QByteArray method, QUrl url, QByteArray body,
                                           QList<std::pair<QByteArray, QByteArray>> headers)
{
    for (int redirects = 0;; ++redirects) {
        // Checked on every hop, so a redirect from HTTPS to plain HTTP on a remote host ends in an
        // Insecure failure.
        if (url.scheme() != u"https" && !(url.scheme() == u"http" && isLoopback(url)))
            co_return insecure(url);
        // The QPointer becomes null when the manager is destroyed, so a request in progress stops
        // before its next hop.
        if (!m_network)
            co_return failure(DavFailure::Kind::Network,
                              QCoreApplication::translate("DavConnection", "The synchronisation was stopped."));

        QNetworkRequest request(url);
        // A transfer timeout counts time without data, not the length of the whole request.
        request.setTransferTimeout(int(m_timeout.count()));
        // Redirects are handled by this loop, so every new target passes the checks above before
        // anything is sent.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // With an empty user name, no Authorization header is sent.
        if (carriesPassword(url) && !m_userName.isEmpty()) {
            const QByteArray credentials = (m_userName + u':' + m_password).toUtf8().toBase64();
            request.setRawHeader("Authorization", "Basic " + credentials);
        }
        // The caller's headers are set afterwards, so a caller's Content-Type replaces this
        // default.
        if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
            request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);

        QNetworkReply *reply = m_network->sendCustomRequest(request, method, body);
        // The guard releases the reply on every exit, including each co_return below.
        const auto cleanup = qScopeGuard([reply] { reply->deleteLater(); });
        // Shared with the handler, which runs while the coroutine waits. The fingerprint is copied
        // so the handler never reads this object.
        auto refusal = std::make_shared<std::optional<CertificateRefusal>>();
        const QString trusted = m_trustedFingerprint;
        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply, refusal, trusted](const QList<QSslError> &errors) {
            const QList<QSslCertificate> chain = reply->sslConfiguration().peerCertificateChain();
            const QString fingerprint = chain.isEmpty() ? QString() : fingerprintOf(chain.first());
            // Only the first certificate of the peer chain is compared. Unless it matches, the
            // errors are not ignored, so the request fails and the reasons are kept for the
            // failure below.
            if (!trusted.isEmpty() && fingerprint == trusted) {
                reply->ignoreSslErrors(errors);
                return;
            }
            QStringList reasons;
            for (const QSslError &error : errors)
                reasons.append(error.errorString());
            reasons.removeDuplicates();
            *refusal = CertificateRefusal{reasons.join(QStringLiteral("; ")), fingerprint};
        });

        co_await reply;

        // Checked before the status, because a refused handshake leaves no HTTP answer.
        if (*refusal) {
            DavFailure refused = failure(DavFailure::Kind::Certificate,
                                         //: %1 is a host name, %2 the reasons, %3 the certificate's fingerprint.
                                         QCoreApplication::translate("DavConnection", "The certificate of %1 is not trusted: %2. Its SHA-256 fingerprint is %3.")
                                                 .arg(url.host(), (*refusal)->reasons, (*refusal)->fingerprint));
            refused.fingerprint = (*refusal)->fingerprint;
            co_return refused;
        }
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status means no HTTP answer arrived at all, for example after a lookup, connection or
        // timeout failure.
        if (!statusAttribute.isValid())
            co_return failure(DavFailure::Kind::Network,
                              //: %1 is a host name, %2 the network's reason.
                              QCoreApplication::translate("DavConnection", "Could not reach %1: %2").arg(url.host(), reply->errorString()));
        const int status = statusAttribute.toInt();
        if (status == 401)
            co_return failure(DavFailure::Kind::Authentication,
                              QCoreApplication::translate("DavConnection", "The server did not accept the user name or password."));
        if (isRedirect(status) && redirects < kMaxRedirects) {
            // Location is resolved against the current URL, so relative targets work. An invalid
            // target, or one equal to the current URL, ends the loop with the 3xx answer as the
            // reply.
            const QUrl target = url.resolved(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
            if (target.isValid() && target != url) {
                // The comma operator makes one statement: the method becomes GET and the body is
                // dropped.
                if (status == 303)
                    method = "GET", body.clear();
                url = target;
                continue;
            }
        }
        DavReply answer;
        answer.status = status;
        answer.body = reply->readAll();
        answer.etag = reply->rawHeader("ETag");
        // Every other status, including 4xx and 5xx, is answered as a DavReply; callers check
        // isSuccess.
        answer.url = url;
        co_return answer;
    }
}
