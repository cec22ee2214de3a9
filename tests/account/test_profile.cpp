/*
 * Tests the profile editor, the user store's saved profile and the avatar decoder. Each test
 * builds an Account, which signs in without Google so the store starts with a known name and
 * e-mail. Tests then drive ProfileEditor through setUserStore, setName and save, or pickPhoto, and
 * check both the store's profile and the bytes kept in preferences. Photo picks finish
 * asynchronously, so tests wait on photoPickFinished, or use delayed SlowItem picks to test the
 * order in which results land. AvatarImage tests check which bytes yield a photo and that a large
 * JPEG decodes in the background.
 */
#include "avatarimage.h"
#include "fakegooglesignin.h"
#include "memorypreferencebackend.h"
#include "photopicker.h"
#include "profileeditor.h"
#include "sqlitepreferencebackend.h"
#include "userstore.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTimer>

namespace {

// Saves the image through a QBuffer into a byte array; 95 is the quality used by lossy formats
// such as JPEG. The save result is not checked, so a failed save returns empty bytes.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// A tiny solid PNG; the avatar tests compare its status right after setting it, so it must decode
// at once.
QByteArray smallPng()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return encoded(image, "PNG");
}

// A photo whose JPEG is far above the size that decodes on the main thread: noise does not
// compress.
QByteArray largeJpeg()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    // A fixed seed makes the noise, and so the JPEG, the same on every run.
    QRandomGenerator random(3);
    for (int y = 0; y < image.height(); ++y) {
        // For Format_RGB32 each scan line is an array of QRgb; OR-ing 0xff000000 makes every pixel
        // fully opaque.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return encoded(image, "JPEG");
}

// A picked item whose bytes arrive after `delay`.
class SlowItem final : public PhotoPickerItem
{
public:
    SlowItem(QByteArray data, std::chrono::milliseconds delay) : m_data(std::move(data)), m_delay(delay) {}
    // Waits m_delay on the event loop, then always yields the bytes; it never reports a failed
    // load.
    QCoro::Task<std::optional<QByteArray>> loadData() override
    {
        co_await QCoro::sleepFor(m_delay);
        co_return std::optional<QByteArray>(m_data);
    }

private:
    QByteArray m_data;
    std::chrono::milliseconds m_delay;
};

// Members are built in declaration order, so preferences and google exist before store's
// constructor takes references to them; listing store first would pass it unbuilt objects.
struct Account
{
    // Defaults to memory storage; the large-photo test passes a SQLite backend to check the data
    // survives a restart.
    explicit Account(std::unique_ptr<PreferenceBackend> backend = std::make_unique<MemoryPreferenceBackend>())
        : preferences(std::move(backend)), store(preferences, google)
    {
        // Every test starts signed in with a known name and e-mail, which the editor assertions
        // compare against.
        store.continueWithoutGoogle(QStringLiteral("Ada"), QStringLiteral("ada@example.com"));
    }

    Preferences preferences;
    FakeGoogleSignInClient google;
    UserStore store;
};

} // namespace

// Registers std::optional<QByteArray> with the meta-type system so it can serve as a QTest data
// column.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    // Rows cover an empty name and one padded with spaces, so the editor must neither reject nor
    // trim input.
    void theNameReachesTheProfileOnlyWhenSavedAndExactlyAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a new name") << QStringLiteral("Ada Lovelace");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces kept") << QStringLiteral("  Ada  ");
    }

    void theNameReachesTheProfileOnlyWhenSavedAndExactlyAsTyped()
    {
        QFETCH(QString, typed);
        Account account;
        ProfileEditor editor;
        editor.setUserStore(&account.store);
        QCOMPARE(editor.name(), QStringLiteral("Ada"));
        editor.setName(typed);
        // setName changes only the editor; the store keeps the old name until save.
        QCOMPARE(account.store.profile().name, QStringLiteral("Ada"));
        editor.save();
        QCOMPARE(account.store.profile().name, typed);
        // The persisted bytes must decode to the same name, so save writes through to preferences
        // as well.
        QCOMPARE(UserProfile::decode(*account.preferences.bytes(UserStore::profileKey))->name, typed);
    }

    void theEmailLineFollowsTheProfile()
    {
        Account account;
        ProfileEditor editor;
        editor.setUserStore(&account.store);
        QCOMPARE(editor.emailText(), QStringLiteral("ada@example.com"));
        QSignalSpy email(&editor, &ProfileEditor::emailChanged);
        // Clearing the e-mail in the store must reach the editor through exactly one emailChanged.
        account.store.setProfileEmail(QString());
        QCOMPARE(email.count(), 1);
        QCOMPARE(editor.emailText(), QStringLiteral("Not set"));
        QVERIFY(!editor.hasEmail());
    }

    void aPickedPhotoIsStoredAsDeliveredAndAFailedOneChangesNothing()
    {
        Account account;
        ProfileEditor editor;
        editor.setUserStore(&account.store);
        QSignalSpy finished(&editor, &ProfileEditor::photoPickFinished);

        // Bytes that are no image are stored all the same: the avatar shows the placeholder, and
        // the screen says why.
        const QByteArray notAnImage("GIF89a, but cut short");
        editor.pickPhoto(std::make_shared<MemoryPhotoPickerItem>(notAnImage));
        QTRY_COMPARE(finished.count(), 1);
        // Undecodable bytes are still stored unchanged; only the problem text reports them.
        QCOMPARE(account.store.profile().photoData, std::optional<QByteArray>(notAnImage));
        QVERIFY(editor.photoProblem().contains(u"not a picture"_qs));

        // A file that cannot be read leaves the stored photo as it was and sets its own problem
        // text.
        editor.pickPhoto(std::make_shared<FilePhotoPickerItem>(QStringLiteral("/nonexistent/photo.jpg")));
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(account.store.profile().photoData, std::optional<QByteArray>(notAnImage));
        QVERIFY(editor.photoProblem().contains(u"could not be read"_qs));

        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(image.save(&buffer, "PNG"));
        editor.pickPhoto(std::make_shared<MemoryPhotoPickerItem>(png));
        QTRY_COMPARE(finished.count(), 3);
        // A picture that decodes clears the problem text left by the earlier picks.
        QCOMPARE(editor.photoProblem(), QString());
    }

    void theLastPickWinsWhateverFinishesFirst()
    {
        Account account;
        ProfileEditor editor;
        editor.setUserStore(&account.store);
        QSignalSpy finished(&editor, &ProfileEditor::photoPickFinished);
        // The first pick waits 200 ms and the second 10 ms, so the second lands first; when the
        // first ends later it must not overwrite it. Both picks still emit photoPickFinished.
        editor.pickPhoto(std::make_shared<SlowItem>(QByteArray("first"), std::chrono::milliseconds(200)));
        editor.pickPhoto(std::make_shared<SlowItem>(QByteArray("second"), std::chrono::milliseconds(10)));
        QVERIFY(editor.isLoadingPhoto());
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(!editor.isLoadingPhoto());
        QCOMPARE(account.store.profile().photoData, std::optional<QByteArray>(QByteArray("second")));
    }

    void aPhotoStillLoadingWhenTheScreenClosesIsStored()
    {
        Account account;
        auto editor = std::make_unique<ProfileEditor>();
        editor->setUserStore(&account.store);
        editor->pickPhoto(std::make_shared<SlowItem>(QByteArray("picked"), std::chrono::milliseconds(20)));
        // Destroying the editor while the load waits must not drop the result: the store still
        // receives the bytes.
        editor.reset();
        QTRY_COMPARE(account.store.profile().photoData, std::optional<QByteArray>(QByteArray("picked")));
    }

    // An 8 MB file: read off the main thread, stored whole, and read back at the next start.
    void aLargePhotoIsStoredWholeAndLoadsAtTheNextStart()
    {
        QTemporaryDir folder;
        // Fills 8 MiB with a computed byte pattern so the comparison after the reload checks every
        // byte of a large photo.
        QByteArray photo(8 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < photo.size(); ++i)
            photo[i] = char((i * 7919) >> 3);
        const QString path = folder.filePath(QStringLiteral("large.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(photo);
        file.close();
        const QString database = folder.filePath(QStringLiteral("preferences.sqlite"));
        {
            Account account(std::make_unique<SqlitePreferenceBackend>(database));
            ProfileEditor editor;
            editor.setUserStore(&account.store);
            QSignalSpy finished(&editor, &ProfileEditor::photoPickFinished);
            editor.pickPhoto(std::make_shared<FilePhotoPickerItem>(path));
            // Checked straight after pickPhoto: the file is read asynchronously, so nothing is
            // stored yet.
            QVERIFY(!account.store.profile().hasPhoto()); // the file is still being read
            QVERIFY(finished.wait(10'000));
            QCOMPARE(account.store.profile().photoData, std::optional<QByteArray>(photo));
        }
        // A fresh Preferences and store on the same database file must restore both the name and
        // the whole photo.
        Preferences preferences(std::make_unique<SqlitePreferenceBackend>(database));
        FakeGoogleSignInClient google;
        UserStore restarted(preferences, google);
        QCOMPARE(restarted.profile().name, QStringLiteral("Ada"));
        QCOMPARE(restarted.profile().photoData, std::optional<QByteArray>(photo));
    }

    void theAvatarShowsAPhotoOnlyForBytesThatDecode_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("photoData");
        QTest::addColumn<AvatarImage::Status>("status");
        QTest::newRow("no photo") << std::optional<QByteArray>() << AvatarImage::Placeholder;
        QTest::newRow("no bytes") << std::optional<QByteArray>(QByteArray()) << AvatarImage::Placeholder;
        QTest::newRow("not an image") << std::optional<QByteArray>("\x89PNG but not really") << AvatarImage::Placeholder;
        QTest::newRow("a PNG") << std::optional<QByteArray>(smallPng()) << AvatarImage::Photo;
    }

    void theAvatarShowsAPhotoOnlyForBytesThatDecode()
    {
        QFETCH(std::optional<QByteArray>, photoData);
        QFETCH(AvatarImage::Status, status);
        AvatarImage avatar;
        // Sets a decodable PNG first, so each row checks that new data replaces a shown photo
        // rather than only an initial state.
        avatar.setPhotoData(smallPng());
        avatar.setPhotoData(photoData);
        QCOMPARE(avatar.status(), status);
        // The image is non-null exactly when the status is Photo.
        QCOMPARE(avatar.image().isNull(), status != AvatarImage::Photo);
    }

    void aLargePhotoDecodesOffTheMainThreadAndTheLatestBytesWin()
    {
        const QByteArray large = largeJpeg();
        // Guards the precondition: if the JPEG were under the limit, the background path would go
        // untested.
        QVERIFY(large.size() > AvatarImage::synchronousDecodeLimit);
        AvatarImage avatar;
        QSignalSpy status(&avatar, &AvatarImage::statusChanged);
        avatar.setPhotoData(large);
        QCOMPARE(avatar.status(), AvatarImage::Loading);
        QTRY_COMPARE(avatar.status(), AvatarImage::Photo);
        // The decoded image is scaled so its shorter side equals decodedShortSide; for the
        // 1600×1200 source that side is the height.
        QCOMPARE(qMin(avatar.image().width(), avatar.image().height()), AvatarImage::decodedShortSide);

        // A second avatar of the same bytes finds them decoded; one of other bytes set while a
        // decode runs ignores that decode when it ends.
        AvatarImage other;
        other.setPhotoData(large);
        // Bytes already decoded by the first avatar give Photo at once, with no Loading step.
        QCOMPARE(other.status(), AvatarImage::Photo);
        QByteArray changed = large;
        // Flips one byte in the middle (XOR 0x55), keeping the size, so the bytes differ and need
        // a fresh background decode.
        changed[changed.size() / 2] = char(changed.at(changed.size() / 2) ^ 0x55);
        other.setPhotoData(changed);
        QCOMPARE(other.status(), AvatarImage::Loading);
        // Short bytes that are not an image resolve at once to Placeholder while the decode of
        // `changed` still runs.
        other.setPhotoData(QByteArray("garbage"));
        QCOMPARE(other.status(), AvatarImage::Placeholder);
        // Gives the background decode time to end; its result must not replace the newer
        // placeholder.
        QTest::qWait(300);
        QCOMPARE(other.status(), AvatarImage::Placeholder);
    }
};

// QTEST_MAIN runs the slots in declaration order under a GUI application object.
QTEST_MAIN(TestProfile)
#include "test_profile.moc"
