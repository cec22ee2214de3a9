/*
 * Talks to the event collection of the primary Google calendar. It builds URLs from the API root,
 * sends authorised requests through one QNetworkAccessManager, and turns each reply into a
 * GoogleResult. send() carries every request: it takes a token per attempt, waits and retries on
 * rate limits, and stops once the object or its GoogleRequestScope is gone or cancelled. A scope
 * tracks the replies and wait timers of its requests, so cancel() can abort or fire them, and the
 * suspended coroutines then return cancelled(). fetchEvents pages through list answers; insert,
 * patch and delete send a single request each.
 */
#include "googlecalendarapi.h"
#include "clock.h"
#include "googledateformat.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QUrlQuery>

#include <QTimer>

#include <QCoroNetworkReply>
#include <QCoroSignal>

using GoogleAPIClient::APIError;
using GoogleAPIClient::NetworkError;

namespace {

const QString kCollectionPath = QStringLiteral("/calendar/v3/calendars/primary/events");

// Errors of the connection itself, as opposed to those Qt derives from an HTTP status.
bool isTransportError(QNetworkReply::NetworkError error)
{
    // This covers QNetworkReply's connection and proxy ranges plus ProtocolFailure. Codes that Qt
    // derives from an HTTP status fall outside, so those replies go on to the status check.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
            || error == QNetworkReply::ProtocolFailure;
}

QString textOrUnknown(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(body);
    return decoder.hasError() ? QCoreApplication::translate("GoogleCalendarAPI", "Unknown error") : text;
}

// Reporting the abort as TimeoutError keeps isCancelled from taking a timeout for a deliberate
// stop. A scope's own abort never gets here, because send checks stopped() before reading the
// reply.
NetworkError networkError(QNetworkReply &reply)
{
    // Nothing here aborts a request, so a cancelled one ran into the transfer timeout; Qt 6.4
    // reports that only as "Operation canceled".
    if (reply.error() == QNetworkReply::OperationCanceledError)
        return {QNetworkReply::TimeoutError,
                QCoreApplication::translate("GoogleCalendarAPI", "The request timed out.")};
    return {reply.error(), reply.errorString()};
}

// The body of a 2xx answer; otherwise the error the answer stands for.
GoogleResult<QByteArray> outcomeOf(QNetworkReply &reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (isTransportError(error))
        return networkError(reply);
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply.readAll();
    // No HTTP status means no HTTP answer. With a Qt error it becomes a network error; without
    // one, it becomes requestFailed(-1) carrying the body.
    if (!status.isValid()) {
        if (error != QNetworkReply::NoError)
            return networkError(reply);
        return APIError::requestFailed(-1, textOrUnknown(body));
    }
    const int code = status.toInt();
    // Only 200-299 is success. A 404, for example, becomes requestFailed(404, body).
    if (code >= 200 && code <= 299)
        return body;
    return APIError::requestFailed(code, textOrUnknown(body));
}

// The wait a rate-limited answer asks for: its Retry-After in seconds, or nothing.
std::optional<std::chrono::milliseconds> retryAfter(const QNetworkReply &reply)
{
    bool ok = false;
    // Only the seconds form is read: "Retry-After: 30" gives 30 s. An HTTP date or a negative
    // number gives nothing, and send falls back to its own back-off.
    const int seconds = reply.rawHeader("Retry-After").trimmed().toInt(&ok);
    if (!ok || seconds < 0)
        return std::nullopt;
    return std::chrono::seconds(seconds);
}

APIError invalidEventId()
{
    // The body matches kInvalidEventIdBody, so isPermanent reports this error as permanent.
    return APIError::requestFailed(-1, QStringLiteral("Invalid event id"));
}

// Query values are percent-encoded (":" may stay) so that a page token holding "+", "&" or "="
// arrives exactly as Google sent it.
void addQueryItem(QString &query, const QString &key, const QString &value)
{
    if (!query.isEmpty())
        query += u'&';
    // For example, a token of "a+b=" is added as "a%2Bb%3D". Left unencoded, its '=' and any '&'
    // would break the pair apart.
    query += key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value, ":"));
}

} // namespace

// The build can point the whole application at another server (DAYLOOM_GOOGLE_API_URL).
#ifndef DAYLOOM_GOOGLE_API_URL
#define DAYLOOM_GOOGLE_API_URL "https://www.googleapis.com"
#endif

QUrl GoogleCalendarAPI::defaultApiRoot()
{
    return QUrl(QStringLiteral(DAYLOOM_GOOGLE_API_URL));
}

GoogleCalendarAPI::GoogleCalendarAPI(const QUrl &apiRoot, GoogleSignInClient *signIn)
    : m_network(std::make_unique<QNetworkAccessManager>()), m_apiRoot(apiRoot), m_signIn(signIn)
{
}

GoogleCalendarAPI::~GoogleCalendarAPI() = default;

void GoogleRequestScope::cancel()
{
    // A second call does nothing. The flag also makes stopped() true in every request that uses
    // this scope.
    if (m_cancelled)
        return;
    m_cancelled = true;
    // Aborting finishes a reply at once, which resumes its request; copies, since that changes
    // the lists.
    const QList<QPointer<QNetworkReply>> replies = std::exchange(m_replies, {});
    for (const QPointer<QNetworkReply> &reply : replies) {
        // A QPointer is null once its reply or timer has been destroyed, for instance because its
        // request already returned.
        if (reply)
            reply->abort();
    }
    const QList<QPointer<QTimer>> timers = std::exchange(m_timers, {});
    for (const QPointer<QTimer> &timer : timers) {
        if (timer)
            timer->start(0);
    }
}

void GoogleRequestScope::track(QNetworkReply *reply)
{
    // Dropping destroyed entries on each call keeps the list from growing over the many requests
    // of a long-lived scope.
    m_replies.removeAll(nullptr);
    m_replies.append(reply);
}

void GoogleRequestScope::track(QTimer *timer)
{
    m_timers.removeAll(nullptr);
    m_timers.append(timer);
}

GoogleSignInClient &GoogleCalendarAPI::signIn() const
{
    return m_signIn ? *m_signIn : GoogleSignInClient::shared();
}

std::optional<QString> GoogleCalendarAPI::eventPathSegment(const QString &eventId)
{
    // "." and ".." are unreserved, so encoding leaves them as they are, and as path segments
    // they would name the collection or its parent.
    if (eventId.isEmpty() || eventId == u"." || eventId == u"..")
        return std::nullopt;
    // Every character outside the unreserved set is encoded, so an id containing '/' stays one
    // segment: "a/b" gives "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(eventId));
}

QUrl GoogleCalendarAPI::collectionUrl() const
{
    QUrl url;
    // Only the scheme, host and port come from the root. Any path in the root is replaced, and an
    // unset port stays -1, which means the scheme's default.
    url.setScheme(m_apiRoot.scheme());
    url.setHost(m_apiRoot.host());
    url.setPort(m_apiRoot.port());
    url.setPath(kCollectionPath);
    return url;
}

std::optional<QUrl> GoogleCalendarAPI::eventUrl(const QString &eventId) const
{
    const std::optional<QString> segment = eventPathSegment(eventId);
    if (!segment)
        return std::nullopt;
    QUrl url = collectionUrl();
    // TolerantMode keeps the percent-encoded segment as written. An id that still makes the URL
    // invalid gives nothing, which the callers turn into invalidEventId().
    url.setPath(kCollectionPath + u'/' + *segment, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QCoro::Task<> GoogleCalendarAPI::wait(std::chrono::milliseconds delay, std::shared_ptr<GoogleRequestScope> scope)
{
    // The timer lives in the coroutine frame, which stays alive while it awaits timeout. Its
    // destruction nulls the scope's QPointer to it.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire early, before Retry-After
    if (scope)
        scope->track(&timer); // cancelling fires it at once
    timer.start(delay);
    co_await qCoro(&timer, &QTimer::timeout);
}

QCoro::Task<GoogleResult<QByteArray>> GoogleCalendarAPI::send(QByteArray method, QUrl url, std::optional<QByteArray> body,
                                                              std::shared_ptr<GoogleRequestScope> scope)
{
    // The weak copy lets stopped() notice that m_alive has been released. It is checked after each
    // suspension, before members are used again.
    const std::weak_ptr<char> alive = m_alive;
    const auto stopped = [&] { return alive.expired() || (scope && scope->isCancelled()); };
    std::optional<QString> account;
    if (scope)
        account = scope->account();

    // Each pass asks for the token again, so a retry after a long wait uses a refreshed one. The
    // loop ends only through a co_return.
    for (int attempt = 0;; ++attempt) {
        if (stopped())
            co_return GoogleAPIClient::cancelled();
        const GoogleResult<QString> token = co_await GoogleAPIClient::validAccessToken(signIn(), account);
        // A sign-in error comes back even when the scope was stopped meanwhile: a rejected
        // refresh signs the user out, and the caller may still say why.
        if (!alive.expired() && !token)
            co_return token.error();
        if (stopped())
            co_return GoogleAPIClient::cancelled();

        QNetworkRequest request(url);
        request.setTransferTimeout(int(m_timeout.count()));
        // The bearer token must never follow a redirect to another host.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        // token holds a value here. If alive had expired, stopped() would have returned above;
        // otherwise a failed token returned earlier.
        request.setRawHeader("Authorization", "Bearer " + token.value().toUtf8());
        if (body)
            request.setRawHeader("Content-Type", "application/json");

        QPointer<QNetworkReply> reply;
        // PATCH, like any other method, goes through sendCustomRequest with the body or an empty
        // one.
        if (method == "GET")
            reply = m_network->get(request);
        else if (method == "POST")
            reply = m_network->post(request, body.value_or(QByteArray()));
        else if (method == "DELETE")
            reply = m_network->deleteResource(request);
        else
            reply = m_network->sendCustomRequest(request, method, body.value_or(QByteArray()));
        // The reply is deleted later on every exit from this pass, including a retry. The QPointer
        // check skips a reply that is already gone.
        const auto cleanup = qScopeGuard([reply] {
            if (reply)
                reply->deleteLater();
        });
        if (scope)
            scope->track(reply);

        co_await reply.get();
        // This is checked before the reply is read, so a scope's abort comes back as cancelled()
        // rather than as a network error.
        if (stopped() || !reply)
            co_return GoogleAPIClient::cancelled();
        GoogleResult<QByteArray> outcome = outcomeOf(*reply);
        // At most maxRateLimitRetries + 1 requests are sent, since attempt counts from 0. Success
        // or any other error returns at once.
        if (outcome.ok() || !GoogleAPIClient::isRateLimited(outcome.error()) || attempt >= maxRateLimitRetries)
            co_return outcome;

        // Without Retry-After the wait doubles with each attempt: attempt 0 waits firstBackOff,
        // and attempt 2 waits four times as long.
        const std::chrono::milliseconds delay = retryAfter(*reply).value_or(firstBackOff * (1 << attempt));
        // A wait longer than longestBackOff gives up and returns the rate-limit error.
        if (delay > longestBackOff)
            co_return outcome;
        // m_backOffScale scales only the actual wait, after the comparison. The scope can end the
        // wait early.
        co_await wait(std::chrono::milliseconds(qint64(double(delay.count()) * m_backOffScale)), scope);
    }
}

QCoro::Task<GoogleResult<GoogleCalendarAPI::EventsListResponse>>
GoogleCalendarAPI::fetchPage(QString query, std::optional<QString> pageToken, std::shared_ptr<GoogleRequestScope> scope)
{
    // query is a copy, so the page token never reaches the caller's query for the next page.
    if (pageToken)
        addQueryItem(query, QStringLiteral("pageToken"), *pageToken);
    QUrl url = collectionUrl();
    url.setQuery(query, QUrl::StrictMode);

    const GoogleResult<QByteArray> answer = co_await send("GET", url, std::nullopt, scope);
    if (!answer)
        co_return answer.error();
    co_return decodeEventsPage(answer.value());
}

bool GoogleCalendarAPI::isSyncTokenExpired(const GoogleAPIClient::Error &error)
{
    // Only a failed request with status 410 counts. Any other error, or one without a status,
    // gives false.
    return GoogleAPIClient::failedStatus(error) == 410;
}

QCoro::Task<GoogleResult<GoogleCalendarAPI::FetchResult>> GoogleCalendarAPI::fetchEvents(Calendar calendar,
                                                                                      std::shared_ptr<GoogleRequestScope> scope,
                                                                                      std::optional<QString> syncToken)
{
    FetchResult result;
    result.isIncremental = syncToken.has_value();
    QString query;
    // A token cannot be combined with a time range: it covers every change of the calendar.
    if (syncToken) {
        addQueryItem(query, QStringLiteral("syncToken"), *syncToken);
    } else {
        // A full fetch has only an upper bound, windowDaysAhead days from now in the given
        // calendar. With no lower bound, past events come too.
        result.windowEnd = calendar.addDays(Clock::shared().now(), windowDaysAhead);
        addQueryItem(query, QStringLiteral("timeMax"), GoogleDateFormat::formatDateTime(result.windowEnd));
    }
    // singleEvents expands recurring events into their instances, and showDeleted also returns
    // cancelled events, so removals reach the caller.
    addQueryItem(query, QStringLiteral("singleEvents"), QStringLiteral("true"));
    addQueryItem(query, QStringLiteral("showDeleted"), QStringLiteral("true"));
    addQueryItem(query, QStringLiteral("maxResults"), QString::number(pageSize));

    std::optional<QString> pageToken;
    int pages = 0;
    do {
        GoogleResult<EventsListResponse> page = co_await fetchPage(query, pageToken, scope);
        if (!page)
            co_return page.error();
        result.events.append(std::move(page.value().items));
        pageToken = page.value().nextPageToken;
        // This is overwritten on every page, so the value from the last page read is kept.
        result.nextSyncToken = page.value().nextSyncToken;
        // An empty token would ask for the first page again.
        if (pageToken && pageToken->isEmpty())
            pageToken.reset();
        ++pages;
    } while (pageToken && pages < maxPages);
    result.isComplete = !pageToken;
    // A token from an unfinished listing, or an empty one, is dropped. For example, when all
    // maxPages pages carried a nextPageToken, isComplete is false and no token is returned.
    if (!result.isComplete || (result.nextSyncToken && result.nextSyncToken->isEmpty()))
        result.nextSyncToken.reset();
    co_return result;
}

QCoro::Task<GoogleResult<GoogleCalendarAPI::GoogleEvent>> GoogleCalendarAPI::insertEvent(GoogleEventWrite body,
                                                                                      std::shared_ptr<GoogleRequestScope> scope)
{
    const GoogleResult<QByteArray> answer = co_await send("POST", collectionUrl(), encodeWriteBody(body), scope);
    if (!answer)
        co_return answer.error();
    co_return decodeEvent(answer.value());
}

QCoro::Task<GoogleResult<GoogleCalendarAPI::GoogleEvent>> GoogleCalendarAPI::patchEvent(QString eventId, GoogleEventWrite body,
                                                                                     std::shared_ptr<GoogleRequestScope> scope)
{
    const std::optional<QUrl> url = eventUrl(eventId);
    // An unusable id fails before any request is sent.
    if (!url)
        co_return invalidEventId();
    const GoogleResult<QByteArray> answer = co_await send("PATCH", *url, encodeWriteBody(body), scope);
    if (!answer)
        co_return answer.error();
    co_return decodeEvent(answer.value());
}

QCoro::Task<GoogleResult<>> GoogleCalendarAPI::deleteEvent(QString eventId, std::shared_ptr<GoogleRequestScope> scope)
{
    const std::optional<QUrl> url = eventUrl(eventId);
    if (!url)
        co_return invalidEventId();
    const GoogleResult<QByteArray> answer = co_await send("DELETE", *url, std::nullopt, scope);
    if (!answer)
        co_return answer.error();
    co_return GoogleResult<>(std::monostate{});
}
