#pragma once

#include <QByteArray>
#include <QHash>
#include <QHttpServer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>
#include <random>
#include <optional>
#include <vector>

class QHttpServerRequest;
class QHttpServerResponder;

// An in-process Google Calendar on 127.0.0.1: list (with paging, "showDeleted", "timeMin" and
// "timeMax", or "syncToken" for the changes since an earlier listing), insert, patch and delete on the primary calendar, deleted events kept as cancelled
// entries, injected failures and held replies, and a record of every request.
class FakeGoogleCalendar : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QString path;  // percent-encoded, as sent
        QString query; // percent-encoded, as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The value of a header (names compared without case), or nothing.
        std::optional<QByteArray> header(const QByteArray &name) const;
        QList<QByteArray> headerNames() const; // lower-cased, in the order received
        QString queryValue(const QString &key) const; // decoded
    };

    // An answer that replaces the normal handling of matching requests (their effect included),
    // e.g. Injection::answer(503).forMethod("GET").skipping(1).
    struct Injection
    {
        static Injection answer(int status, QByteArray body = R"({"error":{"code":500,"message":"Injected failure"}})")
        {
            Injection injection;
            injection.status = status;
            injection.body = std::move(body);
            return injection;
        }
        // The connection closes without an answer.
        static Injection droppedConnection()
        {
            Injection injection;
            injection.dropConnection = true;
            return injection;
        }
        // The request takes effect, then the connection closes without the answer.
        static Injection droppedAnswer()
        {
            Injection injection;
            injection.dropAfterCommit = true;
            return injection;
        }
        // 429 with a Retry-After header of `seconds`, or none when negative.
        static Injection rateLimited(int seconds = -1)
        {
            Injection injection = answer(429, R"({"error":{"code":429,"message":"Rate Limit Exceeded","errors":[{"reason":"rateLimitExceeded"}]}})");
            injection.retryAfter = seconds;
            return injection;
        }
        Injection &forMethod(QByteArray name) { method = std::move(name); return *this; }
        Injection &skipping(int requests) { skip = requests; return *this; }
        Injection &repeated(int count) { times = count; return *this; } // -1: every matching request

        QByteArray method;  // empty: any method
        int skip = 0;       // matching requests handled normally first
        int times = 1;      // matching requests answered this way
        int status = 500;
        QByteArray body;
        bool dropConnection = false;
        bool dropAfterCommit = false;
        int retryAfter = -1; // seconds; sent as Retry-After when not negative
    };

    // Random faults on every request from now on, drawn from a generator started at
    // `randomStart`: a share `failRate` is answered 503 without taking effect, and of the rest a
    // share `dropRate` takes effect and then loses its answer (the connection closes). Rates of 0
    // turn them off.
    void setFaults(quint32 randomStart, double failRate, double dropRate);
    int faultCount() const { return m_faultCount; }

    explicit FakeGoogleCalendar(QObject *parent = nullptr);
    ~FakeGoogleCalendar() override;

    // http://127.0.0.1:<port>
    QUrl rootUrl() const;
    // Closes the listening socket: later requests find nobody there.
    void stopListening();

    // Events, in the order they were created. Each is Google's JSON form.
    QString addEvent(QJsonObject event); // gives it an id, "status" and "updated" when missing
    static QJsonObject timedEvent(const QString &summary, const QString &startDateTime, const QString &endDateTime);
    static QJsonObject allDayEvent(const QString &summary, const QString &startDate, const QString &endDate);
    std::optional<QJsonObject> event(const QString &id) const;
    const QList<QJsonObject> &events() const { return m_events; }
    QList<QJsonObject> liveEvents() const; // without the cancelled ones
    // A change made at Google: the members are replaced (null removes) and "updated" moves on.
    void changeEvent(const QString &id, const QJsonObject &changes);
    // Deleted at Google: listed as cancelled from now on.
    void cancelEvent(const QString &id);
    // Gone without a trace (no cancelled entry).
    void forgetEvent(const QString &id);

    // Every sync token handed out so far is answered 410 from now on, as Google does when a
    // token has expired.
    void expireSyncTokens() { ++m_syncGeneration; }

    // Largest page, whatever "maxResults" asks for.
    void setMaxPageSize(int size) { m_maxPageSize = size; }

    void inject(const Injection &injection) { m_injections.append(injection); }
    void clearInjections() { m_injections.clear(); }
    // The next matching request is handled normally but its answer waits for releaseHeld().
    void holdNext(const QByteArray &method = QByteArray()) { m_holds.append(method); }
    int heldCount() const { return int(m_held.size()); }
    void releaseHeld();

    const QList<Request> &requests() const { return m_requests; }
    int requestCount(const QByteArray &method) const;
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived();
    void requestHeld();

private:
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };
    struct HeldAnswer
    {
        std::unique_ptr<QHttpServerResponder> responder;
        Answer answer;
    };

    void handle(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    std::optional<Injection> takeInjection(const QByteArray &method);
    bool takeHold(const QByteArray &method);
    Answer answer(const Request &request);
    Answer list(const Request &request);
    Answer insert(const Request &request);
    Answer patch(const QString &id, const Request &request);
    Answer remove(const QString &id);
    qsizetype indexOf(const QString &id) const;
    QString nextUpdated();
    QString pageToken(int offset);
    static void send(QHttpServerResponder &responder, const Answer &answer, int retryAfter = -1);
    static void dropAnswer(QHttpServerResponder &responder);
    bool chance(double rate);

    QHttpServer m_server;
    quint16 m_port = 0;
    QList<QJsonObject> m_events;
    QList<Request> m_requests;
    QList<Injection> m_injections;
    QList<QByteArray> m_holds;
    std::vector<HeldAnswer> m_held;
    QHash<QString, int> m_pageTokens; // token -> offset of the page it names
    QHash<QString, qsizetype> m_indexOfId;
    std::optional<std::mt19937> m_random;
    double m_failRate = 0;
    double m_dropRate = 0;
    int m_faultCount = 0;
    int m_maxPageSize = 2500;
    int m_nextId = 1;
    int m_updates = 0;
    int m_syncGeneration = 0;
};
