#pragma once

#include "calendar.h"
#include "calendarevent.h"
#include "googleapiclient.h"
#include "instant.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class GoogleSignInClient;

// Binds requests to one synchronisation pass: every request carries the access token of the
// pass's account and no other, and cancel() aborts the requests in flight and the waits between
// retries, and refuses further ones. A cancelled request fails with GoogleAPIClient::cancelled().
class GoogleRequestScope
{
public:
    explicit GoogleRequestScope(QString account) : m_account(std::move(account)) {}
    GoogleRequestScope(const GoogleRequestScope &) = delete;
    GoogleRequestScope &operator=(const GoogleRequestScope &) = delete;

    // GoogleAPIClient::accountKey of the account the requests belong to.
    const QString &account() const { return m_account; }
    bool isCancelled() const { return m_cancelled; }
    void cancel();

private:
    friend class GoogleCalendarAPI;
    void track(QNetworkReply *reply);
    void track(QTimer *timer);

    QString m_account;
    bool m_cancelled = false;
    QList<QPointer<QNetworkReply>> m_replies;
    QList<QPointer<QTimer>> m_timers;
};

// The four requests to the user's primary Google calendar, their JSON bodies and the conversion
// between a CalendarEvent and Google's event resource. Each request takes a fresh access token just
// before it is built; several may be in flight at once.
class GoogleCalendarAPI
{
public:
    // Google's start or end object: a timed instant or an all-day date.
    struct EventTime
    {
        std::optional<QString> dateTime;
        std::optional<QString> date; // "yyyy-MM-dd"
        bool operator==(const EventTime &) const = default;
    };

    // An event as Google sends it. "updated" is kept verbatim and never parsed.
    struct GoogleEvent
    {
        QString id;
        std::optional<QString> status; // "cancelled" for a deleted event
        std::optional<QString> summary;
        std::optional<QString> description;
        std::optional<QString> location;
        std::optional<EventTime> start;
        std::optional<EventTime> end;
        std::optional<QString> updated;

        bool isCancelled() const { return status == QStringLiteral("cancelled"); }
        bool operator==(const GoogleEvent &) const = default;
    };

    // The body of an insert or a patch. Both keys of each time are always written, the unused
    // one as null, so that a patch switching between timed and all-day clears the other form.
    // An insert carries the client-chosen id first.
    struct GoogleEventWrite
    {
        QString summary;
        QString description;
        QString location;
        EventTime start;
        EventTime end;
        std::optional<QString> id; // inserts only: the id the client chose (GoogleEventId), sent first
        bool operator==(const GoogleEventWrite &) const = default;
    };

    // One page of a listing.
    struct EventsListResponse
    {
        QList<GoogleEvent> items;
        std::optional<QString> nextPageToken;
        std::optional<QString> nextSyncToken; // on the last page only
    };

    // A whole window listing: the pages' items in the order received.
    struct FetchResult
    {
        QList<GoogleEvent> events;
        Instant windowEnd; // the upper bound of a listing without a token
        // False when the listing stopped at the page limit while Google offered more pages:
        // an event missing from `events` may then still exist at Google.
        bool isComplete = true;
        // Google's token for the next listing of changes only; nothing when the listing was cut.
        std::optional<QString> nextSyncToken;
        // Only the changes since a token were listed.
        bool isIncremental = false;
    };

    struct EventTimes
    {
        Instant start;
        Instant end;
        bool isAllDay = false;
        bool operator==(const EventTimes &) const = default;
    };

    // A listing follows every page up to this many (a safety bound, far above a real calendar).
    static constexpr int maxPages = 2000;
    static constexpr int pageSize = 250;
    static constexpr int windowDaysAhead = 365;
    static constexpr std::chrono::milliseconds defaultTimeout{60'000};
    // Rate limiting (429, or 403 with a rate-limit reason): the request is sent again after the
    // server's Retry-After, or after 1, 2, 4 seconds without one; a longer wait, or a fourth
    // refusal, fails the request with the rate-limit error.
    static constexpr int maxRateLimitRetries = 3;
    static constexpr std::chrono::milliseconds firstBackOff{1'000};
    static constexpr std::chrono::milliseconds longestBackOff{30'000};

    // https://www.googleapis.com: scheme, host and port of the API.
    static QUrl defaultApiRoot();

    // Only the scheme, host and port of `apiRoot` are used. Without a sign-in client, the shared
    // one is asked at each request.
    explicit GoogleCalendarAPI(const QUrl &apiRoot = defaultApiRoot(), GoogleSignInClient *signIn = nullptr);
    ~GoogleCalendarAPI();
    GoogleCalendarAPI(const GoogleCalendarAPI &) = delete;
    GoogleCalendarAPI &operator=(const GoogleCalendarAPI &) = delete;

    const QUrl &apiRoot() const { return m_apiRoot; }
    void setApiRoot(const QUrl &apiRoot) { m_apiRoot = apiRoot; }
    std::chrono::milliseconds timeout() const { return m_timeout; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setSignInClient(GoogleSignInClient *signIn) { m_signIn = signIn; }
    // Scales every back-off wait (tests shorten the exponential waits with it).
    void setBackOffScale(double scale) { m_backOffScale = scale; }

    // Without a sync token: every event of the account up to 365 days after now (the shared
    // clock; open-ended series need an end), with no lower bound. With one: only what changed
    // since it, deletions as cancelled events; Google refuses an expired token with 410
    // (isSyncTokenExpired). Any failing page fails the whole listing. With a scope, the requests
    // belong to it.
    QCoro::Task<GoogleResult<FetchResult>> fetchEvents(Calendar calendar = Calendar::current(),
                                                       std::shared_ptr<GoogleRequestScope> scope = {},
                                                       std::optional<QString> syncToken = std::nullopt);
    static bool isSyncTokenExpired(const GoogleAPIClient::Error &error);
    // The created event, with Google's "id" and "updated". With a client-chosen id in the body,
    // an id that exists already (an earlier insert of the same event) fails with 409.
    QCoro::Task<GoogleResult<GoogleEvent>> insertEvent(GoogleEventWrite body,
                                                       std::shared_ptr<GoogleRequestScope> scope = {});
    QCoro::Task<GoogleResult<GoogleEvent>> patchEvent(QString eventId, GoogleEventWrite body,
                                                      std::shared_ptr<GoogleRequestScope> scope = {});
    QCoro::Task<GoogleResult<>> deleteEvent(QString eventId, std::shared_ptr<GoogleRequestScope> scope = {});

    // What Google receives of an event; all-day days are those of the calendar's time zone.
    static GoogleEventWrite makeWriteBody(const CalendarEvent &event, const Calendar &calendar = Calendar::current());
    // Start, end and all-day flag of a received event, or nothing when they are unusable.
    // An all-day end is the local midnight of Google's exclusive end date.
    static std::optional<EventTimes> eventTimes(const GoogleEvent &event, const Calendar &calendar = Calendar::current());

    // JSON forms, with the keys in the order above.
    static QByteArray encodeWriteBody(const GoogleEventWrite &body);
    static GoogleResult<GoogleEvent> decodeEvent(const QByteArray &json);
    static GoogleResult<EventsListResponse> decodeEventsPage(const QByteArray &json);

    // The path segment naming one event: every byte outside the unreserved characters is
    // percent-encoded ("/" too), so an id can only ever name one event. Nothing for an id that
    // no encoding makes safe ("", "." and "..").
    static std::optional<QString> eventPathSegment(const QString &eventId);

private:
    QCoro::Task<GoogleResult<EventsListResponse>> fetchPage(QString query, std::optional<QString> pageToken,
                                                            std::shared_ptr<GoogleRequestScope> scope);
    QCoro::Task<GoogleResult<QByteArray>> send(QByteArray method, QUrl url, std::optional<QByteArray> body,
                                               std::shared_ptr<GoogleRequestScope> scope);
    QCoro::Task<> wait(std::chrono::milliseconds delay, std::shared_ptr<GoogleRequestScope> scope);
    QUrl collectionUrl() const;
    std::optional<QUrl> eventUrl(const QString &eventId) const;
    GoogleSignInClient &signIn() const;

    std::unique_ptr<QNetworkAccessManager> m_network;
    QUrl m_apiRoot;
    std::chrono::milliseconds m_timeout = defaultTimeout;
    GoogleSignInClient *m_signIn = nullptr;
    double m_backOffScale = 1.0;
    // Expires with this object: a coroutine resumed after it checks this before touching members.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
