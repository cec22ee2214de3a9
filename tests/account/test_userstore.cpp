/*
 * Tests UserStore: the JSON form of UserProfile, restoring from preferences, signing in with or
 * without Google, signing out, deleting the account across the stores, and sizing Google picture
 * addresses. init gives every test a fresh temporary folder, in-memory Preferences and
 * FakeGoogleSignInClient. openStore builds a store over these shared objects, so a second store
 * opened in the same test reads what the first wrote, like a restart. PictureServer is a local
 * HTTP server for account pictures that records every requested path. signInWithGoogle wraps the
 * store's call and waits for the photo download whenever the call newly signs in.
 */
#include "accountdeletion.h"
#include "localcalendarsync.h"
#include "eventstore.h"
#include "fakegooglesignin.h"
#include "memorypreferencebackend.h"
#include "photostripstore.h"
#include "userstore.h"
#include "vdircalendardatabase.h"

#include <QBuffer>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Turns its arguments into a string literal, so JSON can be written unquoted; __VA_ARGS__ keeps
// the commas inside the object. Stringizing keeps these compact texts exactly, which matters where
// encode's output is compared byte for byte.
#define JSON(...) #__VA_ARGS__

namespace {

// An 8×8 PNG of one colour; different colours give different bytes, so tests can tell pictures
// apart.
QByteArray pngBytes(QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves account pictures: "/<name>=s200" answers the picture registered under <name>, anything
// else a 404 page.
class PictureServer
{
public:
    PictureServer()
    {
        // No routes are registered, so every request reaches this handler, which records its path
        // before answering.
        m_server.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            m_requested.append(request.url().path());
            const QString path = request.url().path();
            // The name is the path without its leading slash, up to the first '=': "/ada=s200"
            // gives "ada".
            const QString name = path.mid(1).section(QLatin1Char('='), 0, 0);
            // Only the 200-pixel form is served. pictureUrl hands out the "=s96-c" form, so a
            // picture comes back only if the store rewrote the size.
            if (path.endsWith(QStringLiteral("=s200")) && m_pictures.contains(name))
                responder.write(m_pictures.value(name), "image/png");
            else
                responder.write("<html>Not found</html>", "text/html", QHttpServerResponder::StatusCode::NotFound);
        });
        // Listens on the loopback address at a free port, which pictureUrl builds into each
        // address.
        m_port = m_server.listen(QHostAddress::LocalHost);
    }

    void add(const QString &name, const QByteArray &bytes) { m_pictures.insert(name, bytes); }
    // The picture's address as Google gives it, at its default size.
    QUrl pictureUrl(const QString &name) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2=s96-c").arg(m_port).arg(name));
    }
    // Paths in the order they were requested, so tests can check that exactly one sized fetch
    // happened.
    QStringList requested() const { return m_requested; }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    QHash<QString, QByteArray> m_pictures;
    QStringList m_requested;
};

// A signed-in user with a fixed id and token; the profile is optional so tests can model an
// account that gives none.
GoogleUser googleUser(const std::optional<GoogleProfile> &profile)
{
    GoogleUser user;
    user.userId = QStringLiteral("google-1");
    user.accessToken = QStringLiteral("token");
    user.profile = profile;
    return user;
}

} // namespace

class TestUserStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Held by pointer so init can replace them before each test; a store opened by a test
    // references them and must be gone before the next init.
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<FakeGoogleSignInClient> m_google;

    std::unique_ptr<UserStore> openStore() const
    {
        return std::make_unique<UserStore>(*m_preferences, *m_google, nullptr, recoveryFolder());
    }
    QString recoveryFolder() const { return m_dir->filePath(QStringLiteral("Recovered")); }
    // Reads and decodes the persisted profile; nullopt when the key is absent or the bytes are
    // unreadable.
    std::optional<UserProfile> storedProfile() const
    {
        const auto bytes = m_preferences->bytes(UserStore::profileKey);
        return bytes ? UserProfile::decode(*bytes) : std::nullopt;
    }

    // Signs in with Google through the store and waits for the photo download to end.
    static void signInWithGoogle(UserStore &store, QStringList *errors = nullptr)
    {
        // The spy exists before the call because the download may end during it; count() == 1
        // covers a signal already emitted, and wait covers a later one.
        QSignalSpy downloaded(&store, &UserStore::photoDownloadFinished);
        const bool wasLoggedIn = store.isLoggedIn();
        store.signInWithGoogle(nullptr, [errors](const QString &message) {
            if (errors)
                errors->append(message);
        });
        // Waits only when this call turned a signed-out store signed in, since only then does a
        // download run.
        if (store.isLoggedIn() && !wasLoggedIn)
            QVERIFY(downloaded.count() == 1 || downloaded.wait(5000));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(std::make_unique<MemoryPreferenceBackend>());
        m_google = std::make_unique<FakeGoogleSignInClient>();
    }

    // Rows show the rules of the stored form: name and email are required text, and photoData is
    // optional (missing or null) but must be Base64 when present.
    void profileStoredForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasPhoto");
        QTest::newRow("with photo") << QByteArray(JSON({"name":"Ada","email":"a@x.org","photoData":"AQID"})) << true << "Ada" << true;
        QTest::newRow("without photoData") << QByteArray(JSON({"name":"Ada","email":"a@x.org"})) << true << "Ada" << false;
        QTest::newRow("null photoData") << QByteArray(JSON({"name":"","email":"","photoData":null})) << true << "" << false;
        // A name alone is not enough: without email the profile is unreadable.
        QTest::newRow("without email") << QByteArray(JSON({"name":"Ada"})) << false << "" << false;
        QTest::newRow("name not text") << QByteArray(JSON({"name":3,"email":""})) << false << "" << false;
        QTest::newRow("photo not Base64") << QByteArray(JSON({"name":"","email":"","photoData":"*not*"})) << false << "" << false;
        QTest::newRow("not an object") << QByteArray(JSON(["Ada"])) << false << "" << false;
        QTest::newRow("not JSON") << QByteArray("{\"name\":") << false << "" << false;
    }
    void profileStoredForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(QString, name);
        QFETCH(bool, hasPhoto);
        const auto profile = UserProfile::decode(json);
        QCOMPARE(profile.has_value(), readable);
        if (!profile)
            return;
        QCOMPARE(profile->name, name);
        QCOMPARE(profile->hasPhoto(), hasPhoto);
        // Encoding a decoded profile and decoding it again must give the same profile.
        QCOMPARE(UserProfile::decode(profile->encode()), profile);
    }

    void encodesInKeyOrderWithBase64Photo()
    {
        // Keys come out as name, email, photoData; the quotes are escaped and the non-ASCII letter
        // stays as it is.
        const UserProfile profile{QStringLiteral("Zoë \"Z\""), QStringLiteral("z@x.org"), QByteArray("\x01\x02\x03", 3)};
        QCOMPARE(profile.encode(), QByteArray(JSON({"name":"Zoë \"Z\"","email":"z@x.org","photoData":"AQID"})));
        // With no photo, the photoData key is left out entirely.
        QCOMPARE(UserProfile{}.encode(), QByteArray(JSON({"name":"","email":""})));
    }

    void restoresProfileAndSignInFlag()
    {
        const UserProfile profile{QStringLiteral("Ada"), QStringLiteral("a@x.org"), QByteArray("jpeg")};
        m_preferences->setBytes(UserStore::profileKey, profile.encode());
        m_preferences->setBool(UserStore::loggedInKey, true);
        auto store = openStore();
        QCOMPARE(store->profile(), profile);
        QVERIFY(store->isLoggedIn());

        // Without the flag the store opens signed out, even though the profile is still stored.
        m_preferences->remove(UserStore::loggedInKey);
        QVERIFY(!openStore()->isLoggedIn());
    }

    // The unreadable bytes survive in the recovery folder although the next save replaces them.
    void keepsAnUnreadableProfileAside()
    {
        // Lacks email, so decoding fails and the store opens with an empty profile.
        const QByteArray unreadable = JSON({"name":"Ada","photoData":"AQID"});
        m_preferences->setBytes(UserStore::profileKey, unreadable);
        // The store logs a warning for unreadable bytes; ignoreMessage marks it as expected.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("stored profile could not be read")));
        auto store = openStore();
        QCOMPARE(store->profile(), UserProfile());
        QCOMPARE(m_preferences->bytes(UserStore::profileKey), unreadable); // nothing written yet

        // The first save replaces the stored bytes; before doing so it must leave exactly one copy
        // of the old bytes in the recovery folder.
        store->continueWithoutGoogle(QStringLiteral("You"), QString());
        const QStringList copies = QDir(recoveryFolder()).entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        QFile copy(QDir(recoveryFolder()).filePath(copies.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), unreadable);
    }

    // Texts as typed (spaces kept), an existing photo kept, the flag written, announced once.
    void continuesWithoutGoogle()
    {
        auto store = openStore();
        // A photo set beforehand must survive continueWithoutGoogle, which supplies only texts.
        store->setProfilePhotoData(QByteArray("photo"));
        QSignalSpy loggedIn(store.get(), &UserStore::isLoggedInChanged);
        store->continueWithoutGoogle(QStringLiteral("   "), QStringLiteral(" A@x.org "));
        QCOMPARE(store->profile(), (UserProfile{QStringLiteral("   "), QStringLiteral(" A@x.org "), QByteArray("photo")}));
        QCOMPARE(storedProfile(), store->profile());
        QVERIFY(store->isLoggedIn());
        QCOMPARE(m_preferences->optionalBool(UserStore::loggedInKey), std::optional<bool>(true));
        QCOMPARE(loggedIn.count(), 1);
        // Continuing without Google never contacts the sign-in client.
        QCOMPARE(m_google->signInCount(), 0);
    }

    // Google's name, e-mail and picture replace what was typed and chosen before.
    void googleSignInReplacesProfile()
    {
        PictureServer pictures;
        const QByteArray picture = pngBytes(Qt::red);
        pictures.add(QStringLiteral("ada"), picture);
        auto store = openStore();
        // A typed profile with a chosen photo, all of which the Google profile must replace.
        store->setProfile({QStringLiteral("typed"), QStringLiteral("typed@x.org"), QByteArray("chosen")});
        m_google->setSignInResult(googleUser(GoogleProfile{QStringLiteral("Ada Lovelace"), QStringLiteral("ada@gmail.com"),
                                                           pictures.pictureUrl(QStringLiteral("ada"))}));
        QStringList errors;
        signInWithGoogle(*store, &errors);

        QVERIFY(errors.isEmpty());
        QVERIFY(store->isLoggedIn());
        // Sign-in asks for exactly the calendar events scope.
        QCOMPARE(m_google->lastScopes(), QStringList{UserStore::calendarEventsScope});
        // The picture is fetched once, at 200 pixels, instead of at the size in Google's address.
        QCOMPARE(pictures.requested(), QStringList{QStringLiteral("/ada=s200")});
        QCOMPARE(store->profile(), (UserProfile{QStringLiteral("Ada Lovelace"), QStringLiteral("ada@gmail.com"), picture}));
        QCOMPARE(storedProfile(), store->profile());
    }

    // An error page or a missing picture never replaces the photo; an account without a profile
    // keeps the typed name and e-mail but signs in.
    void googleSignInKeepsWhatGoogleDoesNotGive_data()
    {
        QTest::addColumn<bool>("withProfile");
        // An empty text means the Google profile has no picture address.
        QTest::addColumn<QString>("picture"); // "" for none
        QTest::newRow("no profile") << false << "";
        QTest::newRow("no picture") << true << "";
        // "gone" is never added to the server, so the request gets an HTML 404 page, which must
        // not become the photo.
        QTest::newRow("picture answers 404") << true << "gone";
    }
    void googleSignInKeepsWhatGoogleDoesNotGive()
    {
        QFETCH(bool, withProfile);
        QFETCH(QString, picture);
        PictureServer pictures;
        auto store = openStore();
        const UserProfile before{QStringLiteral("typed"), QStringLiteral("typed@x.org"), QByteArray("chosen")};
        store->setProfile(before);
        const GoogleProfile profile{QStringLiteral("Ada"), QStringLiteral("ada@gmail.com"),
                                    picture.isEmpty() ? QUrl() : pictures.pictureUrl(picture)};
        m_google->setSignInResult(googleUser(withProfile ? std::optional(profile) : std::nullopt));
        signInWithGoogle(*store);

        QVERIFY(store->isLoggedIn());
        QCOMPARE(store->profile().photoData, before.photoData);
        QCOMPARE(store->profile().name, withProfile ? profile.name : before.name);
        QCOMPARE(store->profile().email, withProfile ? profile.email : before.email);
    }

    void googleSignInErrors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("errors");
        // A cancelled sign-in shows no message.
        QTest::newRow("cancelled") << GoogleSignInError::cancelledCode << QStringList();
        // Any other error shows Google's message together with a hint about the build's client ID.
        QTest::newRow("failed") << GoogleSignInError::unknownCode
                                << QStringList{u"Google sign-in failed: The token request failed. Also check the "
                                               u"Google client ID that this copy of Dayloom was built with."_qs};
    }
    void googleSignInErrors()
    {
        QFETCH(int, code);
        QFETCH(QStringList, errors);
        auto store = openStore();
        m_google->setSignInResult(GoogleSignInError{code, QStringLiteral("The token request failed.")});
        QStringList shown;
        signInWithGoogle(*store, &shown);
        QCOMPARE(shown, errors);
        QVERIFY(!store->isLoggedIn());
        // A failed sign-in writes no profile to preferences.
        QVERIFY(!m_preferences->contains(UserStore::profileKey));
    }

    void restoreCallsItsCompletionOnce()
    {
        auto store = openStore();
        int completions = 0;
        // With no restore result set, the completion still runs once and the store stays signed
        // out.
        store->restorePreviousSignIn([&] { ++completions; });
        QTRY_COMPARE(completions, 1);
        QVERIFY(!store->isLoggedIn());

        m_google->setRestoreResult(googleUser(GoogleProfile{QStringLiteral("Ada"), QStringLiteral("ada@gmail.com"), QUrl()}));
        store->restorePreviousSignIn([&] {
            ++completions;
            QVERIFY(store->isLoggedIn()); // the user is applied before the completion runs
        });
        QTRY_COMPARE(completions, 2);
        QCOMPARE(store->profile().email, QStringLiteral("ada@gmail.com"));
        // Waits a little longer to catch a late second call to either completion.
        QTest::qWait(20);
        QCOMPARE(completions, 2);
    }

    // Sign-out keeps the profile and everything else; a restart shows the login screen.
    void signOutKeepsTheProfile()
    {
        auto store = openStore();
        m_google->setSignInResult(googleUser(GoogleProfile{QStringLiteral("Ada"), QStringLiteral("ada@gmail.com"), QUrl()}));
        signInWithGoogle(*store);
        // Set after sign-in, so the test checks that sign-out keeps a photo chosen later.
        store->setProfilePhotoData(QByteArray("photo"));

        store->signOut();
        QVERIFY(!store->isLoggedIn());
        QVERIFY(!m_google->hasSignedInUser());
        // Sign-out writes false for the flag rather than removing it.
        QCOMPARE(m_preferences->optionalBool(UserStore::loggedInKey), std::optional<bool>(false));
        store.reset();

        auto restarted = openStore();
        QVERIFY(!restarted->isLoggedIn());
        QCOMPARE(restarted->profile(), (UserProfile{QStringLiteral("Ada"), QStringLiteral("ada@gmail.com"), QByteArray("photo")}));
    }

    // Every store of the sequence is emptied; Google is disconnected, then signed out.
    void deleteAccountErasesEverything()
    {
        auto store = openStore();
        EventStore events(*m_preferences, nullptr, recoveryFolder());
        events.setSignInClient(m_google.get());
        // The photo strip's folder lies in the temporary folder, so its files can be counted after
        // deletion.
        PhotoStripStore photos(*m_preferences, m_dir->filePath(QStringLiteral("PhotoStrip")));
        VdirCalendarDatabase database(m_dir->filePath(QStringLiteral("calendars")), m_dir->filePath(QStringLiteral("access")));
        LocalCalendarSync bridge(*m_preferences, database);
        bridge.attach(events);

        m_google->setSignInResult(googleUser(GoogleProfile{QStringLiteral("Ada"), QStringLiteral("ada@gmail.com"), QUrl()}));
        signInWithGoogle(*store);
        store->setProfilePhotoData(pngBytes(Qt::blue));
        CalendarEvent event;
        event.id = QStringLiteral("E1");
        event.title = QStringLiteral("Dentist");
        events.add(event);
        events.setPendingDeletes({QStringLiteral("google-9")});
        QCoro::waitFor(photos.importPhotos({std::make_shared<MemoryPhotoPickerItem>(pngBytes(Qt::green)),
                                            std::make_shared<MemoryPhotoPickerItem>(pngBytes(Qt::gray))}));
        QCOMPARE(QDir(photos.folder()).entryList(QDir::Files).size(), 2);
        // One key under the app's prefix and one outside it: deletion must remove the first and
        // keep the second.
        m_preferences->setBool(QStringLiteral("dayloom.showHolidays"), false);
        m_preferences->setString(QStringLiteral("other.key"), QStringLiteral("kept"));

        // Runs the deletion over the event, photo, local calendar and user stores together.
        AccountDeletion::deleteAccountAndData(events, photos, bridge, *store);

        QVERIFY(events.events().isEmpty());
        QVERIFY(events.pendingDeletes().isEmpty());
        QVERIFY(photos.photos().isEmpty());
        QVERIFY(QDir(photos.folder()).entryList(QDir::Files).isEmpty());
        QVERIFY(!store->isLoggedIn());
        QCOMPARE(store->profile(), UserProfile());
        QCOMPARE(m_google->disconnectCount(), 1);
        // Waits, since the sign-out that follows the disconnect may finish later.
        QTRY_VERIFY(!m_google->hasSignedInUser());
        const QStringList keys = m_preferences->allKeys();
        QVERIFY2(std::none_of(keys.begin(), keys.end(), [](const QString &k) { return k.startsWith(u"dayloom."); }),
                 qPrintable(keys.join(u", ")));
        QVERIFY(keys.contains(QStringLiteral("other.key")));

        // After deletion, continuing without Google starts with no photo, unlike a plain continue,
        // which keeps an existing photo.
        store->continueWithoutGoogle(QStringLiteral("Bea"), QString());
        QCOMPARE(store->profile(), (UserProfile{QStringLiteral("Bea"), QString(), std::nullopt}));
    }

    // A disconnect that fails still signs out and erases locally.
    void deleteAccountWhenDisconnectFails()
    {
        auto store = openStore();
        m_google->setSignInResult(googleUser(GoogleProfile{QStringLiteral("Ada"), QStringLiteral("ada@gmail.com"), QUrl()}));
        signInWithGoogle(*store);
        // Makes the disconnect fail, to check that deletion does not stop at that step.
        m_google->setDisconnectError(GoogleSignInError{GoogleSignInError::unknownCode, QStringLiteral("offline")});
        store->deleteAccount();
        QTRY_VERIFY(!m_google->hasSignedInUser());
        // Sign-out still runs exactly once, even though the disconnect failed.
        QCOMPARE(m_google->signOutCount(), 1);
        QVERIFY(!m_preferences->contains(UserStore::profileKey));
    }

    void googlePictureAtSize_data()
    {
        QTest::addColumn<QUrl>("picture");
        QTest::addColumn<QUrl>("sized");
        // Rows: a size-and-crop suffix is replaced, a missing suffix is added, a width-and-height
        // suffix is replaced, and an empty address stays empty.
        QTest::newRow("size and crop") << QUrl(u"https://lh3.googleusercontent.com/a/ACg8=s96-c"_qs)
                                       << QUrl(u"https://lh3.googleusercontent.com/a/ACg8=s200"_qs);
        QTest::newRow("no suffix") << QUrl(u"https://lh3.googleusercontent.com/a-/AOh14"_qs)
                                   << QUrl(u"https://lh3.googleusercontent.com/a-/AOh14=s200"_qs);
        QTest::newRow("width and height") << QUrl(u"https://lh3.googleusercontent.com/p/x=w64-h64"_qs)
                                          << QUrl(u"https://lh3.googleusercontent.com/p/x=s200"_qs);
        QTest::newRow("none") << QUrl() << QUrl();
    }
    void googlePictureAtSize()
    {
        QFETCH(QUrl, picture);
        QFETCH(QUrl, sized);
        QCOMPARE((GoogleProfile{QString(), QString(), picture}.imageUrl(200)), sized);
    }
};

// A core application without a GUI is enough here; its event loop serves the HTTP server and the
// asynchronous sign-in.
QTEST_GUILESS_MAIN(TestUserStore)
#include "test_userstore.moc"
