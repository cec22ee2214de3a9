/*
 * Exercises GoogleCalendarAPI against a local fake Calendar server and a fake sign-in client. It
 * checks the exact HTTP requests the API sends and how it turns each answer into a result or an
 * error. Before every test, init builds fresh objects: a fixed clock installed as the shared
 * clock, the fake server, a signed-in fake client, and an API pointed at the server's root URL;
 * cleanup tears them down again. Each test runs the API's coroutine tasks to completion with
 * awaitTask, then inspects the server's recorded requests and stored events. Failures are provoked
 * through server injections (canned answers, dropped connections, held answers) and through the
 * sign-in client's token and error state.
 */
#include "awaittask.h"
#include "clock.h"
#include "fakegooglecalendar.h"
#include "fakegooglesignin.h"
#include "googlecalendarapi.h"

#include <QJsonObject>
#include <QTest>

#include <QCoro/QCoroTask>

using GoogleAPIClient::APIError;
using Injection = FakeGoogleCalendar::Injection;

// Registers Injection with Qt's metatype system so brokenAnswers_data can store it in a QTest data
// column and brokenAnswers can read it back with QFETCH.
Q_DECLARE_METATYPE(Injection)

namespace {

using Api = GoogleCalendarAPI;

// 2024-03-20 08:00 in New York (EDT); 30 days earlier New York still kept EST.
const Instant kNow = Instant::fromDateTime(QDateTime(QDate(2024, 3, 20), QTime(12, 0), QTimeZone::utc()));

// The calendar passed to every listing in these tests; its zone decides the wall-clock day
// arithmetic behind the listing's upper bound and windowEnd.
Calendar newYork()
{
    return Calendar(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));
}

// A timed write body: start and end carry only a UTC dateTime and no all-day date.
// writeRequestShapes expects it to encode to exactly expectedBody, and patchClearsTheOtherTimeForm
// uses it to overwrite an all-day event.
Api::GoogleEventWrite timedBody()
{
    return {u"Standup"_qs, u"Notes"_qs, u"Room 1"_qs,
            {u"2024-05-01T07:30:00Z"_qs, std::nullopt}, {u"2024-05-01T08:00:00Z"_qs, std::nullopt}, std::nullopt};
}

// Maps any client error to the message the user is shown, so tests can compare wording whichever
// error alternative was produced.
QString messageOf(const GoogleAPIClient::Error &error)
{
    return GoogleAPIClient::syncErrorMessage(error);
}

}

class TestGoogleCalendarAPI : public QObject
{
    Q_OBJECT

private:
    // Local fake of the Calendar service; it records every request it receives, stores the events
    // it serves and applies injected misbehaviour.
    std::unique_ptr<FakeGoogleCalendar> m_server;
    // Supplies access tokens to the API; its refreshCount shows how many times the API asked for
    // one.
    std::unique_ptr<FakeGoogleSignInClient> m_signIn;
    // The object under test, built in init against m_server's root URL and the sign-in client.
    std::unique_ptr<Api> m_api;
    // Owned here because Clock::setShared receives only a raw pointer, so the clock must outlive
    // every use through the shared pointer.
    std::unique_ptr<FixedClock> m_clock;

    // The headers a request carries besides those the network layer always adds.
    static QList<QByteArray> ownHeaders(const FakeGoogleCalendar::Request &request)
    {
        // Compared byte for byte, so these names must match the case headerNames reports; the
        // expected header lists in the tests are lower-case too.
        static const QList<QByteArray> transport = {"host", "connection", "accept-encoding", "accept-language",
                                                    "user-agent", "content-length"};
        QList<QByteArray> names = request.headerNames();
        names.removeIf([](const QByteArray &name) { return transport.contains(name); });
        // Sorting makes the comparisons independent of send order: a write always lists
        // authorization before content-type.
        std::sort(names.begin(), names.end());
        return names;
    }

    // All events share the same times, so only the summary "Event i" tells them apart;
    // pagesAreConcatenatedInOrder relies on the third one added being "Event 2".
    void addTimedEvents(int count)
    {
        for (int i = 0; i < count; ++i)
            m_server->addEvent(FakeGoogleCalendar::timedEvent(QStringLiteral("Event %1").arg(i), u"2024-05-02T10:00:00Z"_qs,
                                                              u"2024-05-02T11:00:00Z"_qs));
    }

private slots:
    // Runs before each test function and each data row, so no requests, injections, held answers
    // or token state carry over. The clock is pinned at kNow, which makes every listing bound
    // derived from the shared clock the same on every run.
    void init()
    {
        m_clock = std::make_unique<FixedClock>(kNow);
        Clock::setShared(m_clock.get());
        m_server = std::make_unique<FakeGoogleCalendar>();
        m_signIn = std::make_unique<FakeGoogleSignInClient>(FakeGoogleSignInClient::user(u"ada@example.com"_qs, u"token-1"_qs));
        m_api = std::make_unique<Api>(m_server->rootUrl(), m_signIn.get());
    }

    // The API goes first because it was handed a raw pointer to the sign-in client; the shared
    // clock is cleared so nothing reads m_clock until the next init replaces it.
    void cleanup()
    {
        m_api.reset();
        m_server.reset();
        m_signIn.reset();
        Clock::setShared(nullptr);
    }

    // A default-constructed API targets Google's public endpoint with a 60-second timeout; nothing
    // is sent in this test.
    void defaultRootIsGoogle()
    {
        QCOMPARE(Api::defaultApiRoot(), QUrl(u"https://www.googleapis.com"_qs));
        QCOMPARE(Api().apiRoot(), Api::defaultApiRoot());
        QCOMPARE(Api().timeout(), std::chrono::milliseconds(60'000));
    }

    void listingRequestShape()
    {
        // Even an empty fake calendar answers with a single page, so exactly one request is
        // expected.
        const auto result = awaitTask(m_api->fetchEvents(newYork()));
        QVERIFY(result.ok());
        QCOMPARE(m_server->requests().size(), 1);
        const FakeGoogleCalendar::Request &request = m_server->requests().first();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.path, u"/calendar/v3/calendars/primary/events"_qs);
        // No lower bound; 365 calendar days ahead on New York's wall clock, across both
        // daylight-saving changes.
        QCOMPARE(request.query, u"timeMax=2025-03-20T12:00:00Z&singleEvents=true&showDeleted=true&maxResults=250"_qs);
        // On a GET the API adds only the bearer token; there is no body, so no content type.
        QCOMPARE(ownHeaders(request), QList<QByteArray>{"authorization"});
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));
        QVERIFY(request.body.isEmpty());
        // windowEnd is the same 365-day bound that went into timeMax, computed with the calendar's
        // own day arithmetic rather than a fixed number of seconds.
        QCOMPARE(result.value().windowEnd, newYork().addDays(kNow, 365));
    }

    void writeRequestShapes()
    {
        // This event is the one the patch and delete below act on; the event created by the insert
        // is never touched.
        const QString id = m_server->addEvent(FakeGoogleCalendar::timedEvent(u"Old"_qs, u"2024-05-01T07:00:00Z"_qs,
                                                                             u"2024-05-01T08:00:00Z"_qs));
        // A timed body writes date as an explicit null instead of leaving it out, which is what
        // lets a patch replace an all-day date.
        const QByteArray expectedBody = R"({"summary":"Standup","description":"Notes","location":"Room 1",)"
                                        R"("start":{"dateTime":"2024-05-01T07:30:00Z","date":null},)"
                                        R"("end":{"dateTime":"2024-05-01T08:00:00Z","date":null}})";
        // Insert, patch and delete run in that order, so requests[0], [1] and [2] are the POST,
        // PATCH and DELETE.
        QVERIFY(awaitTask(m_api->insertEvent(timedBody())).ok());
        QVERIFY(awaitTask(m_api->patchEvent(id, timedBody())).ok());
        QVERIFY(awaitTask(m_api->deleteEvent(id)).ok());

        const QList<FakeGoogleCalendar::Request> &requests = m_server->requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].method, "POST");
        QCOMPARE(requests[0].path, u"/calendar/v3/calendars/primary/events"_qs);
        QCOMPARE(requests[1].method, "PATCH");
        QCOMPARE(requests[1].path, u"/calendar/v3/calendars/primary/events/"_qs + id);
        QCOMPARE(requests[2].method, "DELETE");
        QCOMPARE(requests[2].path, u"/calendar/v3/calendars/primary/events/"_qs + id);
        // Only the two writes carry the JSON body and its Content-Type header; the delete has
        // neither.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(requests[i].body, expectedBody);
            QCOMPARE(ownHeaders(requests[i]), (QList<QByteArray>{"authorization", "content-type"}));
            QCOMPARE(requests[i].header("Content-Type"), QByteArray("application/json"));
        }
        QVERIFY(requests[2].body.isEmpty());
        QCOMPARE(ownHeaders(requests[2]), QList<QByteArray>{"authorization"});
        // None of the write requests carries query parameters; only listings do.
        for (const auto &request : requests)
            QVERIFY(request.query.isEmpty());
    }

    // A refreshCount of 2 after two calls shows the API asks the sign-in client for a token before
    // each request instead of reusing the first. The new token appears on the very next request.
    void everyRequestTakesAFreshToken()
    {
        QVERIFY(awaitTask(m_api->insertEvent(timedBody())).ok());
        m_signIn->setAccessToken(u"token-2"_qs);
        QVERIFY(awaitTask(m_api->insertEvent(timedBody())).ok());
        QCOMPARE(m_signIn->refreshCount(), 2);
        QCOMPARE(m_server->requests().at(0).header("Authorization"), QByteArray("Bearer token-1"));
        QCOMPARE(m_server->requests().at(1).header("Authorization"), QByteArray("Bearer token-2"));
    }

    // A refresh error's own text reaches the user unchanged, and a signed-out client yields
    // notSignedIn. In neither case does any request reach the server.
    void tokenFailureSendsNothing()
    {
        m_signIn->setRefreshError(GoogleSignInError{-2, u"The grant was revoked."_qs});
        const auto refused = awaitTask(m_api->insertEvent(timedBody()));
        QVERIFY(!refused.ok());
        QCOMPARE(messageOf(refused.error()), u"The grant was revoked."_qs);

        m_signIn->setRefreshError(std::nullopt);
        m_signIn->signOut();
        const auto signedOut = awaitTask(m_api->fetchEvents(newYork()));
        QVERIFY(!signedOut.ok());
        QVERIFY(std::get<APIError>(signedOut.error()) == APIError::notSignedIn());
        QVERIFY(m_server->requests().isEmpty());
    }

    // The returned event is decoded from the server's answer, not echoed from the body sent: its
    // id and updated stamp exist only on the server.
    void insertReturnsGooglesEvent()
    {
        const auto created = awaitTask(m_api->insertEvent(timedBody()));
        QVERIFY(created.ok());
        const std::optional<QJsonObject> stored = m_server->event(created.value().id);
        QVERIFY(stored);
        QCOMPARE(created.value().updated, stored->value(u"updated").toString());
        QCOMPARE(created.value().summary, u"Standup"_qs);
        QCOMPARE(created.value().start, (Api::EventTime{u"2024-05-01T07:30:00Z"_qs, std::nullopt}));
    }

    // Starting from an all-day event stored with dates only, patching with a timed body leaves no
    // date behind, because the body sends date as null.
    void patchClearsTheOtherTimeForm()
    {
        const QString id = m_server->addEvent(FakeGoogleCalendar::allDayEvent(u"Trip"_qs, u"2024-05-01"_qs, u"2024-05-03"_qs));
        const auto patched = awaitTask(m_api->patchEvent(id, timedBody()));
        QVERIFY(patched.ok());
        QCOMPARE(patched.value().start, (Api::EventTime{u"2024-05-01T07:30:00Z"_qs, std::nullopt}));
        QCOMPARE(patched.value().end, (Api::EventTime{u"2024-05-01T08:00:00Z"_qs, std::nullopt}));
    }

    // Ids go into the path as one percent-encoded segment, whatever they contain.
    void eventIdsAreEncoded_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("segment");
        // Unreserved characters pass through unchanged.
        QTest::newRow("plain") << u"abc123_-.~"_qs << u"abc123_-.~"_qs;
        QTest::newRow("slash") << u"a/b"_qs << u"a%2Fb"_qs;
        // With the slash encoded the segment is not "..", so URL normalisation cannot collapse it
        // into the path before it.
        QTest::newRow("dot segment inside") << u"../x"_qs << u"..%2Fx"_qs;
        QTest::newRow("query and fragment") << u"a?b#c"_qs << u"a%3Fb%23c"_qs;
        // The id's own percent sign is encoded too, so it is never taken as an escape that is
        // already present.
        QTest::newRow("percent and space") << u"50% off"_qs << u"50%25%20off"_qs;
        QTest::newRow("non-ascii") << u"caf\u00e9"_qs << u"caf%C3%A9"_qs;
    }

    // Checks both the raw path the server saw and that the server, after decoding, matched the
    // same id: the fake marks a deleted event cancelled, and the last check reads that status.
    void eventIdsAreEncoded()
    {
        QFETCH(QString, id);
        QFETCH(QString, segment);
        // addEvent returns the id it stored; it must equal the given id for the final lookup to
        // find the event.
        const QString stored = m_server->addEvent(QJsonObject{{u"id"_qs, id}});
        QCOMPARE(stored, id);
        QVERIFY(awaitTask(m_api->deleteEvent(id)).ok());
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().first().path, u"/calendar/v3/calendars/primary/events/"_qs + segment);
        QVERIFY(m_server->event(id)->value(u"status").toString() == u"cancelled");
    }

    // Ids that cannot form a usable path segment: an empty one, and the two dot segments that URL
    // handling would collapse.
    void unusableIdsSendNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << u"."_qs;
        QTest::newRow("dot dot") << u".."_qs;
    }

    // Delete and patch both reject these ids before asking for a token, so refreshCount stays 0
    // and no request is sent. The error is requestFailed with status -1, which the user sees as a
    // generic error (-1).
    void unusableIdsSendNothing()
    {
        QFETCH(QString, id);
        const auto deleted = awaitTask(m_api->deleteEvent(id));
        const auto patched = awaitTask(m_api->patchEvent(id, timedBody()));
        for (const GoogleAPIClient::Error &error : {deleted.error(), patched.error()}) {
            QVERIFY(std::get<APIError>(error) == APIError::requestFailed(-1, u"Invalid event id"_qs));
            QCOMPARE(messageOf(error), u"Google Calendar returned an error (-1)."_qs);
        }
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(m_signIn->refreshCount(), 0);
    }

    void pagesAreConcatenatedInOrder()
    {
        // With pages of at most two events, three events take two requests; the second repeats the
        // first query and adds the page token.
        m_server->setMaxPageSize(2);
        addTimedEvents(3);
        const auto result = awaitTask(m_api->fetchEvents(newYork()));
        QVERIFY(result.ok());
        QCOMPARE(result.value().events.size(), 3);
        QCOMPARE(result.value().events.at(2).summary, u"Event 2"_qs);
        QVERIFY(result.value().isComplete);

        const QList<FakeGoogleCalendar::Request> &requests = m_server->requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(!requests[0].query.contains(u"pageToken"));
        // The same query plus the token, encoded so that "+", "/", "=" and "&" survive.
        QCOMPARE(requests[1].query, requests[0].query + u"&pageToken=p%2B2%2F%3D%26"_qs);
        // queryValue decodes the parameter back to the exact token the fake issued, characters
        // that need escaping included.
        QCOMPARE(requests[1].queryValue(u"pageToken"_qs), u"p+2/=&"_qs);
    }

    // skipping(1) lets the first GET through and fails the second with 503. The whole listing then
    // fails instead of returning the first page's events, and no third request is made.
    void failingSecondPageFailsTheListing()
    {
        m_server->setMaxPageSize(2);
        addTimedEvents(3);
        m_server->inject(Injection::answer(503).forMethod("GET").skipping(1));
        const auto result = awaitTask(m_api->fetchEvents(newYork()));
        QVERIFY(!result.ok());
        QCOMPARE(GoogleAPIClient::failedStatus(result.error()), 503);
        QCOMPARE(m_server->requests().size(), 2);
    }

    // Every page is read: the token for the next listing comes with the last one only.
    void aListingFollowsEveryPageAndEndsWithASyncToken()
    {
        // One event per page and 45 events give 45 pages; a listing that stopped early would show
        // fewer requests or no sync token.
        m_server->setMaxPageSize(1);
        addTimedEvents(45);
        const auto result = awaitTask(m_api->fetchEvents(newYork()));
        QVERIFY(result.ok());
        QCOMPARE(m_server->requests().size(), 45);
        QCOMPARE(result.value().events.size(), 45);
        QVERIFY(result.value().isComplete);
        QVERIFY(result.value().nextSyncToken);
        QVERIFY(!result.value().isIncremental);
    }

    // A full listing, then a change to one event, then a listing with the returned sync token:
    // only the changed event comes back, and the result is marked incremental.
    void aListingWithATokenAsksForChangesOnly()
    {
        addTimedEvents(3);
        const auto first = awaitTask(m_api->fetchEvents(newYork()));
        QVERIFY(first.ok() && first.value().nextSyncToken);
        const QString changed = m_server->events().at(1).value(u"id").toString();
        m_server->changeEvent(changed, QJsonObject{{u"summary"_qs, u"Renamed"_qs}});
        // Cleared so requests().first() below is the token request, not one of the first
        // listing's.
        m_server->clearRequests();

        const auto changes = awaitTask(m_api->fetchEvents(newYork(), {}, first.value().nextSyncToken));
        QVERIFY(changes.ok());
        QVERIFY(changes.value().isIncremental);
        QCOMPARE(changes.value().events.size(), 1);
        QCOMPARE(changes.value().events[0].summary, u"Renamed"_qs);
        // A token covers the whole calendar: no time range goes with it.
        QCOMPARE(m_server->requests().first().queryValue(u"syncToken"_qs), *first.value().nextSyncToken);
        QVERIFY(!m_server->requests().first().query.contains(u"timeMax"_qs));

        // Once the server drops its tokens, the token from the previous listing is refused, and
        // isSyncTokenExpired recognises the resulting error.
        m_server->expireSyncTokens();
        const auto expired = awaitTask(m_api->fetchEvents(newYork(), {}, changes.value().nextSyncToken));
        QVERIFY(!expired.ok());
        QVERIFY(GoogleCalendarAPI::isSyncTokenExpired(expired.error()));
    }

    // Answers that omit or null the items, or end with an empty page token, all complete in one
    // request. The last row shows an empty nextPageToken counts as no further page.
    void unusualListings_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("events");
        QTest::newRow("no items, no token") << QByteArray("{\"kind\":\"calendar#events\"}") << 0;
        QTest::newRow("null items") << QByteArray(R"({"items":null})") << 0;
        QTest::newRow("empty token ends the listing") << QByteArray(R"({"items":[{"id":"a"}],"nextPageToken":""})") << 1;
    }

    void unusualListings()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, events);
        // A plain injection answers the first request, which here is the only one.
        m_server->inject(Injection::answer(200, page));
        const auto result = awaitTask(m_api->fetchEvents(newYork()));
        QVERIFY(result.ok());
        QCOMPARE(result.value().events.size(), events);
        QVERIFY(result.value().isComplete);
        QCOMPARE(m_server->requests().size(), 1);
    }

    // Every broken answer ends in an error with the message the user sees.
    void brokenAnswers_data()
    {
        QTest::addColumn<Injection>("injection");
        QTest::addColumn<QString>("message");
        // A status of 0 selects the DecodingError check in brokenAnswers instead of a
        // requestFailed comparison.
        QTest::addColumn<int>("status"); // of requestFailed; 0 for other errors
        QTest::addColumn<QString>("body");
        const QString denied = u"Google Calendar access was denied. Sign out, sign in again, and allow Calendar access."_qs;
        const QString undecodable = u"The data couldn’t be read because it isn’t in the correct format."_qs;
        // 401 and 403 both map to the sign-in message; the raw body is still kept in requestFailed
        // for the error itself.
        QTest::newRow("401") << Injection::answer(401, "expired") << denied << 401 << u"expired"_qs;
        QTest::newRow("403") << Injection::answer(403, "{}") << denied << 403 << u"{}"_qs;
        QTest::newRow("500") << Injection::answer(500, "oops")
                             << u"Google Calendar returned an error (500)."_qs << 500 << u"oops"_qs;
        QTest::newRow("404 with a UTF-8 body")
                << Injection::answer(404, "gef\xc3\xbchrt")
                << u"Google Calendar returned an error (404)."_qs << 404 << u"gef\u00fchrt"_qs;
        // A body that is not valid UTF-8 is replaced with "Unknown error" in requestFailed, while
        // the user still sees the status message.
        QTest::newRow("non-UTF-8 error body")
                << Injection::answer(502, "bad \xff\xfe bytes")
                << u"Google Calendar returned an error (502)."_qs << 502 << u"Unknown error"_qs;
        // Rows with status 200 fail only while the answer is decoded, so they end in a
        // DecodingError and the generic format message.
        QTest::newRow("success that is not JSON")
                << Injection::answer(200, "<html>") << undecodable << 0 << QString();
        QTest::newRow("item without id")
                << Injection::answer(200, R"({"items":[{"summary":"x"}]})") << undecodable << 0
                << QString();
        QTest::newRow("summary of the wrong type")
                << Injection::answer(200, R"({"items":[{"id":"a","summary":5}]})") << undecodable
                << 0 << QString();
        QTest::newRow("items not an array")
                << Injection::answer(200, R"({"items":{"id":"a"}})") << undecodable << 0
                << QString();
        // 200,000 opening brackets nest too deep to decode; the listing must end in a
        // DecodingError like the other malformed answers.
        QTest::newRow("deeply nested")
                << Injection::answer(200, QByteArray(200000, '[')) << undecodable << 0
                << QString();
    }

    // Each row injects one answer for the listing's first request. Rows with a status expect a
    // requestFailed that carries that status and the decoded body; the others expect a
    // DecodingError.
    void brokenAnswers()
    {
        QFETCH(Injection, injection);
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(QString, body);
        m_server->inject(injection);
        const auto result = awaitTask(m_api->fetchEvents(newYork()));
        QVERIFY(!result.ok());
        QCOMPARE(messageOf(result.error()), message);
        if (status != 0)
            QVERIFY(std::get<APIError>(result.error()) == APIError::requestFailed(status, body));
        else
            QVERIFY(std::holds_alternative<GoogleAPIClient::DecodingError>(result.error()));
    }

    // An insert answer without an id cannot be decoded into an event, even with status 200.
    void insertAnswerWithoutIdIsAnError()
    {
        m_server->inject(Injection::answer(200, R"({"summary":"x"})"));
        const auto result = awaitTask(m_api->insertEvent(timedBody()));
        QVERIFY(!result.ok());
        QVERIFY(std::holds_alternative<GoogleAPIClient::DecodingError>(result.error()));
    }

    // The delete succeeds on status 200 even though the body is not JSON, so delete answers are
    // not decoded.
    void deleteIgnoresTheAnswerBody()
    {
        const QString id = m_server->addEvent(QJsonObject{});
        m_server->inject(Injection::answer(200, "not json"));
        QVERIFY(awaitTask(m_api->deleteEvent(id)).ok());
    }

    // A cancelled event answers a delete with 410 and an unknown id answers a patch with 404;
    // failedStatus passes those codes on to the caller.
    void goneEventsKeepTheirStatus()
    {
        const QString id = m_server->addEvent(QJsonObject{});
        m_server->cancelEvent(id);
        QCOMPARE(GoogleAPIClient::failedStatus(awaitTask(m_api->deleteEvent(id)).error()), 410);
        QCOMPARE(GoogleAPIClient::failedStatus(awaitTask(m_api->patchEvent(u"unknown"_qs, timedBody())).error()), 404);
    }

    void transportFailures()
    {
        // The network layer retries a request whose connection closed; it gives up in the end.
        m_server->inject(Injection::droppedConnection().repeated(-1));
        const auto dropped = awaitTask(m_api->fetchEvents(newYork()));
        // Cleared right after the listing so the timeout and refused-connection parts of this test
        // get a working server.
        m_server->clearInjections();
        QVERIFY(!dropped.ok());
        QVERIFY(std::holds_alternative<GoogleAPIClient::NetworkError>(dropped.error()));
        QVERIFY(!messageOf(dropped.error()).isEmpty());

        // A 200 ms timeout with the next answer held turns into TimeoutError and its fixed
        // message.
        m_api->setTimeout(std::chrono::milliseconds(200));
        m_server->holdNext();
        const auto timedOut = awaitTask(m_api->insertEvent(timedBody()));
        QVERIFY(!timedOut.ok());
        QCOMPARE(std::get<GoogleAPIClient::NetworkError>(timedOut.error()).code, QNetworkReply::TimeoutError);
        QCOMPARE(messageOf(timedOut.error()), u"The request timed out."_qs);
        m_server->releaseHeld(); // to a client that gave up

        // With the server no longer listening the connection is refused, and the user sees the
        // network error's own description instead of a fixed text.
        m_server->stopListening();
        const auto down = awaitTask(m_api->deleteEvent(u"abc"_qs));
        QVERIFY(!down.ok());
        const auto &networkError = std::get<GoogleAPIClient::NetworkError>(down.error());
        QCOMPARE(networkError.code, QNetworkReply::ConnectionRefusedError);
        QCOMPARE(messageOf(down.error()), networkError.description);
    }

    // The insert takes effect on the server before its answer is released, and the task only
    // completes once it is. QTRY_COMPARE keeps the event loop running until the server holds the
    // request, and the final check shows the result is the event the server stored.
    void heldAnswerArrivesWhenReleased()
    {
        m_server->holdNext("POST");
        auto task = m_api->insertEvent(timedBody());
        QTRY_COMPARE(m_server->heldCount(), 1);
        QCOMPARE(m_server->liveEvents().size(), 1); // the insert took effect before the answer
        m_server->releaseHeld();
        const auto created = awaitTask(std::move(task));
        QVERIFY(created.ok());
        QCOMPARE(created.value().id, m_server->liveEvents().first().value(u"id").toString());
    }
};

// Creates the non-GUI application object the network code needs and runs every private slot as a
// test.
QTEST_GUILESS_MAIN(TestGoogleCalendarAPI)
#include "test_googlecalendarapi.moc"
