/*
 * Exercises PhotoPicker, which turns chosen URLs into items that load photo bytes asynchronously,
 * and MemoryPhotoPickerItem, which serves bytes it already holds. The tests check the dialog's
 * name filters and start folder. They check that choose() emits itemsChanged once per batch and
 * keeps one item per URL up to the selection limit, and that loadData() yields bytes only for a
 * readable local file. They also check that clear() stays silent when there is nothing to remove.
 * QCoro::waitFor runs each coroutine task to completion inside these synchronous test slots.
 */
#include "photopicker.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestPhotoPicker : public QObject
{
    Q_OBJECT

private slots:
    void offersImageFormatsOnly()
    {
        // A single combined filter is expected, so the dialog shows one "Images (...)" entry whose
        // patterns include jpeg and png.
        const QStringList filters = PhotoPicker::nameFilters();
        QCOMPARE(filters.size(), 1);
        QVERIFY(filters.first().startsWith(u"Images ("_qs));
        QVERIFY(filters.first().contains(u"*.jpeg"_qs));
        QVERIFY(filters.first().contains(u"*.png"_qs));
    }

    // The dialog opens in the pictures folder, or at home while there is none; never in the
    // folder the application happened to start from.
    void theDialogStartsInPicturesOrAtHome()
    {
        QTemporaryDir home;
        // Puts a variable back as it was: its old value if it was set before, removed otherwise,
        // so an unset variable does not return as an empty one.
        const auto restore = [](const char *name, const QByteArray &value, bool wasSet) {
            wasSet ? qputenv(name, value) : qunsetenv(name);
        };
        // The old values are captured before the test overwrites them, and the guard runs on every
        // exit, including a failed QCOMPARE, so later tests see the real environment.
        const auto restoreEnvironment = qScopeGuard(
                [restore, savedHome = qgetenv("HOME"), hadHome = qEnvironmentVariableIsSet("HOME"),
                 savedConfig = qgetenv("XDG_CONFIG_HOME"), hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME")] {
                    restore("HOME", savedHome, hadHome);
                    restore("XDG_CONFIG_HOME", savedConfig, hadConfig);
                });
        qputenv("HOME", QFile::encodeName(home.path()));
        // Pointing XDG_CONFIG_HOME into the temporary home keeps the real account's configuration
        // from naming a different pictures folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_qs)));
        // While no Pictures folder exists, the start folder falls back to the home folder itself.
        QCOMPARE(PhotoPicker::startFolder(), QUrl::fromLocalFile(home.path()));
        QVERIFY(QDir(home.path()).mkdir(u"Pictures"_qs));
        QCOMPARE(PhotoPicker::startFolder(), QUrl::fromLocalFile(home.filePath(u"Pictures"_qs)));
    }

    void itemsDeliverTheFileBytesOrNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"photo.jpg"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("bytes of a photo");
        file.close();

        PhotoPicker picker;
        QSignalSpy itemsChanged(&picker, &PhotoPicker::itemsChanged);
        // Four URLs in order: a readable local file, a remote URL, a directory and a local path
        // that does not exist.
        picker.choose({QUrl::fromLocalFile(path), QUrl(u"https://example.org/a.jpg"_qs), QUrl::fromLocalFile(dir.path()),
                       QUrl::fromLocalFile(dir.filePath(u"gone.jpg"_qs))});
        // One signal for the whole batch, not one per URL.
        QCOMPARE(itemsChanged.count(), 1);
        // Every URL becomes an item, even the unreadable ones; failure only shows when an item is
        // loaded.
        QCOMPARE(picker.count(), 4);

        QList<std::optional<QByteArray>> loaded;
        for (const auto &item : picker.items())
            loaded.append(QCoro::waitFor(item->loadData()));
        // Only the real file yields its bytes; the remote URL, the directory and the missing file
        // each load as an empty optional.
        QCOMPARE(loaded, (QList<std::optional<QByteArray>>{QByteArray("bytes of a photo"), {}, {}, {}}));
    }

    void memoryItemsDeliverTheirBytesEveryTime()
    {
        MemoryPhotoPickerItem item(QByteArray("pasted"));
        // Loading twice gives the same bytes, so loading does not use up the data.
        QCOMPARE(QCoro::waitFor(item.loadData()), QByteArray("pasted"));
        QCOMPARE(QCoro::waitFor(item.loadData()), QByteArray("pasted"));
        // Empty data counts as nothing to deliver and comes back as nullopt.
        QCOMPARE(QCoro::waitFor(MemoryPhotoPickerItem(QByteArray()).loadData()), std::nullopt);
    }

    void keepsAtMostTheSelectionLimit()
    {
        PhotoPicker picker;
        picker.setSelectionLimit(2);
        QSignalSpy itemsChanged(&picker, &PhotoPicker::itemsChanged);
        // Three paths against a limit of two: the first two are kept and the third is dropped, as
        // b.png being the last item shows.
        picker.choose({QUrl::fromLocalFile(u"/a.png"_qs), QUrl::fromLocalFile(u"/b.png"_qs), QUrl::fromLocalFile(u"/c.png"_qs)});
        QCOMPARE(picker.count(), 2);
        QCOMPARE(std::dynamic_pointer_cast<FilePhotoPickerItem>(picker.items().last())->path(), u"/b.png"_qs);

        picker.clear();
        picker.clear();
        QCOMPARE(picker.count(), 0);
        // choose() and the first clear() each emit once; the second clear() finds nothing to
        // remove and emits nothing, giving 2.
        QCOMPARE(itemsChanged.count(), 2);
    }
};

QTEST_MAIN(TestPhotoPicker)
#include "test_photopicker.moc"
