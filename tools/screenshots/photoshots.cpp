/*
 * Builds the photo shots that main renders. Each PhotoShot's prepare empties the shared
 * PhotoStripStore, imports generated JPEG photos and shows the fixture month. It then polls the
 * scene until the photos have settled or three seconds pass. The bar shots differ only in photo
 * count, while the viewer shots also open the second photo and may zoom it first. The store is
 * captured by reference, so it must outlive the returned list and every render of it.
 */
#include "photoshots.h"

#include "calendarshots.h"
#include "photobarmodel.h"
#include "photoimageprovider.h"
#include "photostripstore.h"
#include "sceneitems.h"
#include "zoomstate.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>

#include <QCoro/QCoroTask>

namespace {

// A landscape-like picture: a sky in the hue of `index`, hills and a sun, so that tiles differ.
QByteArray fixturePhoto(int index)
{
    QImage image(1200, 900, QImage::Format_RGB32);
    // The hue steps by 47 degrees and wraps: index 0 gives 0, index 1 gives 47 and index 8 gives
    // 376 % 360 = 16, so neighbouring tiles get different skies.
    const int hue = (index * 47) % 360;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 900);
    sky.setColorAt(0, QColor::fromHsv(hue, 150, 230));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 60, 250));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 90, 255));
    // The sun's centre x runs from 300 to 899; index 7 gives 300 + 679 % 600 = 379.
    painter.drawEllipse(QPointF(300 + (index * 97) % 600, 260), 110, 110);
    // Seeded from the index plus one, so each photo's hills come out the same on every run and in
    // every shot.
    QRandomGenerator random(quint32(index + 1));
    for (int hill = 0; hill < 3; ++hill) {
        painter.setBrush(QColor::fromHsv((hue + 90 + hill * 20) % 360, 120 + hill * 30, 180 - hill * 40));
        painter.drawEllipse(QPointF(random.bounded(1200), 900 + hill * 60), 700 - hill * 100, 420 - hill * 60);
    }
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as JPEG in memory, because the store is given bytes rather than a file.
    QImageWriter(&buffer, "jpeg").write(image);
    return jpeg;
}

// Fills the store and serves its images to the window, as the application does.
void fill(QQuickWindow *window, PhotoStripStore &store, int count)
{
    QQmlEngine *engine = qmlEngine(window);
    // Each render in main has its own engine, so the provider is installed once per engine, and
    // only if none is registered under that name yet.
    if (engine && !engine->imageProvider(Photo::imageProviderName()))
        PhotoImageProvider::install(*engine, store);
    // Clears the photos left by the previous shot, so the bar shows exactly `count` photos.
    store.removeAll();
    PhotoPickerItems items;
    for (int i = 0; i < count; ++i)
        items.append(std::make_shared<MemoryPhotoPickerItem>(fixturePhoto(i)));
    // Blocks until the import coroutine has finished, so the shot starts with every photo already
    // in the store.
    QCoro::waitFor(store.importPhotos(items));
}

// Runs the event loop until `done` holds, for at most three seconds.
void settle(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    // Returns as soon as `done` holds; on timeout the window is grabbed in whatever state it has
    // reached.
    while (!done() && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Every tile shows its thumbnail in its own slot (the tiles slide while photos come in).
bool barSettled(QQuickWindow *window)
{
    const QList<QQuickItem *> tiles = sceneItemsNamed(window->contentItem(), QStringLiteral("tileImage"));
    QList<qreal> positions;
    for (QQuickItem *tile : tiles)
        positions.append(tile->mapToScene({}).x());
    // Sorted by x so that only neighbours are compared; any gap under 91.5 counts as tiles still
    // sliding.
    std::sort(positions.begin(), positions.end());
    for (qsizetype i = 1; i < positions.size(); ++i) {
        if (positions.at(i) - positions.at(i - 1) < 91.5)
            return false;
    }
    // With no tiles both checks pass at once, so the empty bar settles immediately.
    return std::all_of(tiles.cbegin(), tiles.cend(), [](QQuickItem *tile) { return tile->property("hasThumbnail").toBool(); });
}

PhotoShot barShot(PhotoStripStore &store, const char *name, int photos)
{
    return {QString::fromLatin1(name), {1400, 900}, [&store, photos](QQuickWindow *window) {
                fill(window, store, photos);
                showFixtureMonth(window, Calendar::current());
                settle([window] { return barSettled(window); });
            }};
}

PhotoShot viewerShot(PhotoStripStore &store, const char *name, bool zoomed)
{
    return {QString::fromLatin1(name), {900, 640}, [&store, zoomed](QQuickWindow *window) {
                fill(window, store, 3);
                showFixtureMonth(window, Calendar::current());
                const QList<QQuickItem *> bars = sceneItemsNamed(window->contentItem(), QStringLiteral("photoBar"));
                QQuickItem *bar = bars.isEmpty() ? nullptr : bars.constFirst();
                auto *model = bar ? bar->property("model").value<PhotoBarModel *>() : nullptr;
                if (!model)
                    return;
                // Index 1 is the second of the three photos imported above; if the bar, its model
                // or the viewer is missing, the shot is taken as it stands.
                model->open(store.photos().at(1).id);
                QObject *viewer = bar->property("viewer").value<QObject *>();
                if (!viewer)
                    return;
                if (zoomed) {
                    auto *viewerModel = viewer->property("model").value<QObject *>();
                    auto *zoom = viewerModel ? viewerModel->property("zoom").value<ZoomState *>() : nullptr;
                    if (zoom)
                        zoom->zoomSteps(4, {-120, -60});
                }
                // Waits until at least one fullImage page exists and every page reports status 1,
                // or until three seconds pass.
                settle([window] {
                    const QList<QQuickItem *> pages = sceneItemsNamed(window->contentItem(), QStringLiteral("fullImage"));
                    return !pages.isEmpty() && std::all_of(pages.cbegin(), pages.cend(),
                                                           [](QQuickItem *page) { return page->property("status").toInt() == 1; });
                });
            }};
}

}

QList<PhotoShot> photoShots(PhotoStripStore &store)
{
    // Each prepare resets the store itself, so these shots do not depend on one another's photos.
    return {
        barShot(store, "photos-bar-empty", 0),
        barShot(store, "photos-bar-3", 3),
        barShot(store, "photos-bar-30", 30),
        viewerShot(store, "photos-viewer-2-of-3", false),
        viewerShot(store, "photos-viewer-2-of-3-zoomed", true),
    };
}
