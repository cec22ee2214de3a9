/*
 * Runs a local HTTP server that answers the primary calendar's events collection from an in-memory
 * list of event JSON objects. Every request goes through handle(), which records it and then lets
 * a queued Injection, a random fault or a hold decide whether the normal answer from answer() is
 * sent, replaced, dropped or kept until releaseHeld(). Events stay in m_events in creation order,
 * and m_indexOfId maps each id to its position, so any removal from the list must rebuild that
 * index. Each change raises m_updates and stamps "updated" that many seconds after a fixed base.
 * Sync tokens carry that count, so list() can return only the events changed since.
 */
#include "fakegooglecalendar.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QUrlQuery>

namespace {

// List and insert use this path; a single event is this path plus "/" and its escaped id.
const QString kCollectionPath = QStringLiteral("/calendar/v3/calendars/primary/events");

// Gives the plain name that Request::method, injections, holds and answer() compare against; any
// method outside the switch becomes "OTHER", which answer() rejects with 405.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

// Google's error envelope; for example, errorBody(404, "Not Found") gives
// {"error":{"code":404,"message":"Not Found"}}.
QByteArray errorBody(int status, const char *message)
{
    return QJsonDocument(QJsonObject{{u"error"_qs, QJsonObject{{u"code"_qs, status}, {u"message"_qs, QString::fromUtf8(message)}}}})
            .toJson(QJsonDocument::Compact);
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Start or end of an event in milliseconds since the epoch; all-day dates count from UTC midnight.
std::optional<qint64> timeOf(const QJsonValue &time)
{
    const QJsonObject object = time.toObject();
    // "dateTime" wins over "date" when it parses; a member that is missing, not a string or
    // unparseable gives nothing.
    if (object.value(u"dateTime").isString()) {
        const QDateTime dateTime = QDateTime::fromString(object.value(u"dateTime").toString(), Qt::ISODateWithMs);
        if (dateTime.isValid())
            return dateTime.toMSecsSinceEpoch();
    }
    if (object.value(u"date").isString()) {
        const QDate date = QDate::fromString(object.value(u"date").toString(), Qt::ISODate);
        if (date.isValid())
            return date.startOfDay(QTimeZone::utc()).toMSecsSinceEpoch();
    }
    return std::nullopt;
}

// Google's overlap rule for "timeMin" and "timeMax"; events without usable times are listed.
bool overlaps(const QJsonObject &event, const std::optional<qint64> &min, const std::optional<qint64> &max)
{
    const std::optional<qint64> start = timeOf(event.value(u"start"));
    const std::optional<qint64> end = timeOf(event.value(u"end"));
    if (!start || !end)
        return true;
    // Both bounds are exclusive: an event from 10:00 to 11:00 is left out for timeMin 11:00,
    // because *end > *min fails.
    return (!min || *end > *min) && (!max || *start < *max);
}

std::optional<qint64> queryTime(const QUrlQuery &query, const QString &key)
{
    // A missing or unparseable value gives no bound, so the listing is unlimited on that side
    // instead of failing.
    if (!query.hasQueryItem(key))
        return std::nullopt;
    const QDateTime dateTime = QDateTime::fromString(query.queryItemValue(key, QUrl::FullyDecoded), Qt::ISODateWithMs);
    if (!dateTime.isValid())
        return std::nullopt;
    return dateTime.toMSecsSinceEpoch();
}

// Members of `changes` replace those of `target`; null removes them; objects merge the same way.
void mergeInto(QJsonObject &target, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull()) {
            target.remove(it.key());
        } else if (it.value().isObject()) {
            // A member that is absent or not an object in target starts out empty, so the nested
            // changes replace it, and their nulls find nothing to remove.
            QJsonObject nested = target.value(it.key()).toObject();
            mergeInto(nested, it.value().toObject());
            target.insert(it.key(), nested);
        } else {
            target.insert(it.key(), it.value());
        }
    }
}

} // namespace

std::optional<QByteArray> FakeGoogleCalendar::Request::header(const QByteArray &name) const
{
    // When a header appears more than once, the first one wins.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QList<QByteArray> FakeGoogleCalendar::Request::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &header : headers)
        names.append(header.first.toLower());
    return names;
}

QString FakeGoogleCalendar::Request::queryValue(const QString &key) const
{
    return QUrlQuery(query).queryItemValue(key, QUrl::FullyDecoded);
}

FakeGoogleCalendar::FakeGoogleCalendar(QObject *parent) : QObject(parent)
{
    // One handler serves both the collection route and every unmatched path, so requests to any
    // path are recorded and face the same injections and faults; answer() then gives the 404s.
    const auto handler = [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        handle(request, std::move(responder));
    };
    m_server.route(kCollectionPath, handler);
    m_server.setMissingHandler(handler);
    // With no port given, the system picks a free one; listen() returns it, or 0 when listening
    // fails.
    m_port = m_server.listen(QHostAddress::LocalHost);
}

FakeGoogleCalendar::~FakeGoogleCalendar() = default;

QUrl FakeGoogleCalendar::rootUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url;
}

void FakeGoogleCalendar::stopListening()
{
    // A QHttpServer may listen through several servers; each one is closed, so new connections are
    // refused.
    for (QTcpServer *server : m_server.servers())
        server->close();
}

QString FakeGoogleCalendar::addEvent(QJsonObject event)
{
    // Generated ids run "ev1", "ev2" and so on; m_nextId only grows, so an id is not reused after
    // forgetEvent(). A string id from the caller is kept unchanged.
    if (!event.value(u"id").isString())
        event.insert(u"id"_qs, QStringLiteral("ev%1").arg(m_nextId++));
    if (!event.contains(u"status"))
        event.insert(u"status"_qs, u"confirmed"_qs);
    if (!event.contains(u"updated"))
        event.insert(u"updated"_qs, nextUpdated());
    // The recorded index is the position the event is about to take at the end of the list.
    m_indexOfId.insert(event.value(u"id").toString(), m_events.size());
    m_events.append(event);
    return event.value(u"id").toString();
}

QJsonObject FakeGoogleCalendar::timedEvent(const QString &summary, const QString &startDateTime, const QString &endDateTime)
{
    return {{u"summary"_qs, summary},
            {u"start"_qs, QJsonObject{{u"dateTime"_qs, startDateTime}}},
            {u"end"_qs, QJsonObject{{u"dateTime"_qs, endDateTime}}}};
}

QJsonObject FakeGoogleCalendar::allDayEvent(const QString &summary, const QString &startDate, const QString &endDate)
{
    return {{u"summary"_qs, summary},
            {u"start"_qs, QJsonObject{{u"date"_qs, startDate}}},
            {u"end"_qs, QJsonObject{{u"date"_qs, endDate}}}};
}

std::optional<QJsonObject> FakeGoogleCalendar::event(const QString &id) const
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_events.at(index);
}

QList<QJsonObject> FakeGoogleCalendar::liveEvents() const
{
    QList<QJsonObject> live;
    for (const QJsonObject &event : m_events) {
        if (event.value(u"status").toString() != u"cancelled")
            live.append(event);
    }
    return live;
}

void FakeGoogleCalendar::changeEvent(const QString &id, const QJsonObject &changes)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    // "updated" is overwritten after the merge even when changes is empty or holds its own
    // "updated", so every call counts as one change for sync tokens.
    mergeInto(m_events[index], changes);
    m_events[index].insert(u"updated"_qs, nextUpdated());
}

void FakeGoogleCalendar::cancelEvent(const QString &id)
{
    // The event stays in m_events with status "cancelled", so sync listings and showDeleted return
    // it, and patch or delete of it answer 410.
    changeEvent(id, QJsonObject{{u"status"_qs, u"cancelled"_qs}});
}

void FakeGoogleCalendar::forgetEvent(const QString &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    // removeAt shifts every later event down by one, so the whole index is rebuilt; unlike a
    // cancelled event, a forgotten one never appears in sync listings.
    m_events.removeAt(index);
    m_indexOfId.clear();
    for (qsizetype i = 0; i < m_events.size(); ++i)
        m_indexOfId.insert(m_events.at(i).value(u"id").toString(), i);
}

void FakeGoogleCalendar::setFaults(quint32 randomStart, double failRate, double dropRate)
{
    // Seeding with the same randomStart repeats the same sequence of draws.
    m_random.emplace(randomStart);
    m_failRate = failRate;
    m_dropRate = dropRate;
}

bool FakeGoogleCalendar::chance(double rate)
{
    // Without a generator or with a non-positive rate, nothing is drawn, so the sequence left for
    // later decisions is unchanged; a rate of 0.25 succeeds for about one draw in four.
    if (!m_random || rate <= 0)
        return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(*m_random) < rate;
}

void FakeGoogleCalendar::releaseHeld()
{
    // The answers are moved out and m_held is cleared, since a moved-from vector is only
    // guaranteed valid; they are then sent in the order they were held.
    std::vector<HeldAnswer> held = std::move(m_held);
    m_held.clear();
    for (HeldAnswer &entry : held)
        send(*entry.responder, entry.answer);
}

int FakeGoogleCalendar::requestCount(const QByteArray &method) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&](const Request &request) { return request.method == method; }));
}

void FakeGoogleCalendar::handle(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    // Path and query stay percent-encoded so tests can check the client's escaping; recording
    // comes before any fault, so failed and dropped requests are counted too.
    Request recorded{methodName(request.method()), request.url().path(QUrl::FullyEncoded),
                     request.url().query(QUrl::FullyEncoded), request.headers(), request.body()};
    m_requests.append(recorded);
    emit requestReceived();

    // A matching injection is taken first and rules out the random 503. A dropped connection sends
    // nothing and has no effect; a plain injection sends its own status without effect;
    // dropAfterCommit falls through, so the request takes effect.
    std::optional<Injection> injection = takeInjection(recorded.method);
    if (injection && injection->dropConnection) {
        dropAnswer(responder);
        return;
    }
    if (injection && !injection->dropAfterCommit) {
        send(responder, {injection->status, injection->body}, injection->retryAfter);
        return;
    }
    // The random failure comes before answer(), so the request changes nothing.
    if (!injection && chance(m_failRate)) {
        ++m_faultCount;
        send(responder, {503, errorBody(503, "Backend Error")});
        return;
    }
    // answer() applies any insert, patch or delete here, before it is known whether the reply
    // reaches the client; the only injection that gets this far is dropAfterCommit.
    const Answer result = answer(recorded);
    // The || stops early, so a drop-after-commit injection uses no random draw; both kinds of drop
    // count in m_faultCount, while the other injections do not.
    if (injection || chance(m_dropRate)) {
        ++m_faultCount;
        dropAnswer(responder);
        return;
    }
    // The responder moves to the heap so it outlives this call and the connection waits for
    // releaseHeld(); a hold is only used by a request whose answer would otherwise be sent.
    if (takeHold(recorded.method)) {
        m_held.push_back({std::make_unique<QHttpServerResponder>(std::move(responder)), result});
        emit requestHeld();
        return;
    }
    send(responder, result);
}

std::optional<FakeGoogleCalendar::Injection> FakeGoogleCalendar::takeInjection(const QByteArray &method)
{
    // Injections are searched in the order added, and the first matching one decides, even while
    // it only counts down its skip. For answer(503).skipping(1), the first matching request is
    // handled normally and the second gets 503.
    for (qsizetype i = 0; i < m_injections.size(); ++i) {
        Injection &injection = m_injections[i];
        if (!injection.method.isEmpty() && injection.method != method)
            continue;
        if (injection.skip > 0) {
            --injection.skip;
            return std::nullopt;
        }
        const Injection taken = injection;
        // times counts down and the injection is removed at zero; a times that is not positive is
        // never decremented, so it answers every matching request until clearInjections().
        if (injection.times > 0 && --injection.times == 0)
            m_injections.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

bool FakeGoogleCalendar::takeHold(const QByteArray &method)
{
    for (qsizetype i = 0; i < m_holds.size(); ++i) {
        // An empty entry matches any method; each entry is used by one request.
        if (m_holds.at(i).isEmpty() || m_holds.at(i) == method) {
            m_holds.removeAt(i);
            return true;
        }
    }
    return false;
}

FakeGoogleCalendar::Answer FakeGoogleCalendar::answer(const Request &request)
{
    // The collection takes GET (list) and POST (insert), single events take PATCH and DELETE, and
    // anything else there, GET on an event included, is 405.
    if (request.path == kCollectionPath) {
        if (request.method == "GET")
            return list(request);
        if (request.method == "POST")
            return insert(request);
        return {405, errorBody(405, "Method not allowed")};
    }
    const QString prefix = kCollectionPath + u'/';
    if (!request.path.startsWith(prefix))
        return {404, errorBody(404, "Not Found")};
    const QString segment = request.path.mid(prefix.size());
    // Only one further path level names an event; the id is then percent-decoded, so "ab%20cd"
    // names "ab cd".
    if (segment.contains(u'/'))
        return {404, errorBody(404, "Not Found")};
    const QString id = QUrl::fromPercentEncoding(segment.toLatin1());
    if (request.method == "PATCH")
        return patch(id, request);
    if (request.method == "DELETE")
        return remove(id);
    return {405, errorBody(405, "Method not allowed")};
}

FakeGoogleCalendar::Answer FakeGoogleCalendar::list(const Request &request)
{
    const QUrlQuery query(request.query);
    // Only the exact text "true" turns showDeleted on.
    const bool showDeleted = query.queryItemValue(u"showDeleted"_qs) == u"true";
    const std::optional<qint64> min = queryTime(query, u"timeMin"_qs);
    const std::optional<qint64> max = queryTime(query, u"timeMax"_qs);
    int pageSize = m_maxPageSize;
    // maxResults is clamped to 1 through m_maxPageSize: 5000 gives pages of 2500 by default, and a
    // non-numeric value reads as 0 and becomes 1.
    if (query.hasQueryItem(u"maxResults"_qs))
        pageSize = qBound(1, query.queryItemValue(u"maxResults"_qs).toInt(), m_maxPageSize);
    int offset = 0;
    if (query.hasQueryItem(u"pageToken"_qs)) {
        const QString token = query.queryItemValue(u"pageToken"_qs, QUrl::FullyDecoded);
        // Tokens are accepted only if pageToken() made them; they never expire and are not tied to
        // their query, so the offset applies to whatever this request matches.
        if (!m_pageTokens.contains(token))
            return {400, errorBody(400, "Invalid page token")};
        offset = m_pageTokens.value(token);
    }

    // A sync token names a generation and the number of changes made before it was handed out.
    std::optional<int> changesSince;
    if (query.hasQueryItem(u"syncToken"_qs)) {
        if (min || max)
            return {400, errorBody(400, "Sync token cannot be combined with timeMin or timeMax")};
        const QStringList parts = query.queryItemValue(u"syncToken"_qs, QUrl::FullyDecoded).split(u'-');
        // The form is sync-generation-changes: "sync-0-7" is valid until expireSyncTokens(), and
        // it returns events whose "updated" lies more than 7 seconds after the base, that is,
        // changed by the 8th change or later. A malformed token also gets 410.
        if (parts.size() != 3 || parts[0] != u"sync" || parts[1].toInt() != m_syncGeneration)
            return {410, errorBody(410, "Sync token is no longer valid, a full sync is required.")};
        changesSince = parts[2].toInt();
    }
    // This must match the base in nextUpdated(), because seconds after it count changes.
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    QList<QJsonObject> matching;
    for (const QJsonObject &event : m_events) {
        const bool cancelled = event.value(u"status").toString() == u"cancelled";
        // A sync listing ignores showDeleted and the time range and includes cancelled events, so
        // clients learn of deletions.
        if (changesSince) {
            const QDateTime updated = QDateTime::fromString(event.value(u"updated").toString(), Qt::ISODateWithMs);
            if (base.secsTo(updated) > *changesSince)
                matching.append(event);
        } else if ((showDeleted || !cancelled) && overlaps(event, min, max)) {
            matching.append(event);
        }
    }
    QJsonArray items;
    for (qsizetype i = offset; i < matching.size() && i < offset + pageSize; ++i)
        items.append(matching.at(i));
    QJsonObject page{{u"kind"_qs, u"calendar#events"_qs}, {u"items"_qs, items}};
    // Only the last page carries nextSyncToken, holding the current change count. With 5 matches
    // and pages of 2, the pages start at 0, 2 and 4, and the third has one item and the sync
    // token.
    if (offset + pageSize < matching.size())
        page.insert(u"nextPageToken"_qs, pageToken(offset + pageSize));
    else
        page.insert(u"nextSyncToken"_qs, QStringLiteral("sync-%1-%2").arg(m_syncGeneration).arg(m_updates));
    return {200, json(page)};
}

FakeGoogleCalendar::Answer FakeGoogleCalendar::insert(const Request &request)
{
    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    if (!body.isObject())
        return {400, errorBody(400, "Bad Request")};
    QJsonObject event;
    // Merging into an empty object drops null members of the body instead of storing them.
    mergeInto(event, body.object());
    // A client-chosen id: 5 to 1024 characters of base32hex, and never one that exists already,
    // deleted events included.
    if (event.contains(u"id")) {
        const QString id = event.value(u"id").toString();
        // Only 0-9 and lower-case a-v are allowed: "abc12" passes, while "ABC12" and "abcw1" fail.
        // A non-string id reads as empty and fails the length test.
        const bool valid = id.size() >= 5 && id.size() <= 1024 && std::all_of(id.begin(), id.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'v');
        });
        if (!valid)
            return {400, errorBody(400, "Invalid resource id value.")};
        // Cancelled events keep their index entry and so block their id; forgotten ones do not.
        if (indexOf(id) >= 0)
            return {409, errorBody(409, "The requested identifier already exists.")};
    } else {
        event.remove(u"id"_qs);
    }
    // The client's status and "updated" are discarded, so addEvent() sets "confirmed" and a fresh
    // stamp, and the insert counts as a change.
    event.remove(u"status"_qs);
    event.remove(u"updated"_qs);
    const QString id = addEvent(event);
    // The event is looked up again so the reply shows the stored form with id, status and
    // "updated" filled in.
    return {200, json(*this->event(id))};
}

FakeGoogleCalendar::Answer FakeGoogleCalendar::patch(const QString &id, const Request &request)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return {404, errorBody(404, "Not Found")};
    // A cancelled event is not patched again: 410, with "updated" left as it was.
    if (m_events.at(index).value(u"status").toString() == u"cancelled")
        return {410, errorBody(410, "Resource has been deleted")};
    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    if (!body.isObject())
        return {400, errorBody(400, "Bad Request")};
    // Null removes members and "updated" advances; index stays valid because changeEvent() moves
    // no event.
    changeEvent(id, body.object());
    return {200, json(m_events.at(index))};
}

FakeGoogleCalendar::Answer FakeGoogleCalendar::remove(const QString &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return {404, errorBody(404, "Not Found")};
    if (m_events.at(index).value(u"status").toString() == u"cancelled")
        return {410, errorBody(410, "Resource has been deleted")};
    cancelEvent(id);
    // 204 with an empty body, which send() still writes.
    return {204, QByteArray()};
}

qsizetype FakeGoogleCalendar::indexOf(const QString &id) const
{
    // -1 marks an unknown id; callers test for index < 0.
    return m_indexOfId.value(id, -1);
}

// Each change moves "updated" on by one second, in Google's form with milliseconds.
QString FakeGoogleCalendar::nextUpdated()
{
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Pre-increment makes the first change one second after the base, so m_updates always equals
    // the number of changes so far.
    return base.addSecs(++m_updates).toString(Qt::ISODateWithMs);
}

// Opaque tokens that hold characters a query must encode.
QString FakeGoogleCalendar::pageToken(int offset)
{
    // Offset 2 gives "p+2/=&"; asking again for the same offset gives the same token, and every
    // token is kept.
    const QString token = QStringLiteral("p+%1/=&").arg(offset);
    m_pageTokens.insert(token, offset);
    return token;
}

void FakeGoogleCalendar::dropAnswer(QHttpServerResponder &responder)
{
    // abort() closes the socket at once and discards pending data, so the client sees the
    // connection end with no reply; without a socket nothing happens.
    if (QTcpSocket *socket = responder.socket())
        socket->abort();
}

void FakeGoogleCalendar::send(QHttpServerResponder &responder, const Answer &answer, int retryAfter)
{
    // Headers and body go out in separate writes; without this, Nagle's algorithm and delayed
    // acknowledgements hold each answer back for about 40 ms.
    if (QTcpSocket *socket = responder.socket())
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Always with a body (maybe empty), which also sends its length.
    const auto status = static_cast<QHttpServerResponder::StatusCode>(answer.status);
    // Only rate-limited injections pass a non-negative retryAfter; other answers carry only
    // Content-Type.
    if (retryAfter >= 0)
        responder.write(answer.body, {{"Content-Type", "application/json"}, {"Retry-After", QByteArray::number(retryAfter)}}, status);
    else
        responder.write(answer.body, "application/json", status);
}
