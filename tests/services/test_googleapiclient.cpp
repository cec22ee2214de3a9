/*
 * Qt Test suite for the Google API client helpers. It checks how each error kind maps to the
 * user-facing sync message and that failedStatus yields a status code only for request failures.
 * It also checks how validAccessToken behaves against fake and signed-out sign-in clients.
 * messages_data supplies the error and message rows that messages compares. The token tests drive
 * the asynchronous call to completion with awaitTask, then inspect the GoogleResult and the fake's
 * refresh count.
 */
#include "awaittask.h"
#include "fakegooglesignin.h"
#include "googleapiclient.h"

#include <QTest>

using namespace GoogleAPIClient;

// Registering Error as a metatype is what lets QTest::addColumn<Error> and QFETCH carry it through
// data rows.
Q_DECLARE_METATYPE(GoogleAPIClient::Error)

class TestGoogleAPIClient : public QObject
{
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<Error>("error");
        QTest::addColumn<QString>("message");
        const QString denied = u"Google Calendar access was denied. Sign out, sign in again, and allow Calendar access."_qs;
        // Status 401 gives the access-denied text even though a body is present.
        QTest::newRow("401") << Error(APIError::requestFailed(401, u"body"_qs)) << denied;
        QTest::newRow("403") << Error(APIError::requestFailed(403, QString())) << denied;
        const QString slowDown = u"Google Calendar is receiving too many requests. Dayloom will try again later."_qs;
        QTest::newRow("429") << Error(APIError::requestFailed(429, QString())) << slowDown;
        // The reason inside the JSON body changes the mapping: userRateLimitExceeded makes a 403
        // read as the 429 slow-down case rather than as denial.
        QTest::newRow("403 rate limit")
                << Error(APIError::requestFailed(403, uR"({"error":{"errors":[{"reason":"userRateLimitExceeded"}]}})"_qs))
                << slowDown;
        QTest::newRow("403 read-only calendar")
                << Error(APIError::requestFailed(403, uR"({"error":{"errors":[{"reason":"requiredAccessLevel"}]}})"_qs))
                << u"You can't change this event in Google Calendar."_qs;
        // An unrecognised reason falls back to the plain 403 denial text.
        QTest::newRow("403 other reason")
                << Error(APIError::requestFailed(403, uR"({"error":{"errors":[{"reason":"forbidden"}]}})"_qs)) << denied;
        // The response body must not leak into the message; only the status number is shown.
        QTest::newRow("500") << Error(APIError::requestFailed(500, u"secret body"_qs))
                             << u"Google Calendar returned an error (500)."_qs;
        QTest::newRow("404") << Error(APIError::requestFailed(404, QString())) << u"Google Calendar returned an error (404)."_qs;
        // A negative status is still formatted as a code, and the body text is dropped.
        QTest::newRow("invalid id") << Error(APIError::requestFailed(-1, u"Invalid event id"_qs))
                                    << u"Google Calendar returned an error (-1)."_qs;
        QTest::newRow("not signed in") << Error(APIError::notSignedIn()) << u"Not signed in to Google."_qs;
        QTest::newRow("network") << Error(NetworkError{QNetworkReply::HostNotFoundError, u"Host not found"_qs})
                                 << u"Host not found"_qs;
        QTest::newRow("sign-in client") << Error(GoogleSignInError{-2, u"The grant was revoked."_qs})
                                        << u"The grant was revoked."_qs;
        // Decoding errors get a fixed generic message; the detail about the bad field is not
        // shown.
        QTest::newRow("decoding") << Error(DecodingError{u"\"id\" is not a string"_qs})
                                  << u"The data couldn’t be read because it isn’t in the correct format."_qs;
    }

    void messages()
    {
        QFETCH(Error, error);
        QFETCH(QString, message);
        QCOMPARE(syncErrorMessage(error), message);
    }

    void failedStatusOnlyForRequestFailures()
    {
        QCOMPARE(failedStatus(APIError::requestFailed(410, QString())), 410);
        QCOMPARE(failedStatus(APIError::notSignedIn()), std::nullopt);
        QCOMPARE(failedStatus(NetworkError{}), std::nullopt);
    }

    void noUserMeansNotSignedIn()
    {
        // A default-constructed fake has no user, so the result must be notSignedIn with no
        // refresh attempted.
        FakeGoogleSignInClient client;
        const GoogleResult<QString> token = awaitTask(validAccessToken(client));
        QVERIFY(!token.ok());
        QVERIFY(std::get<APIError>(token.error()) == APIError::notSignedIn());
        QCOMPARE(client.refreshCount(), 0);
    }

    void refreshedUsersTokenIsUsed()
    {
        // The token from exactly one refresh is expected to be returned.
        FakeGoogleSignInClient client(FakeGoogleSignInClient::user(u"ada@example.com"_qs, u"fresh"_qs));
        const GoogleResult<QString> token = awaitTask(validAccessToken(client));
        QVERIFY(token.ok());
        QCOMPARE(token.value(), u"fresh"_qs);
        QCOMPARE(client.refreshCount(), 1);
    }

    void refreshErrorPassesUnchanged()
    {
        FakeGoogleSignInClient client(FakeGoogleSignInClient::user(u"ada@example.com"_qs));
        // The sign-in error must come back as a GoogleSignInError with its code and message
        // intact, not converted to an APIError.
        client.setRefreshError(GoogleSignInError{-7, u"No network."_qs});
        const GoogleResult<QString> token = awaitTask(validAccessToken(client));
        QVERIFY(!token.ok());
        const auto &error = std::get<GoogleSignInError>(token.error());
        QCOMPARE(error.code, -7);
        QCOMPARE(error.message, u"No network."_qs);
    }

    void signedOutDefaultClientRefusesTokens()
    {
        SignedOutGoogleClient client;
        const GoogleResult<QString> token = awaitTask(validAccessToken(client));
        QVERIFY(!token.ok());
        QCOMPARE(syncErrorMessage(token.error()), u"Not signed in to Google."_qs);
    }
};

// The class is declared in this .cpp, so its moc output is included here for Q_OBJECT to link.
QTEST_GUILESS_MAIN(TestGoogleAPIClient)
#include "test_googleapiclient.moc"
