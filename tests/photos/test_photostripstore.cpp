/*
 * Tests PhotoStripStore, which imports picked photos into a folder as resized JPEG files and keeps
 * their list as JSON in Preferences under defaultsKey(). It also tests the image provider and the
 * QML types that reach the store. init() gives each test a fresh temporary directory and SQLite
 * preferences, and openStore() opens stores on the same folder, so a second store reads what a
 * first one saved. Helpers build in-memory PNG or JPEG data of a chosen size, an item that
 * suspends on the event loop, and a JPEG carrying an EXIF orientation. The checks cover ordering
 * and the thirty-photo cap, overlapping and cancelled imports, scaling, rotation, failure
 * messages, validation of the stored list, removal and caching.
 */
#include "photoimageprovider.h"
#include "photostripstore.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"
#include "translations.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

// Links the statically built QML modules so the engine can import Dayloom.Platform and
// Dayloom.Photos in the QML tests below.
Q_IMPORT_QML_PLUGIN(Dayloom_PlatformPlugin)
Q_IMPORT_QML_PLUGIN(Dayloom_PhotosPlugin)

namespace {

// Encodes the image in memory through a QBuffer, giving the bytes a file of that format would
// hold.
QByteArray encoded(const QImage &image, const char *format = "png")
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return data;
}

// A flat-coloured image: only its size and format matter, since the tests tell items apart by
// width.
QByteArray imageData(QSize size, const char *format = "png")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return encoded(image, format);
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // Succeeds only if the file opens and every byte is written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The placeholder marks a missing or unreadable file, so a comparison fails with a visible
    // value instead of matching an empty expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

std::shared_ptr<PhotoPickerItem> imageItem(QSize size)
{
    // Items built here hold their PNG bytes in memory, so loading never touches the disk.
    return std::make_shared<MemoryPhotoPickerItem>(imageData(size));
}

// An item that always makes the import wait for the event loop, like a slow disk.
class SlowPhotoPickerItem final : public PhotoPickerItem
{
public:
    explicit SlowPhotoPickerItem(QByteArray data) : m_data(std::move(data)) {}
    // Suspends for a millisecond on a QCoro timer, so the import is still running when control
    // returns to the test; the bytes come back whole afterwards.
    QCoro::Task<std::optional<QByteArray>> loadData() override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return std::optional<QByteArray>(m_data);
    }

private:
    QByteArray m_data;
};

// A JPEG whose EXIF block says the camera was turned: orientation 6 means "rotate 90° clockwise
// to show". The APP1 segment goes right after the start-of-image marker.
QByteArray withExifOrientation(const QByteArray &jpeg, char orientation)
{
    const QByteArray exif = QByteArray("Exif\0\0", 6) + QByteArray("MM\0\x2a\0\0\0\x08", 8) // TIFF, IFD at 8
            + QByteArray("\0\x01", 2)                                                     // one entry
            + QByteArray("\x01\x12\0\x03\0\0\0\x01\0", 9) + orientation + QByteArray(2, '\0') // Orientation
            + QByteArray(4, '\0');                                                        // no next IFD
    // The segment length counts its own two length bytes but not the marker, hence the plus two:
    // the 32 bytes above give 34.
    const int length = int(exif.size()) + 2;
    // The length goes high byte first, as JPEG requires (34 becomes 0x00 then 0x22), and the
    // segment is spliced between the first two bytes and the rest of the stream.
    return jpeg.left(2) + QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + exif
            + jpeg.mid(2);
}

// Fixed identities for hand-written stored lists.
const QString someUuid = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
// Both are upper case, the form the store accepts in file names; the lower-case row further down
// is dropped.
const QString otherUuid = QStringLiteral("7D444840-9DC0-11D1-B245-5FFDCE74FAD2");

QSize storedImageSize(const QString &path)
{
    // Reads only enough of the file to learn its size; a missing or unreadable file gives an
    // invalid size.
    QImageReader reader(path);
    return reader.size();
}

}

class TestPhotoStripStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Fresh for each test and backed by a SQLite file in that test's own temporary directory, so
    // stored lists never carry over between tests.
    std::unique_ptr<Preferences> m_preferences;

    QString folder() const { return m_dir->filePath(QStringLiteral("PhotoStrip")); }
    // The name under which a store copies aside a stored list it cannot read; a second copy gets a
    // numbered name instead, as a later test checks.
    QString aside() const { return folder() + QStringLiteral("-unreadable.json"); }
    QString pathOf(const Photo &photo) const { return QDir(folder()).filePath(photo.fileName); }
    std::unique_ptr<PhotoStripStore> openStore() const
    {
        // Each call builds a new store on the same preferences and folder, as if the application
        // had started again.
        return std::make_unique<PhotoStripStore>(*m_preferences, folder());
    }
    // nullopt while nothing has been saved under the key.
    std::optional<QByteArray> stored() const { return m_preferences->bytes(PhotoStripStore::defaultsKey()); }
    QStringList folderEntries() const
    {
        // Hidden entries are included so that a leftover dot-file would also fail the emptiness
        // checks.
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Writes raw bytes, so tests can plant lists the store itself would never write.
    void storeList(const QByteArray &json) { m_preferences->setBytes(PhotoStripStore::defaultsKey(), json); }

private slots:
    // English with its plural forms ("1 photo"), as the application shows it.
    void initTestCase() { Translations::install(*QCoreApplication::instance(), QStringLiteral("en"), {}); }

    void init()
    {
        // Replacing the pointer removes the previous QTemporaryDir and its contents, so each test
        // starts without a folder or preferences file.
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(
                std::make_unique<SqlitePreferenceBackend>(m_dir->filePath(QStringLiteral("prefs.sqlite"))));
    }

    void importsNewestFirstAndKeepsThirty()
    {
        auto store = openStore();
        // Opening the store is enough to create its folder.
        QVERIFY(QDir(folder()).exists());
        // Widths tell the items apart: the first batch is 10..37 pixels wide, the second 50..54.
        PhotoPickerItems first, second;
        for (int i = 0; i < 28; ++i)
            first.append(imageItem({10 + i, 8}));
        for (int i = 0; i < 5; ++i)
            second.append(imageItem({50 + i, 8}));

        // Within a batch the last item counts as newest, so the 37-pixel photo leads and the
        // 10-pixel one ends the list.
        QCoro::waitFor(store->importPhotos(first));
        QCOMPARE(store->photos().size(), 28);
        QCOMPARE(storedImageSize(pathOf(store->photos().first())).width(), 37);
        // 28 + 5 is three too many: the three oldest go.
        const QList<Photo> oldest = store->photos().mid(25);
        QCOMPARE(storedImageSize(pathOf(oldest.last())).width(), 10);

        QCoro::waitFor(store->importPhotos(second));
        const QList<Photo> photos = store->photos();
        QCOMPARE(photos.size(), PhotoStripStore::maxPhotos);
        QList<int> widths;
        for (const Photo &photo : photos)
            widths.append(storedImageSize(pathOf(photo)).width());
        // The second batch also leads with its last item, 54 down to 50, followed by the previous
        // newest, 37.
        QCOMPARE(widths.mid(0, 6), (QList<int>{54, 53, 52, 51, 50, 37}));
        // 30 photos kept: the 5 new ones plus the 25 newest old ones, widths 37 down to 13.
        QCOMPARE(widths.last(), 13);
        for (const Photo &photo : oldest) {
            QVERIFY(!photos.contains(photo));
            QVERIFY(!QFile::exists(pathOf(photo)));
        }
        // Exactly one file per photo: evicted files are deleted, and the list lives in
        // preferences, not in the folder.
        QCOMPARE(folderEntries().size(), 30);
        // The saved JSON decodes to the same list in the same order.
        QCOMPARE(PhotoList::decode(*stored()), photos);
        for (const Photo &photo : photos) {
            QVERIFY(Photo::isStoredFileName(photo.fileName));
            // The id is not reused as the file's base name, the name without its four-character
            // ".jpg" suffix.
            QVERIFY(photo.id != photo.fileName.chopped(4));
        }
    }

    void emptyOrOverlappingImportChangesNothing()
    {
        auto store = openStore();
        QSignalSpy photosChanged(store.get(), &PhotoStripStore::photosChanged);
        QSignalSpy importingChanged(store.get(), &PhotoStripStore::isImportingChanged);

        // An empty import returns without ever toggling isImporting and without saving a list.
        QCoro::waitFor(store->importPhotos(PhotoPickerItems{}));
        QCOMPARE(importingChanged.count(), 0);
        QVERIFY(!stored());

        // The slow item keeps this import suspended, so the store is mid-import when the next call
        // arrives.
        auto running = store->importPhotos({std::make_shared<SlowPhotoPickerItem>(imageData({30, 20}))});
        QVERIFY(store->isImporting());
        // A second import while one runs is refused: its task is already finished and neither of
        // its items is added.
        auto refused = store->importPhotos({imageItem({40, 20}), imageItem({50, 20})});
        QVERIFY(refused.isReady()); // returned at once, without waiting for anything
        QVERIFY(store->isImporting());
        QCOMPARE(photosChanged.count(), 0);

        QCoro::waitFor(running);
        QVERIFY(!store->isImporting());
        // Once on as the import started and once off as it ended; the refused call emitted
        // nothing.
        QCOMPARE(importingChanged.count(), 2);
        QCOMPARE(store->photos().size(), 1);
        // Only the first import's 30 by 20 photo arrived.
        QCOMPARE(storedImageSize(pathOf(store->photos().first())), QSize(30, 20));
    }

    // The account's deletion cancels a running import before erasing: nothing of it comes back.
    void aCancelledImportWritesNothingAfterwards()
    {
        auto store = openStore();
        auto running = store->importPhotos(
                {std::make_shared<SlowPhotoPickerItem>(imageData({30, 20})), imageItem({40, 20})});
        QVERIFY(store->isImporting());
        // cancelImport() clears isImporting at once, before the suspended task resumes.
        store->cancelImport();
        QVERIFY(!store->isImporting());
        store->removeAll();
        // Does what the account's deletion does: every photo removed, then the list's key dropped
        // from preferences.
        m_preferences->remove(PhotoStripStore::defaultsKey());

        // The task resumes only after the erase; the checks below show it adds no photo, writes no
        // file and saves no list.
        QCoro::waitFor(running);
        QVERIFY(store->photos().isEmpty());
        QVERIFY(folderEntries().isEmpty());
        QVERIFY(!stored());
    }

    void storesTheLongerSideAtMost1600_data()
    {
        // Scaling keeps the aspect ratio and caps the longer side at 1600; smaller images keep
        // their size.
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("kept");
        QTest::newRow("landscape") << QSize(4000, 3000) << QSize(1600, 1200);
        QTest::newRow("portrait") << QSize(3000, 4000) << QSize(1200, 1600);
        QTest::newRow("small") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("at the limit") << QSize(1600, 1600) << QSize(1600, 1600);
        // 1001 × 1600 / 5000 = 320.32, stored as 320 rows.
        QTest::newRow("panorama") << QSize(5000, 1001) << QSize(1600, 320);
    }
    void storesTheLongerSideAtMost1600()
    {
        QFETCH(QSize, picked);
        QFETCH(QSize, kept);
        auto store = openStore();
        QCoro::waitFor(store->importPhotos({imageItem(picked)}));
        QCOMPARE(store->photos().size(), 1);
        QImageReader reader(pathOf(store->photos().first()));
        // Whatever the input format, PNG here, the stored file is a JPEG.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), kept);
    }

    void turnsCameraPhotosUpright()
    {
        // The sensor's left half is red: shown upright, it is the top half.
        QImage sensor(2000, 1000, QImage::Format_RGB32);
        sensor.fill(Qt::blue);
        // Orientation 6 turns the 2000 by 1000 sensor image into a 1000 by 2000 portrait, and the
        // 1600 cap then scales it to 800 by 1600.
        QPainter(&sensor).fillRect(0, 0, 1000, 1000, Qt::red);
        const QByteArray photo = withExifOrientation(encoded(sensor, "jpeg"), 6);

        auto store = openStore();
        QCoro::waitFor(store->importPhotos({std::make_shared<MemoryPhotoPickerItem>(photo)}));
        QCOMPARE(store->photos().size(), 1);
        const QImage kept(pathOf(store->photos().first()));
        QCOMPARE(kept.size(), QSize(800, 1600));
        // Turned clockwise, the sensor's red left half sits on top: a point in the upper half is
        // red, one in the lower half blue; the thresholds allow for JPEG colour drift.
        QVERIFY(qRed(kept.pixel(400, 400)) > 200 && qBlue(kept.pixel(400, 400)) < 60);
        QVERIFY(qBlue(kept.pixel(400, 1200)) > 200 && qRed(kept.pixel(400, 1200)) < 60);
    }

    void countsFailedItems_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("message");
        // Every "missing", "garbage" or "empty" entry counts as one failure in the message; the
        // singular and plural forms come from the installed English translation.
        QTest::newRow("one unreadable of three") << QStringList{u"image"_qs, u"missing"_qs, u"image"_qs} << 2
                                                 << u"1 photo couldn't be added."_qs;
        QTest::newRow("three failures") << QStringList{u"missing"_qs, u"garbage"_qs, u"empty"_qs} << 0
                                        << u"3 photos couldn't be added."_qs;
        // With no failure the message stays empty.
        QTest::newRow("no failure") << QStringList{u"image"_qs} << 1 << QString();
    }
    void countsFailedItems()
    {
        QFETCH(QStringList, items);
        QFETCH(int, added);
        QFETCH(QString, message);
        const QString garbage = m_dir->filePath(QStringLiteral("garbage.jpg"));
        QVERIFY(writeFile(garbage, "not an image at all"));

        PhotoPickerItems picked;
        // Maps each kind to an item: a valid in-memory PNG, a file that does not exist, a file of
        // non-image bytes, or empty in-memory data.
        for (const QString &kind : items) {
            if (kind == u"image"_qs)
                picked.append(imageItem({64, 48}));
            else if (kind == u"missing"_qs)
                picked.append(std::make_shared<FilePhotoPickerItem>(m_dir->filePath(QStringLiteral("gone.png"))));
            else if (kind == u"garbage"_qs)
                picked.append(std::make_shared<FilePhotoPickerItem>(garbage));
            else
                picked.append(std::make_shared<MemoryPhotoPickerItem>(QByteArray()));
        }

        auto store = openStore();
        // A failing import comes first, so an error message is already set when the import under
        // test begins.
        QCoro::waitFor(store->importPhotos({std::make_shared<FilePhotoPickerItem>(garbage)}));
        QCOMPARE(store->errorMessage(), u"1 photo couldn't be added."_qs);
        // The previous import's message goes when the next import starts; the new one is in place
        // before the import reports that it is over.
        QStringList messages;
        QString messageWhenDone = u"unset"_qs;
        // Records every message change in order, showing when the old message is cleared and when
        // the new one appears.
        connect(store.get(), &PhotoStripStore::errorMessageChanged, this, [&] { messages.append(store->errorMessage()); });
        // Captures the message at the moment isImporting turns off, showing it was set before the
        // end was reported.
        connect(store.get(), &PhotoStripStore::isImportingChanged, this, [&] {
            if (!store->isImporting())
                messageWhenDone = store->errorMessage();
        });
        QCoro::waitFor(store->importPhotos(picked));
        QCOMPARE(store->photos().size(), added);
        // Failed items leave no file behind in the folder.
        QCOMPARE(folderEntries().size(), added);
        QCOMPARE(store->errorMessage(), message);
        QCOMPARE(messageWhenDone, message);
        // The first change always clears the old message; a second change sets the new one only
        // when some item failed.
        QCOMPARE(messages, message.isEmpty() ? QStringList{QString()} : (QStringList{QString(), message}));
    }

    void loadDropsEntriesWhoseFileIsGone()
    {
        QList<Photo> imported;
        {
            auto store = openStore();
            QCoro::waitFor(store->importPhotos({imageItem({20, 10}), imageItem({30, 10})}));
            imported = store->photos();
        }
        // The first entry is the newer, 30-pixel photo, whose file now disappears.
        QVERIFY(QFile::remove(pathOf(imported.first())));
        const QByteArray before = *stored();

        auto store = openStore();
        // Only the entry whose file still exists is loaded.
        QCOMPARE(store->photos(), QList<Photo>{imported.last()});
        // Dropping the entry on load does not rewrite the stored list; it stays byte for byte as
        // saved.
        QCOMPARE(*stored(), before);
    }

    void loadDropsFileNamesOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("outsideFile"); // relative to the test directory; must survive
        const QString uuid = someUuid;
        // Each row plants a file name that leads out of the folder or breaks the stored-name form;
        // where outsideFile is set, a real file is put there to show the store leaves it alone.
        QTest::newRow("parent") << u"../x.jpg"_qs << u"x.jpg"_qs;
        // ABSOLUTE is replaced below by the absolute path of the planted file.
        QTest::newRow("absolute") << u"ABSOLUTE"_qs << u"elsewhere/y.jpg"_qs;
        QTest::newRow("nested parent") << QString(uuid + u".jpg/../../z.jpg"_qs) << u"z.jpg"_qs;
        // A subfolder, a lower-case UUID or a non-jpg suffix is dropped by its name alone, so no
        // outside file is needed.
        QTest::newRow("subfolder") << QString(u"sub/"_qs + uuid + u".jpg"_qs) << QString();
        QTest::newRow("lower case") << QString(uuid.toLower() + u".jpg"_qs) << QString();
        QTest::newRow("other suffix") << QString(uuid + u".png"_qs) << QString();
    }
    void loadDropsFileNamesOutsideTheFolder()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, outsideFile);
        QList<Photo> kept;
        {
            auto store = openStore();
            QCoro::waitFor(store->importPhotos({imageItem({20, 10})}));
            kept = store->photos();
        }
        QString outsidePath;
        if (!outsideFile.isEmpty()) {
            outsidePath = m_dir->filePath(outsideFile);
            QVERIFY(QDir().mkpath(QFileInfo(outsidePath).path()));
            QVERIFY(writeFile(outsidePath, imageData({10, 10}, "jpeg")));
        }
        if (fileName == u"ABSOLUTE"_qs)
            fileName = outsidePath;
        // The planted entry goes ahead of the real photo, so the kept list shows that the entry
        // after it still loads.
        const Photo hostile{otherUuid, fileName};
        storeList(PhotoList::encode({hostile, kept.first()}));

        auto store = openStore();
        QCOMPARE(store->photos(), kept);
        // The dropped entry yields neither thumbnail nor image, so nothing is read through its
        // file name.
        QVERIFY(!store->thumbnail(hostile));
        QVERIFY(!store->image(hostile));
        // Removing the entry and then everything deletes only the store's own files; the planted
        // file outside must still exist.
        store->remove(hostile);
        store->removeAll();
        QVERIFY(folderEntries().isEmpty());
        if (!outsidePath.isEmpty())
            QVERIFY(QFile::exists(outsidePath));
    }

    void unreadableListIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Each row is stored bytes the store cannot accept as a list: broken JSON, an object
        // instead of an array, a number as an entry, an id that is no UUID, or an entry without a
        // file name.
        QTest::newRow("not JSON") << QByteArray("[{\"id\":");
        QTest::newRow("object") << QByteArray("{\"id\":\"x\"}");
        QTest::newRow("number entry") << QByteArray("[1]");
        QTest::newRow("id no UUID") << QByteArray("[{\"id\":\"nope\",\"fileName\":\"" + someUuid.toUtf8() + ".jpg\"}]");
        QTest::newRow("file name missing") << QByteArray("[{\"id\":\"" + someUuid.toUtf8() + "\"}]");
    }
    void unreadableListIsKeptAside()
    {
        QFETCH(QByteArray, json);
        storeList(json);
        auto store = openStore();
        // An unreadable list loads as empty rather than failing.
        QVERIFY(store->photos().isEmpty());
        QCoro::waitFor(store->importPhotos({imageItem({20, 10})}));
        // The next save overwrites the key with a valid list holding the new photo.
        QCOMPARE(PhotoList::decode(*stored()), store->photos());

        // The original bytes sit unchanged in the aside file.
        QCOMPARE(readFile(aside()), json);
    }

    void secondUnreadableListDoesNotReplaceTheFirstCopy()
    {
        // "first" is not JSON, so opening sets it aside; save() then writes a valid list over it,
        // so that "second" is read as a new failure.
        storeList("first");
        openStore()->save();
        storeList("second");
        openStore();
        QCOMPARE(readFile(aside()), QByteArray("first"));
        // The existing copy is left as it was, and the second goes under a name with "-2"
        // appended.
        QCOMPARE(readFile(folder() + QStringLiteral("-unreadable-2.json")), QByteArray("second"));

        // Removing every photo (the account's deletion) removes the copies too.
        openStore()->removeAll();
        QVERIFY(!QFile::exists(aside()));
        QVERIFY(!QFile::exists(folder() + QStringLiteral("-unreadable-2.json")));
    }

    void removeOfPhotoWhoseFileIsGoneStillSaves()
    {
        auto store = openStore();
        QCoro::waitFor(store->importPhotos({imageItem({20, 10}), imageItem({30, 10})}));
        const Photo gone = store->photos().first();
        // The file goes before the removal, so remove() meets a photo with nothing left on disk.
        QVERIFY(QFile::remove(pathOf(gone)));
        QSignalSpy photosChanged(store.get(), &PhotoStripStore::photosChanged);

        store->remove(gone);
        // Removal still signals and saves even though there was no file to delete.
        QCOMPARE(photosChanged.count(), 1);
        QCOMPARE(store->photos().size(), 1);
        QCOMPARE(PhotoList::decode(*stored()), store->photos());
    }

    void removeAllLeavesAnEmptyFolderAndAnEmptyList()
    {
        auto store = openStore();
        QCoro::waitFor(store->importPhotos({imageItem({20, 10}), imageItem({30, 10}), imageItem({40, 10})}));
        const Photo photo = store->photos().first();
        // Reading thumbnail and image first fills the caches, which removeAll() must empty as
        // well.
        QVERIFY(store->thumbnail(photo));
        QVERIFY(store->image(photo));

        store->removeAll();
        QVERIFY(store->photos().isEmpty());
        QVERIFY(folderEntries().isEmpty());
        // An empty list is saved as "[]" rather than the key being removed.
        QCOMPARE(*stored(), QByteArray("[]"));
        QVERIFY(!store->thumbnail(photo));
        QVERIFY(!store->image(photo));
    }

    void thumbnailsAndImagesAreCached_data()
    {
        QTest::addColumn<QSize>("kept");
        QTest::addColumn<QSize>("thumbnail");
        // The shorter side is scaled to 260: 1600 × 260 / 1200 = 346.67, which comes out as 347;
        // images already smaller keep their size.
        QTest::newRow("landscape") << QSize(1600, 1200) << QSize(347, 260);
        QTest::newRow("portrait") << QSize(1200, 1600) << QSize(260, 347);
        QTest::newRow("small") << QSize(200, 100) << QSize(200, 100);
    }
    void thumbnailsAndImagesAreCached()
    {
        QFETCH(QSize, kept);
        QFETCH(QSize, thumbnail);
        auto store = openStore();
        QCoro::waitFor(store->importPhotos({imageItem(kept)}));
        const Photo photo = store->photos().first();
        QCOMPARE(store->thumbnail(photo)->size(), thumbnail);
        QCOMPARE(store->image(photo)->size(), kept);

        // Served from memory once read.
        QVERIFY(QFile::remove(pathOf(photo)));
        QCOMPARE(store->thumbnail(photo)->size(), thumbnail);
        QCOMPARE(store->image(photo)->size(), kept);
        // A new store has its own empty cache and no file to read, so it finds no thumbnail.
        QVERIFY(!openStore()->thumbnail(photo));
    }

    void providerServesImagesByPhotoId_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QSize>("size");
        // Requests take the form kind/id; "ID" is replaced with the imported photo's id, and a
        // thumbnail of 1600 by 1200 is 347 by 260.
        QTest::newRow("thumbnail") << u"thumbnail/ID"_qs << QSize(347, 260);
        QTest::newRow("image") << u"image/ID"_qs << QSize(1600, 1200);
        // An unknown id or kind gives no texture and a non-empty error string.
        QTest::newRow("unknown photo") << QString(u"image/"_qs + otherUuid) << QSize();
        QTest::newRow("unknown kind") << u"original/ID"_qs << QSize();
    }
    void providerServesImagesByPhotoId()
    {
        QFETCH(QString, request);
        QFETCH(QSize, size);
        auto store = openStore();
        QCoro::waitFor(store->importPhotos({imageItem({1600, 1200})}));
        PhotoImageProvider provider(*store);

        std::unique_ptr<QQuickImageResponse> response(
                provider.requestImageResponse(request.replace(u"ID"_qs, store->photos().first().id), {}));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        // The response finishes asynchronously, so the test waits for its signal.
        QVERIFY(finished.wait());
        std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
        QCOMPARE(texture ? texture->image().size() : QSize(), size);
        // The error string is empty exactly when an image came back.
        QCOMPARE(response->errorString().isEmpty(), size.isValid());
    }

    void pickerDialogHandsTheChosenFilesToItsPicker()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The dialog's picker is set to accept up to 30 files.
        component.setData(R"(
            import QtQuick
            import Dayloom.Platform
            Window {
                visible: true
                property alias dialog: dialog
                PhotoPickerDialog { id: dialog; picker.selectionLimit: 30 }
            }
        )", QUrl());
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        auto *dialog = window->property("dialog").value<QObject *>();
        // ownDialog is the dialog object inside PhotoPickerDialog, found by its objectName.
        auto *own = dialog->findChild<QObject *>(u"ownDialog"_qs);
        QVERIFY(own);
        // The inner dialog shows the same filters PhotoPicker offers.
        QCOMPARE(own->property("nameFilters").toStringList(), PhotoPicker::nameFilters());
        QCOMPARE(own->property("fileMode").toInt(), 1); // several files at a time
        const QUrl chosen = QUrl::fromLocalFile(m_dir->filePath(u"a.png"_qs));
        // An empty file is enough: the picker records paths and does not read them here.
        QVERIFY(writeFile(chosen.toLocalFile(), {}));

        QVERIFY(own->setProperty("currentFolder", QUrl::fromLocalFile(m_dir->path())));
        // Setting folder and file before opening plays the user's choice in the dialog.
        QVERIFY(own->setProperty("selectedFile", chosen));
        // What the user does: open the dialog (no portal answers here, and the test runs without
        // widgets, so Qt's Quick dialog opens), pick the file, press Open.
        QMetaObject::invokeMethod(dialog, "open");
        // Opening does not finish at once, so the test polls until the dialog reports itself
        // visible.
        QTRY_VERIFY(own->property("visible").toBool());
        // Accepting hands the selection to the picker before invokeMethod returns, which the count
        // check right below relies on.
        QMetaObject::invokeMethod(own, "accept");
        auto *picker = dialog->property("picker").value<PhotoPicker *>();
        QCOMPARE(picker->count(), 1);
        // The item records the local path of the chosen URL.
        QCOMPARE(std::dynamic_pointer_cast<FilePhotoPickerItem>(picker->items().first())->path(), chosen.toLocalFile());
    }

    void qmlReadsPhotosAndImportsFromThePicker()
    {
        auto store = openStore();
        // One photo exists before the QML object is created, so its bindings have data from the
        // start.
        QCoro::waitFor(store->importPhotos({imageItem({20, 10})}));
        const QString picked = m_dir->filePath(QStringLiteral("picked.png"));
        QVERIFY(writeFile(picked, imageData({30, 10})));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Dayloom.Platform
            import Dayloom.Photos
            QtObject {
                required property PhotoStripStore store
                property string firstId: store.photos.length > 0 ? store.photos[0].id : ""
                property url firstThumbnail: store.photos.length > 0 ? store.photos[0].thumbnailUrl : ""
                property PhotoPicker picker: PhotoPicker { selectionLimit: 1 }
                function importPicked(urls) { picker.choose(urls); store.importPhotos(picker); picker.clear() }
                function removeFirst() { store.remove(store.photos[0]) }
            }
        )", QUrl());
        // The store goes in as the required property at creation time.
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{u"store"_qs, QVariant::fromValue(store.get())}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        const Photo first = store->photos().first();
        QCOMPARE(root->property("firstId").toString(), first.id);
        QCOMPARE(root->property("firstThumbnail").toUrl(), QUrl(u"image://photostrip/thumbnail/"_qs + first.id));

        // Only the first URL fits the picker's limit of one.
        QMetaObject::invokeMethod(root.get(), "importPicked", Q_ARG(QVariant, QVariant::fromValue(QList<QUrl>{
                QUrl::fromLocalFile(picked), QUrl::fromLocalFile(m_dir->filePath(u"gone.png"_qs))})));
        // importPicked starts the import without waiting and clears the picker straight away;
        // polling isImporting waits for the import to end.
        QTRY_VERIFY(!store->isImporting());
        QCOMPARE(store->photos().size(), 2);
        // gone.png never reached the import, because of the limit of one, so no error is reported.
        QVERIFY(store->errorMessage().isEmpty());
        QCOMPARE(root->property("picker").value<PhotoPicker *>()->count(), 0);

        QMetaObject::invokeMethod(root.get(), "removeFirst");
        // The newest photo came first; removing it leaves only the photo imported at the start.
        QCOMPARE(store->photos(), QList<Photo>{first});
    }
};

QTEST_MAIN(TestPhotoStripStore)
#include "test_photostripstore.moc"
