// The photo strip's speed: importing and thumbnailing a camera-sized photo, and the photo bar
// and viewer rendered offscreen (a reshuffle of 30 tiles, opening a photo from its tile).
#include "application.h"
#include "photobarmodel.h"
#include "photoimageprovider.h"
#include "photostripstore.h"
#include "sceneitems.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "benchframes.h"
#include "benchmain.h"

#include <benchmark/benchmark.h>

namespace {

// A camera-sized JPEG with smooth areas, edges and sensor-like noise, so that decoding costs
// what a real photo costs. A fixed random generator: every run measures the same bytes.
QByteArray cameraJpeg()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(230, 200, 150));
    QPainter painter(&image);
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(20240601);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate() | 0xff000000));
        painter.drawEllipse(random.bounded(4000), random.bounded(3000), 20 + random.bounded(400), 20 + random.bounded(300));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] ^= random.bounded(8) * 0x010101;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    if (!writer.write(image))
        qFatal("cannot encode the benchmark photo: %s", qPrintable(writer.errorString()));
    return jpeg;
}

struct Strip
{
    QTemporaryDir dir;
    Preferences preferences{std::make_unique<SqlitePreferenceBackend>(dir.filePath(QStringLiteral("prefs.sqlite")))};
    QString folder = dir.filePath(QStringLiteral("PhotoStrip"));
};

// One 4000 by 3000 JPEG from its bytes to the stored 1600 by 1200 file and list entry.
void BM_PhotoImport4000x3000(benchmark::State &state)
{
    Strip strip;
    PhotoStripStore store(strip.preferences, strip.folder);
    const PhotoPickerItems items{std::make_shared<MemoryPhotoPickerItem>(cameraJpeg())};
    for (auto _ : state) {
        QCoro::waitFor(store.importPhotos(items));
        state.PauseTiming();
        if (store.photos().size() != 1)
            qFatal("the benchmark photo was not imported: %s", qPrintable(store.errorMessage()));
        store.removeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhotoImport4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A thumbnail read from its 1600 by 1200 file by a store whose caches are empty.
void BM_PhotoThumbnailCold(benchmark::State &state)
{
    Strip strip;
    {
        PhotoStripStore store(strip.preferences, strip.folder);
        QCoro::waitFor(store.importPhotos({std::make_shared<MemoryPhotoPickerItem>(cameraJpeg())}));
        if (store.photos().size() != 1)
            qFatal("the benchmark photo was not imported: %s", qPrintable(store.errorMessage()));
    }
    for (auto _ : state) {
        state.PauseTiming();
        PhotoStripStore store(strip.preferences, strip.folder);
        const Photo photo = store.photos().constFirst();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.thumbnail(photo));
    }
}
BENCHMARK(BM_PhotoThumbnailCold)->Unit(benchmark::kMillisecond);

// Runs the event loop until `done` holds; false after `ms` milliseconds.
bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A window with the photo bar over a strip of `count` camera-sized photos (stored at 1600 by
// 1200, as every import leaves them), with every thumbnail shown.
struct BarWindow
{
    Strip strip;
    PhotoStripStore store{strip.preferences, strip.folder};
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    QQuickItem *bar = nullptr;
    PhotoBarModel *model = nullptr;

    explicit BarWindow(int count)
    {
        PhotoPickerItems items;
        const auto photo = std::make_shared<MemoryPhotoPickerItem>(cameraJpeg());
        for (int i = 0; i < count; ++i)
            items.append(photo);
        QCoro::waitFor(store.importPhotos(items));
        if (store.photos().size() != count)
            qFatal("the benchmark photos were not imported: %s", qPrintable(store.errorMessage()));
        engine.addImportPath(QStringLiteral("qrc:/"));
        PhotoImageProvider::install(engine, store);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dayloom.Photos\n"
                          "Window { width: 1400; height: 900; visible: true; property alias store: bar.store\n"
                          "         PhotoBarView { id: bar; objectName: \"photoBar\"; width: parent.width } }",
                          QUrl(QStringLiteral("qrc:/bench/PhotoBar.qml")));
        if (!component.isReady())
            qFatal("%s", qPrintable(component.errorString()));
        root.reset(component.createWithInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&store)}}));
        window = qobject_cast<QQuickWindow *>(root.get());
        bar = window ? window->findChild<QQuickItem *>(QStringLiteral("photoBar")) : nullptr;
        model = bar ? bar->property("model").value<PhotoBarModel *>() : nullptr;
        const bool shown = model && waitUntil([this] {
            const QList<QQuickItem *> tiles = sceneItemsNamed(window->contentItem(), QStringLiteral("tileImage"));
            return tiles.size() == store.photos().size()
                    && std::all_of(tiles.cbegin(), tiles.cend(), [](QQuickItem *t) { return t->property("hasThumbnail").toBool(); });
        });
        if (window)
            window->update(); // a still scene shows no new frame by itself
        if (!shown || !waitForFrame(*window))
            qFatal("the photo bar did not show its thumbnails");
    }
};

// From a reshuffle of the bar's tiles to the next frame on screen.
void BM_PhotoBarShuffleFrame(benchmark::State &state)
{
    BarWindow bar(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer sinceShuffle;
        sinceShuffle.start();
        bar.model->reshuffle();
        if (!waitForFrame(*bar.window)) {
            state.SkipWithError("no frame after the reshuffle");
            return;
        }
        state.SetIterationTime(double(sinceShuffle.nsecsElapsed()) / 1e9);
        // The tiles spring for about a second; the next reshuffle starts from rest.
        QTest::qWait(1200);
    }
}
BENCHMARK(BM_PhotoBarShuffleFrame)->Arg(30)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// From a click on the tile of a 4000 by 3000 photo to the first frame showing it at its stored
// full resolution in the viewer, with the store's image cache empty, as at the first opening.
void BM_PhotoViewerOpen(benchmark::State &state)
{
    BarWindow bar(3);
    const Photo photo = bar.store.photos().at(1);
    QQuickItem *tile = nullptr;
    for (QQuickItem *item : sceneItemsNamed(bar.window->contentItem(), QStringLiteral("photoTile_") + photo.id))
        tile = item;
    if (!tile) {
        state.SkipWithError("no tile");
        return;
    }
    const QPoint centre = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
    for (auto _ : state) {
        bar.store.dropCachedImages();
        QElapsedTimer sinceClick;
        sinceClick.start();
        QTest::mouseClick(bar.window, Qt::LeftButton, Qt::NoModifier, centre);
        QQuickItem *image = nullptr;
        const bool loaded = waitUntil([&] {
            for (QQuickItem *page : sceneItemsNamed(bar.window->contentItem(), QStringLiteral("page_") + photo.id)) {
                QQuickItem *candidate = page->property("image").value<QQuickItem *>();
                if (candidate && candidate->property("status").toInt() == 1 && candidate->isVisible())
                    image = candidate;
            }
            return image != nullptr;
        });
        if (!loaded || image->property("sourceSize").toSize() != QSize(1600, 1200) || !waitForFrame(*bar.window)) {
            state.SkipWithError("the viewer did not show the photo");
            return;
        }
        state.SetIterationTime(double(sinceClick.nsecsElapsed()) / 1e9);
        bar.model->close();
        waitUntil([&] { return bar.bar->property("viewer").value<QObject *>() == nullptr; });
        bar.window->update();
        waitForFrame(*bar.window);
    }
}
BENCHMARK(BM_PhotoViewerOpen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerDayloomQmlModules();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    return runBenchmarks(argc, argv);
}
