/*
 * Tests the Google OAuth sign-in client against a fake OAuth server, a fake browser and an
 * in-memory secret store, all rebuilt in init for each test. A sign-in opens the authorization URL
 * through the fake browser, and visiting it leads to the client's loopback redirect. The client
 * then exchanges the code at the token endpoint, fetches the account details and saves the refresh
 * token as a secret. A restart is a new client on the same secret store, and a fixed shared clock
 * drives token expiry. Running collects coroutine results, so a test can check that a call is
 * still outstanding before waiting for it.
 */
#include "clock.h"
#include "fakegoogleoauth.h"
#include "googleoauthclient.h"
#include "memorysecretstore.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWindow>

#include <QCoro/QCoroTask>

namespace {

using Result = GoogleSignInClient::Result;

const QString kCalendarScope = QStringLiteral("https://www.googleapis.com/auth/calendar.events");
// The start time of the fixed clock, which init resets.
const Instant kStart = Instant::fromSeconds(750'000'000);

// A task started now whose answer the test collects later, or checks is still outstanding.
template <typename T>
class Running
{
public:
    // The continuation stores the value and, if result() is waiting, quits its loop. The state is
    // shared by pointer, so the value has a place to go whether or not result() has been called
    // yet. A task that finishes at once has its value before the constructor returns.
    explicit Running(QCoro::Task<T> &&task) : m_state(std::make_shared<State>())
    {
        m_continuation = task.then([state = m_state](T value) {
            state->value.emplace(std::move(value));
            if (state->loop)
                state->loop->quit();
        });
    }

    // True as soon as the continuation has stored a value.
    bool isFinished() const { return m_state->value.has_value(); }
    // The answer, waiting for it up to five seconds; nothing when it did not come.
    std::optional<T> result()
    {
        if (!isFinished()) {
            QEventLoop loop;
            // The timer quits the loop after 5 s if no value comes; the continuation quits it
            // earlier.
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            m_state->loop = &loop;
            loop.exec();
            // Cleared after the loop ends, so a late continuation does not reach a loop that no
            // longer exists.
            m_state->loop = nullptr;
        }
        // Empty when the five seconds ran out first.
        return m_state->value;
    }

private:
    // value is set by the continuation; loop is set only while result() runs its event loop.
    struct State
    {
        std::optional<T> value;
        QEventLoop *loop = nullptr;
    };
    std::shared_ptr<State> m_state;
    // Kept so the continuation stays attached to the task for the lifetime of the Running.
    QCoro::Task<> m_continuation;
};

template <typename T>
std::optional<T> await(QCoro::Task<T> &&task)
{
    // Starts the task and waits in one step, for calls whose progress the test does not inspect.
    return Running<T>(std::move(task)).result();
}

// Text for QVERIFY2 failure messages that explains why a result is not the expected user.
QString describe(const std::optional<Result> &result)
{
    if (!result)
        return QStringLiteral("no answer");
    if (const auto *error = std::get_if<GoogleSignInError>(&*result))
        return QStringLiteral("error %1: %2").arg(error->code).arg(error->message);
    return QStringLiteral("user ") + std::get<GoogleUser>(*result).userId;
}

// Empty both when no answer came and when the answer is an error.
std::optional<GoogleUser> userOf(const std::optional<Result> &result)
{
    if (const GoogleUser *user = result ? std::get_if<GoogleUser>(&*result) : nullptr)
        return *user;
    return std::nullopt;
}

// Empty both when no answer came and when the answer is a user.
std::optional<GoogleSignInError> errorOf(const std::optional<Result> &result)
{
    if (const GoogleSignInError *error = result ? std::get_if<GoogleSignInError>(&*result) : nullptr)
        return *error;
    return std::nullopt;
}

// An address where nobody listens.
QUrl closedPortUrl(const QString &path)
{
    // Listening on an ephemeral port finds a free one. The server closes when this function
    // returns, so in these tests connections to the URL are refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QUrl url(QStringLiteral("http://127.0.0.1"));
    url.setPort(server.serverPort());
    url.setPath(path);
    return url;
}

// Replaces the whole query, dropping whatever query the URL had.
QUrl withQuery(QUrl url, const QString &query)
{
    url.setQuery(query);
    return url;
}

}

class TestGoogleOAuthClient : public QObject
{
    Q_OBJECT

    FixedClock m_clock{kStart};
    // All four are rebuilt in init, so no test sees another's tokens, recorded requests or stored
    // secret.
    std::unique_ptr<FakeGoogleOAuth> m_google;
    std::unique_ptr<FakeBrowser> m_browser;
    std::unique_ptr<MemorySecretStore> m_secrets;
    std::unique_ptr<GoogleOAuthClient> m_client;

    // The application started again on the same computer: same secrets, a new client.
    std::unique_ptr<GoogleOAuthClient> restartedClient(const GoogleOAuthConfig &config)
    {
        // Each client reads the same secret store, which is how restored sign-ins and removed
        // secrets show across clients.
        auto client = std::make_unique<GoogleOAuthClient>(config, *m_secrets);
        client->setBrowserOpener(m_browser->opener());
        return client;
    }

    // Asks only for the calendar scope; the client adds the identity scopes itself.
    std::optional<Result> signIn(GoogleOAuthClient &client, QWindow *presenter = nullptr)
    {
        return await(client.signIn(presenter, {kCalendarScope}));
    }

private slots:
    void init()
    {
        // The client takes its time from the shared clock, which points at this test's fixed clock
        // until cleanup.
        Clock::setShared(&m_clock);
        m_clock.set(kStart);
        m_google = std::make_unique<FakeGoogleOAuth>();
        m_browser = std::make_unique<FakeBrowser>();
        m_secrets = std::make_unique<MemorySecretStore>();
        m_client = restartedClient(m_google->config());
    }

    void cleanup()
    {
        // The client is destroyed while the shared clock is still set.
        m_client.reset();
        Clock::setShared(nullptr);
    }

    void signInRunsTheCodeFlowWithPkce()
    {
        QWindow presenter;
        presenter.show();
        // Another window takes focus first, so the later check shows the client bringing the
        // presenting window back to the front.
        QWindow other;
        other.show();
        other.requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &other);
        QSignalSpy signingIn(m_client.get(), &GoogleSignInClient::signingInChanged);
        QSignalSpy userChanged(m_client.get(), &GoogleSignInClient::currentUserChanged);

        const std::optional<Result> result = signIn(*m_client, &presenter);

        const std::optional<GoogleUser> user = userOf(result);
        QVERIFY2(user, qPrintable(describe(result)));
        QCOMPARE(user->userId, u"108234567890"_qs);
        QCOMPARE(user->accessToken, m_google->lastAccessToken());
        QCOMPARE(user->profile, (GoogleProfile{u"Ada Lovelace"_qs, u"ada@example.com"_qs,
                                               QUrl(u"https://lh3.googleusercontent.com/a/ACg8ocK=s96-c"_qs)}));
        QCOMPARE(m_client->currentUser()->accessToken, user->accessToken);
        QCOMPARE(userChanged.count(), 1);
        // One change on starting the sign-in and one on finishing it.
        QCOMPARE(signingIn.count(), 2);
        QVERIFY(!m_client->isSigningIn());
        QTRY_COMPARE(QGuiApplication::focusWindow(), &presenter);
        // The browser's last page is the client's answer on the loopback redirect.
        QTRY_VERIFY(m_browser->lastPage().contains("Dayloom: you can close this tab and return to the app."));

        // What the consent page was asked for.
        const QUrlQuery authorization(m_browser->lastOpenedUrl());
        QCOMPARE(m_browser->lastOpenedUrl().path(), FakeGoogleOAuth::authorizePath);
        // The client prepends openid, email and profile to the requested scope, separated by
        // spaces.
        QCOMPARE(authorization.queryItemValue(u"scope"_qs, QUrl::FullyDecoded).split(u' '),
                 (QStringList{u"openid"_qs, u"email"_qs, u"profile"_qs, kCalendarScope}));
        // Offline access and a forced consent prompt are both requested.
        QCOMPARE(authorization.queryItemValue(u"access_type"_qs), u"offline"_qs);
        QCOMPARE(authorization.queryItemValue(u"prompt"_qs), u"consent"_qs);
        const QUrl redirect(authorization.queryItemValue(u"redirect_uri"_qs, QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), u"127.0.0.1"_qs);
        // The state has at least 16 characters, and callbacks must carry it back, as a later test
        // checks.
        QVERIFY(authorization.queryItemValue(u"state"_qs).size() >= 16);

        // One code exchange, by the client itself (the fake checked code, verifier and redirect
        // address), then the account details with the new token.
        const QList<FakeGoogleOAuth::Request> tokenRequests = m_google->requests(FakeGoogleOAuth::tokenPath);
        QCOMPARE(tokenRequests.size(), 1);
        QCOMPARE(tokenRequests[0].formValue(u"grant_type"_qs), u"authorization_code"_qs);
        // The account details are fetched with the new access token as a bearer token.
        QCOMPARE(m_google->requests(FakeGoogleOAuth::userInfoPath).last().header("Authorization"),
                 QByteArray("Bearer " + user->accessToken.toUtf8()));

        // The refresh token is kept as a secret, the access token is not.
        QVERIFY(m_secrets->secret().has_value());
        QVERIFY(m_secrets->secret()->contains(m_google->lastRefreshToken().toUtf8()));
        QVERIFY(!m_secrets->secret()->contains(user->accessToken.toUtf8()));

        // The loopback listener is closed after the answer.
        m_browser->visit(withQuery(redirect, u"code=late&state=x"_qs));
        QTRY_COMPARE(m_browser->pagesLoaded(), 2);
        QCOMPARE(m_browser->lastError(), QNetworkReply::ConnectionRefusedError);
    }

    void browserAnswersOtherThanACode_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // access_denied maps to the cancel code with a fixed message. Any other error maps to the
        // unknown code and quotes the error, plus its description in parentheses when one is
        // given.
        QTest::newRow("refused consent") << u"access_denied"_qs << QString() << GoogleSignInError::cancelledCode
                                         << u"The Google sign-in was cancelled."_qs;
        QTest::newRow("other error") << u"invalid_scope"_qs << u"Some requested scopes were invalid."_qs
                                     << GoogleSignInError::unknownCode
                                     << u"Google refused the sign-in: invalid_scope (Some requested scopes were invalid.)"_qs;
        QTest::newRow("other error without description") << u"server_error"_qs << QString() << GoogleSignInError::unknownCode
                                                         << u"Google refused the sign-in: server_error"_qs;
    }

    void browserAnswersOtherThanACode()
    {
        QFETCH(QString, error);
        QFETCH(QString, description);
        m_google->setAuthorizationError(error, description);
        const std::optional<Result> result = signIn(*m_client);
        const std::optional<GoogleSignInError> failure = errorOf(result);
        QVERIFY2(failure, qPrintable(describe(result)));
        QTEST(failure->code, "code");
        QTEST(failure->message, "message");
        QVERIFY(!m_client->isSigningIn());
        QVERIFY(!m_client->hasSignedInUser());
        // With no code there is no token exchange.
        QCOMPARE(m_google->requestCount(FakeGoogleOAuth::tokenPath), 0);
    }

    void aWaitingSignInEndsWithTheCancelCode()
    {
        m_client->setBrowserOpener(m_browser->opener(false)); // the user does nothing in the browser
        QSignalSpy signingIn(m_client.get(), &GoogleSignInClient::signingInChanged);

        // Empty scopes. The attempt stays open because nothing visits the redirect.
        Running<Result> cancelled(m_client->signIn(nullptr, {}));
        QVERIFY(m_client->isSigningIn());
        // Cancelling answers at once: isSigningIn is false right after the call, and the waiting
        // task gets the cancel code.
        m_client->cancelSignIn();
        QVERIFY(!m_client->isSigningIn());
        QCOMPARE(signingIn.count(), 2);
        QCOMPARE(errorOf(cancelled.result())->code, GoogleSignInError::cancelledCode);

        Running<Result> signedOut(m_client->signIn(nullptr, {}));
        // Signing out also ends a waiting sign-in with the cancel code.
        m_client->signOut();
        QCOMPARE(errorOf(signedOut.result())->code, GoogleSignInError::cancelledCode);

        // A second sign-in replaces the waiting one, which answers with the cancel code.
        Running<Result> replaced(m_client->signIn(nullptr, {}));
        Running<Result> second(m_client->signIn(nullptr, {}));
        QCOMPARE(errorOf(replaced.result())->code, GoogleSignInError::cancelledCode);
        QVERIFY(m_client->isSigningIn());
        QVERIFY(!second.isFinished());
        // The last opened URL is the second attempt's authorization page; visiting it completes
        // that attempt.
        m_browser->visit(m_browser->lastOpenedUrl());
        QVERIFY2(userOf(second.result()), qPrintable(describe(second.result())));
        QVERIFY(!m_client->isSigningIn());
    }

    void aCallbackWithoutTheAttemptsStateIsIgnored()
    {
        m_client->setBrowserOpener(m_browser->opener(false));
        Running<Result> running(m_client->signIn(nullptr, {}));
        const QUrlQuery authorization(m_browser->lastOpenedUrl());
        const QUrl redirect(authorization.queryItemValue(u"redirect_uri"_qs, QUrl::FullyDecoded));

        // A wrong state, no state, and an error with no state. Each must get a page in reply yet
        // leave the attempt waiting.
        for (const QString &query : {u"code=forged&state=wrong"_qs, u"code=forged"_qs, u"error=access_denied"_qs}) {
            const int loaded = m_browser->pagesLoaded();
            m_browser->visit(withQuery(redirect, query));
            QTRY_COMPARE(m_browser->pagesLoaded(), loaded + 1);
            QVERIFY2(!running.isFinished(), qPrintable(query));
            QVERIFY(m_client->isSigningIn());
            // The browser is told, not sent away with "you can close this tab".
            QVERIFY2(m_browser->lastPage().contains("this sign-in was not started by this Dayloom window"),
                     m_browser->lastPage().constData());
            QVERIFY(!m_browser->lastPage().contains("you can close this tab and return"));
        }

        m_browser->visit(m_browser->lastOpenedUrl());
        QVERIFY2(userOf(running.result()), qPrintable(describe(running.result())));
        // Exactly one token request shows that the forged codes were never exchanged.
        QCOMPARE(m_google->requestCount(FakeGoogleOAuth::tokenPath), 1);
        QTRY_VERIFY(m_browser->lastPage().contains("you can close this tab and return"));
    }

    void tokenEndpointFailuresAreDescribed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("OAuth error") << 401
                                     << QByteArray(R"({"error":"invalid_client","error_description":"The OAuth client was not found."})")
                                     << u"The token request failed: invalid_client (The OAuth client was not found.)"_qs;
        QTest::newRow("not JSON") << 502 << QByteArray("<html>Bad Gateway</html>") << u"The token request failed: HTTP 502"_qs;
        QTest::newRow("no answer") << 0 << QByteArray() << u"The token request failed: Connection refused"_qs;
    }

    void tokenEndpointFailuresAreDescribed()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        GoogleOAuthConfig config = m_google->config();
        // The status 0 row points the token URL at a closed port instead of making the fake fail.
        if (status == 0)
            config.tokenUrl = closedPortUrl(FakeGoogleOAuth::tokenPath);
        else
            m_google->setTokenFailure(status, body);
        m_client = restartedClient(config);

        const std::optional<Result> result = signIn(*m_client);

        const std::optional<GoogleSignInError> failure = errorOf(result);
        QVERIFY2(failure, qPrintable(describe(result)));
        // Each row uses the unknown code; only the message tells the kinds of failure apart.
        QCOMPARE(failure->code, GoogleSignInError::unknownCode);
        QTEST(failure->message, "message");
        QVERIFY(!m_client->hasSignedInUser());
        // Nothing is saved when the exchange fails.
        QVERIFY(!m_secrets->secret());
    }

    void aSignInThatCannotStartFailsAtOnce_data()
    {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<QString>("message");
        // An empty client ID fails with the unavailable message before any browser opens. A
        // browser that cannot open fails after one attempt, with a code other than the unavailable
        // one.
        QTest::newRow("no client ID") << QString() << true
                                      << GoogleOAuthConfig::unavailableMessage;
        QTest::newRow("no browser") << FakeGoogleOAuth::clientId << false
                                    << u"Dayloom couldn’t open the web browser for the Google sign-in."_qs;
    }

    void aSignInThatCannotStartFailsAtOnce()
    {
        QFETCH(QString, clientId);
        QFETCH(bool, browserOpens);
        GoogleOAuthConfig config = m_google->config();
        config.clientId = clientId;
        m_client = restartedClient(config);
        int opened = 0;
        // Counts attempts to open the browser and reports success only if the row says so.
        m_client->setBrowserOpener([&](const QUrl &) {
            ++opened;
            return browserOpens;
        });

        Running<Result> running(m_client->signIn(nullptr, {kCalendarScope}));

        // Both failures happen without waiting on anything, so the task is finished right after it
        // starts.
        QVERIFY(running.isFinished());
        const std::optional<GoogleSignInError> failure = errorOf(running.result());
        QVERIFY(failure);
        QTEST(failure->message, "message");
        // The user is told what it means for them, not how to configure a build.
        QVERIFY(!failure->message.contains(u"DAYLOOM_"_qs));
        QCOMPARE(failure->code == GoogleSignInError::unavailableCode, clientId.isEmpty());
        QCOMPARE(opened, clientId.isEmpty() ? 0 : 1);
        QVERIFY(!m_client->isSigningIn());
    }

    void anAccountWithoutProfileSignsInWithoutOne()
    {
        // User info with only a subject: the sign-in succeeds without a profile.
        m_google->setUserInfo({{u"sub"_qs, u"42"_qs}});
        const std::optional<Result> result = signIn(*m_client);
        QVERIFY2(userOf(result), qPrintable(describe(result)));
        QCOMPARE(userOf(result)->userId, u"42"_qs);
        QCOMPARE(userOf(result)->profile, std::nullopt);

        // Empty user info has no subject, so this sign-in fails.
        m_google->setUserInfo({});
        const std::optional<Result> nameless = signIn(*m_client);
        QVERIFY(errorOf(nameless));
        QCOMPARE(m_client->currentUser()->userId, u"42"_qs); // the failed sign-in changed nothing
    }

    void aSignInThatCannotBeSavedFails()
    {
        // A write error, unlike the refusing keyring in the last test, fails the sign-in with the
        // keychain code and the store's own message.
        m_secrets->setWriteError(u"The keyring is locked."_qs);
        const std::optional<GoogleSignInError> failure = errorOf(signIn(*m_client));
        QVERIFY(failure);
        QCOMPARE(failure->code, GoogleSignInError::keychainCode);
        QVERIFY(failure->message.contains(u"The keyring is locked."));
        QVERIFY(!m_client->hasSignedInUser());
    }

    void aRestartRestoresTheUserWithoutTheBrowser()
    {
        const GoogleUser signedIn = userOf(signIn(*m_client)).value_or(GoogleUser());
        QVERIFY(!signedIn.userId.isEmpty());
        m_client.reset();
        // Browser openings so far, to show that the restore opens none.
        const int opened = m_browser->openedUrls().size();

        auto restarted = restartedClient(m_google->config());
        QSignalSpy userChanged(restarted.get(), &GoogleSignInClient::currentUserChanged);
        // Restoring gets a new access token with the stored refresh token instead of opening the
        // browser.
        const std::optional<Result> result = await(restarted->restorePreviousSignIn());

        const std::optional<GoogleUser> user = userOf(result);
        QVERIFY2(user, qPrintable(describe(result)));
        QCOMPARE(user->userId, signedIn.userId);
        QCOMPARE(user->profile, signedIn.profile);
        QCOMPARE(user->accessToken, m_google->lastAccessToken());
        // The restored token is new, not one kept from the earlier sign-in.
        QVERIFY(user->accessToken != signedIn.accessToken);
        QCOMPARE(restarted->currentUser()->accessToken, user->accessToken);
        QCOMPARE(userChanged.count(), 1);
        QCOMPARE(m_browser->openedUrls().size(), opened);

        // A name changed at Google since is taken over, and kept for an offline start.
        QJsonObject renamed = FakeGoogleOAuth::defaultUserInfo();
        renamed.insert(u"name"_qs, u"Ada King"_qs);
        m_google->setUserInfo(renamed);
        auto again = restartedClient(m_google->config());
        QCOMPARE(userOf(await(again->restorePreviousSignIn())).value_or(GoogleUser()).profile.value_or(GoogleProfile()).name, u"Ada King"_qs);
        // With the server gone, the next restore can only use the stored record, which must
        // already hold the new name.
        m_google->stopListening();
        auto offline = restartedClient(m_google->config());
        QCOMPARE(userOf(await(offline->restorePreviousSignIn())).value_or(GoogleUser()).profile.value_or(GoogleProfile()).name, u"Ada King"_qs);
    }

    void restoreWithoutAUsableSecret_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("secret");
        QTest::addColumn<std::optional<QString>>("readError");
        QTest::addColumn<int>("code");
        // Nothing stored and a record that is not valid JSON both count as nothing to restore; a
        // failure to read the store itself gives the keychain code.
        QTest::newRow("nothing stored") << std::optional<QByteArray>() << std::optional<QString>()
                                        << GoogleSignInError::nothingToRestoreCode;
        QTest::newRow("unreadable record") << std::optional<QByteArray>("{\"refreshTok") << std::optional<QString>()
                                           << GoogleSignInError::nothingToRestoreCode;
        QTest::newRow("keyring error") << std::optional<QByteArray>() << std::optional<QString>(u"Access denied"_qs)
                                       << GoogleSignInError::keychainCode;
    }

    void restoreWithoutAUsableSecret()
    {
        QFETCH(std::optional<QByteArray>, secret);
        QFETCH(std::optional<QString>, readError);
        m_secrets->setSecret(secret);
        m_secrets->setReadError(readError);
        const std::optional<GoogleSignInError> failure = errorOf(await(m_client->restorePreviousSignIn()));
        QVERIFY(failure);
        QTEST(failure->code, "code");
        QVERIFY(!m_client->hasSignedInUser());
        // Without a refresh token, no request reaches the token endpoint.
        QCOMPARE(m_google->requestCount(FakeGoogleOAuth::tokenPath), 0);
    }

    void anExpiringAccessTokenIsRefreshedBeforeItIsHandedOut()
    {
        // Access tokens expire 3600 s after they are issued.
        m_google->setExpiresIn(3600);
        const QString first = userOf(signIn(*m_client)).value_or(GoogleUser()).accessToken;
        QVERIFY(!first.isEmpty());

        // Valid for at least another minute: handed out as it is.
        m_clock.advance(3600 - 61);
        // After 3539 s the token has 61 s left and is returned without a request; the one token
        // request so far is the sign-in's.
        QCOMPARE(userOf(await(m_client->refreshTokensIfNeeded()))->accessToken, first);
        QCOMPARE(m_google->requestCount(FakeGoogleOAuth::tokenPath), 1);

        // Now 59 s are left, under a minute, so the token is refreshed with the refresh_token
        // grant.
        m_clock.advance(2);
        const std::optional<Result> refreshed = await(m_client->refreshTokensIfNeeded());
        QVERIFY2(userOf(refreshed), qPrintable(describe(refreshed)));
        const QString second = userOf(refreshed)->accessToken;
        QVERIFY(second != first);
        QCOMPARE(second, m_google->lastAccessToken());
        QCOMPARE(m_client->currentUser()->accessToken, second);
        const FakeGoogleOAuth::Request refresh = m_google->requests(FakeGoogleOAuth::tokenPath).last();
        QCOMPARE(refresh.formValue(u"grant_type"_qs), u"refresh_token"_qs);
        QCOMPARE(refresh.formValue(u"refresh_token"_qs), m_google->lastRefreshToken());

        // Callers asking at the same time share one refresh.
        m_clock.advance(3600);
        Running<Result> a(m_client->refreshTokensIfNeeded());
        Running<Result> b(m_client->refreshTokensIfNeeded());
        const std::optional<Result> resultA = a.result();
        const std::optional<Result> resultB = b.result();
        QVERIFY(userOf(resultA) && userOf(resultB));
        QCOMPARE(userOf(resultA)->accessToken, m_google->lastAccessToken());
        QCOMPARE(userOf(resultB)->accessToken, m_google->lastAccessToken());
        // Three token requests in all: the sign-in, the refresh above, and one refresh shared by
        // both callers.
        QCOMPARE(m_google->requestCount(FakeGoogleOAuth::tokenPath), 3);
    }

    void aRevokedRefreshTokenEndsTheSignIn()
    {
        QVERIFY(userOf(signIn(*m_client)));
        m_clock.advance(7200);

        // A failure that is not Google's refusal keeps the user.
        m_google->setTokenFailure(503, QByteArray());
        const std::optional<GoogleSignInError> unavailable = errorOf(await(m_client->refreshTokensIfNeeded()));
        QVERIFY(unavailable);
        // With an empty body the message reports only the HTTP status.
        QCOMPARE(unavailable->message, u"The token request failed: HTTP 503"_qs);
        QVERIFY(m_client->hasSignedInUser());
        QVERIFY(m_secrets->secret());

        m_google->setTokenFailure(0, QByteArray());
        // The fake now refuses the stored refresh token as revoked.
        m_google->revoke(m_google->lastRefreshToken());
        QSignalSpy userChanged(m_client.get(), &GoogleSignInClient::currentUserChanged);
        const std::optional<GoogleSignInError> revoked = errorOf(await(m_client->refreshTokensIfNeeded()));
        QVERIFY(revoked);
        QCOMPARE(revoked->message, u"Your Google sign-in has expired or was revoked. Sign in with Google again to sync."_qs);
        // A refusal signs the user out: the user is cleared with one change signal and the secret
        // is removed, so a further refresh finds nothing to restore.
        QVERIFY(!m_client->hasSignedInUser());
        QCOMPARE(userChanged.count(), 1);
        QVERIFY(!m_secrets->secret());
        QCOMPARE(errorOf(await(m_client->refreshTokensIfNeeded()))->code, GoogleSignInError::nothingToRestoreCode);
    }

    void restoreWithARevokedRefreshTokenForgetsIt()
    {
        QVERIFY(userOf(signIn(*m_client)));
        // The restarted client finds the refresh token refused on restore and erases the stored
        // copy.
        m_google->revoke(m_google->lastRefreshToken());
        auto restarted = restartedClient(m_google->config());
        const std::optional<GoogleSignInError> failure = errorOf(await(restarted->restorePreviousSignIn()));
        QVERIFY(failure);
        QCOMPARE(failure->message, u"Your Google sign-in has expired or was revoked. Sign in with Google again to sync."_qs);
        QVERIFY(!restarted->hasSignedInUser());
        QVERIFY(!m_secrets->secret());
    }

    void anOfflineStartKeepsTheStoredUser()
    {
        const GoogleUser signedIn = userOf(signIn(*m_client)).value_or(GoogleUser());
        QVERIFY(!signedIn.userId.isEmpty());
        // With the fake server down, a new client can only use what the secret store holds.
        m_google->stopListening();

        auto restarted = restartedClient(m_google->config());
        const std::optional<Result> result = await(restarted->restorePreviousSignIn());
        const std::optional<GoogleUser> user = userOf(result);
        QVERIFY2(user, qPrintable(describe(result)));
        QCOMPARE(user->userId, signedIn.userId);
        QCOMPARE(user->profile, signedIn.profile);
        // The store never holds the access token, so an offline restore has none to give.
        QVERIFY(user->accessToken.isEmpty());
        QVERIFY(restarted->hasSignedInUser());

        // The next token request tries again, and fails while offline without signing out.
        const std::optional<GoogleSignInError> offline = errorOf(await(restarted->refreshTokensIfNeeded()));
        QVERIFY(offline);
        QCOMPARE(offline->message, u"The token request failed: Connection refused"_qs);
        QVERIFY(restarted->hasSignedInUser());
        QVERIFY(m_secrets->secret());
    }

    void signOutLeavesNothingToRestore()
    {
        QVERIFY(userOf(signIn(*m_client)));
        QSignalSpy userChanged(m_client.get(), &GoogleSignInClient::currentUserChanged);
        // Signing out clears the user and signals at once. The secret is checked with QTRY because
        // its removal may finish later.
        m_client->signOut();
        QVERIFY(!m_client->hasSignedInUser());
        QCOMPARE(userChanged.count(), 1);
        QTRY_VERIFY(!m_secrets->secret());

        auto restarted = restartedClient(m_google->config());
        QCOMPARE(errorOf(await(restarted->restorePreviousSignIn()))->code, GoogleSignInError::nothingToRestoreCode);
    }

    // Deleting the account forgets the sign-in here before Google answers the revocation:
    // quitting meanwhile leaves nothing to restore.
    void disconnectForgetsFirstThenRevokes()
    {
        QVERIFY(userOf(signIn(*m_client)));
        const QString refreshToken = m_google->lastRefreshToken();

        // disconnect answers with an optional error, which is empty on success.
        Running<std::optional<GoogleSignInError>> revoking(m_client->disconnect());
        // The local state is already gone while the revocation is still running.
        QVERIFY(!m_client->hasSignedInUser());
        QVERIFY(!m_secrets->secret());
        QVERIFY(!revoking.isFinished());
        const std::optional<std::optional<GoogleSignInError>> revoked = revoking.result();
        QVERIFY(revoked);
        QVERIFY2(!*revoked, qPrintable(revoked->value_or(GoogleSignInError()).message));
        const QList<FakeGoogleOAuth::Request> revocations = m_google->requests(FakeGoogleOAuth::revokePath);
        QCOMPARE(revocations.size(), 1);
        // The token sent for revocation is the refresh token.
        QCOMPARE(revocations[0].formValue(u"token"_qs), refreshToken);
        auto restarted = restartedClient(m_google->config());
        QCOMPARE(errorOf(await(restarted->restorePreviousSignIn()))->code, GoogleSignInError::nothingToRestoreCode);

        // Nobody left to revoke.
        const std::optional<std::optional<GoogleSignInError>> again = await(m_client->disconnect());
        QVERIFY(again && *again);
        // The second disconnect answers with the nothing-to-restore error.
        QCOMPARE((*again)->code, GoogleSignInError::nothingToRestoreCode);
    }

    // A keyring that exists but is locked: signed in for this run, told once, never written
    // elsewhere, and saved once the keyring takes it.
    void aSignInTheKeyringRefusesLastsForThisRun()
    {
        m_google->setExpiresIn(3600);
        // A refusing keyring, unlike a write error, still lets the sign-in succeed for this run.
        m_secrets->setRefusing(true);
        QSignalSpy notice(m_client.get(), &GoogleSignInClient::noticeChanged);
        QVERIFY(userOf(signIn(*m_client)));
        QVERIFY(m_client->hasSignedInUser());
        QVERIFY(!m_secrets->secret());
        // One notice for the refusal.
        QCOMPARE(notice.count(), 1);
        QVERIFY(m_client->notice().contains(u"will not be remembered until the keyring is unlocked"));
        m_client->dismissNotice();
        QVERIFY(m_client->notice().isEmpty());

        // Still locked at the next write: no second notice.
        m_clock.advance(3600);
        // Advancing an hour makes the token due, so the refresh writes again and is refused again.
        QVERIFY(userOf(await(m_client->refreshTokensIfNeeded())));
        QVERIFY(!m_secrets->secret());
        QCOMPARE(notice.count(), 2); // the dismissal

        // Unlocked: the next token refresh saves the sign-in.
        m_secrets->setRefusing(false);
        m_clock.advance(3600);
        QVERIFY(userOf(await(m_client->refreshTokensIfNeeded())));
        // The write may complete later, hence QTRY.
        QTRY_VERIFY(m_secrets->secret().has_value());
        QVERIFY(m_secrets->secret()->contains(m_google->lastRefreshToken().toUtf8()));
        // Saving succeeds without a further notice change.
        QCOMPARE(notice.count(), 2);
    }
};

QTEST_MAIN(TestGoogleOAuthClient)
#include "test_googleoauthclient.moc"
