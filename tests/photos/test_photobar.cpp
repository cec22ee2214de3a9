/*
 * Qt Test suites for the photo bar, the viewer, zooming and image loading, each run against a
 * PhotoStripFixture store in a temporary folder. The bar tests hand the model a
 * ManualRepeatingTimer and a CountingRandom, so reshuffles happen only when a test advances time
 * and each draw can be counted. main runs the four suites in turn under one QGuiApplication and
 * ORs their exit statuses, so one failing suite fails the whole process.
 */
#include "photobarmodel.h"
#include "photolistmodel.h"
#include "photostripfixture.h"
#include "photoviewermodel.h"
#include "zoomstate.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTimer>

#include <map>

namespace {

// A repeating timer driven by the test: advance() fires one tick per interval that has passed.
class ManualRepeatingTimer final : public RepeatingTimer
{
public:
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        // Only the interval and callback are kept; nothing fires until advance, so each tick comes
        // from the test.
        m_interval = interval;
        m_tick = std::move(tick);
    }
    void advance(std::chrono::milliseconds time)
    {
        m_elapsed += time;
        // Fires once per whole interval and carries the rest: with a 5000 ms interval, advancing
        // 4999 ms fires nothing, a further 1 ms fires once, and a further 10 s fires twice more.
        while (m_elapsed >= m_interval) {
            m_elapsed -= m_interval;
            m_tick();
        }
    }

private:
    std::chrono::milliseconds m_interval{0};
    std::chrono::milliseconds m_elapsed{0};
    std::function<void()> m_tick;
};

// Counts draws; always draws 0, which turns A B C into B C A.
struct CountingRandom
{
    // Shared, so every copy of the functor counts into the one int the test reads.
    std::shared_ptr<int> draws = std::make_shared<int>(0);
    quint32 operator()(quint32) const
    {
        ++*draws;
        return 0;
    }
};

// An item that holds the import until the event loop has run, so a test can look in between.
class SlowItem final : public PhotoPickerItem
{
public:
    QCoro::Task<std::optional<QByteArray>> loadData() override
    {
        // The sleep keeps the import running across event loop turns, so the store still reports
        // isImporting when the test checks.
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        co_return std::optional<QByteArray>(PhotoStripFixture::png({20, 20}));
    }
};

QStringList ids(const QList<Photo> &photos)
{
    QStringList result;
    for (const Photo &photo : photos)
        result.append(photo.id);
    return result;
}

}

class TestPhotoBar : public QObject
{
    Q_OBJECT

    struct Bar
    {
        PhotoStripFixture strip;
        // Not owning: the timer belongs to the model after the move below, and this pointer stays
        // valid while the model lives.
        ManualRepeatingTimer *timer = nullptr;
        CountingRandom random;
        std::unique_ptr<PhotoBarModel> model;

        explicit Bar(int photos)
        {
            // Photos are added before the model gets the store, so the bar comes up on a full
            // store.
            strip.addPhotos(photos);
            auto manual = std::make_unique<ManualRepeatingTimer>();
            timer = manual.get();
            model = std::make_unique<PhotoBarModel>(std::move(manual), random);
            model->setStore(&strip.store);
        }
    };

private slots:
    // Fewer than three photos never reshuffle; three or more reshuffle once per tick, three ticks
    // in fifteen seconds.
    void reshufflesEveryFiveSecondsWithMoreThanTwoPhotos_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("shuffles");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("two") << 2 << 0;
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("thirty") << 30 << 3;
    }
    void reshufflesEveryFiveSecondsWithMoreThanTwoPhotos()
    {
        QFETCH(int, photos);
        QFETCH(int, shuffles);
        Bar bar(photos);
        const QList<Photo> stored = bar.strip.store.photos();
        QCOMPARE(bar.model->order(), stored); // the store's order when the bar comes up
        QSignalSpy orderChanged(bar.model.get(), &PhotoBarModel::orderChanged);

        // One millisecond short of the first tick.
        bar.timer->advance(std::chrono::milliseconds(4999));
        QCOMPARE(orderChanged.count(), 0);
        bar.timer->advance(std::chrono::milliseconds(1));
        QCOMPARE(bar.model->order() != stored, shuffles > 0);
        QCOMPARE(bar.model->count(), photos); // the same tiles, in other slots
        // Ticks at 10 s and 15 s, so three shuffles in all for rows that shuffle.
        bar.timer->advance(std::chrono::seconds(10));
        QCOMPARE(orderChanged.count(), shuffles);
        // Without a shuffle the last motion stays the one from the store being set.
        QCOMPARE(bar.model->motion(), shuffles > 0 ? PhotoBarModel::Motion::Shuffle : PhotoBarModel::Motion::StoreChange);
    }

    void noReshuffleWhileTheViewerIsOpenOrAnImportRuns()
    {
        Bar bar(3);
        bar.model->open(bar.strip.store.photos().at(1).id);
        // Fifteen seconds is three ticks, and none of them draws while a photo is open.
        bar.timer->advance(std::chrono::seconds(15));
        QCOMPARE(*bar.random.draws, 0);
        bar.model->close();

        // The SlowItem keeps this import running until waitFor lets the event loop turn.
        auto import = bar.strip.store.importPhotos({std::make_shared<SlowItem>()});
        QVERIFY(bar.strip.store.isImporting());
        bar.timer->advance(std::chrono::seconds(5));
        QCOMPARE(*bar.random.draws, 0);
        QCoro::waitFor(import);

        bar.timer->advance(std::chrono::seconds(5));
        // Once the import is done, the next tick draws again.
        QVERIFY(*bar.random.draws > 0);
    }

    void aStoreChangeRestoresTheStoreOrderAndKeepsTiles()
    {
        Bar bar(3);
        // Checks after every model signal that rows, indexes and counts agree.
        QAbstractItemModelTester tester(bar.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Shuffled first, so the removal below has to bring back the store's order.
        bar.model->reshuffle();
        const QList<Photo> before = bar.strip.store.photos();
        QSignalSpy reset(bar.model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(bar.model.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(bar.model.get(), &QAbstractItemModel::rowsInserted);

        bar.model->remove(before.at(1).id);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(bar.model->order(), bar.strip.store.photos());
        QCOMPARE(bar.model->motion(), PhotoBarModel::Motion::StoreChange);

        // Each photo arrives as its own insertion, not as a reset.
        bar.strip.addPhotos(2);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(reset.count(), 0);
        const QList<Photo> photos = bar.strip.store.photos();
        QCOMPARE(bar.model->order(), photos);
        // Each tile's slot is its photo's place in the order.
        for (int row = 0; row < bar.model->rowCount(); ++row) {
            const QModelIndex index = bar.model->index(row);
            const QString id = index.data(PhotoListModel::PhotoIdRole).toString();
            QCOMPARE(index.data(PhotoBarModel::SlotRole).toInt(), ids(photos).indexOf(id));
        }
    }

    // Fisher–Yates draws every permutation equally often; the common slip of drawing below i
    // instead of i + 1 never leaves a photo in place, and drawing over the whole list favours some.
    void shuffleIsUniform()
    {
        // Three photos give six possible orders.
        const QList<Photo> photos{{QStringLiteral("A"), {}}, {QStringLiteral("B"), {}}, {QStringLiteral("C"), {}}};
        // A fixed seed makes the counts the same on every run.
        QRandomGenerator generator(2024);
        const RandomBelow random = [&](quint32 bound) { return generator.bounded(bound); };
        std::map<QString, int> counts;
        const int rounds = 60000;
        for (int i = 0; i < rounds; ++i)
            ++counts[ids(shuffledPhotos(photos, random)).join(QString())];
        QCOMPARE(counts.size(), size_t(6));
        for (const auto &[order, count] : counts)
            QVERIFY2(qAbs(count - rounds / 6) < 400, qPrintable(order + QStringLiteral(": ") + QString::number(count)));
    }

    void theListModelFollowsTheStoreRowByRow()
    {
        PhotoStripFixture strip;
        strip.addPhotos(3);
        PhotoListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The store is set after its first three photos, so the model starts with them.
        model.setStore(&strip.store);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        strip.addPhotos(2);
        // Index 3 of the five photos after the second import.
        strip.store.remove(strip.store.photos().at(3));
        QCOMPARE(model.rows(), strip.store.photos());
        strip.store.removeAll();
        QCOMPARE(model.count(), 0);
        // Every change, even removing all, reached the model as row signals.
        QCOMPARE(reset.count(), 0);
    }
};

class TestPhotoViewer : public QObject
{
    Q_OBJECT

    struct Viewer
    {
        PhotoStripFixture strip;
        PhotoViewerModel model;
        // Created with the model, so it counts every close request from the start.
        QSignalSpy closes{&model, &PhotoViewerModel::closeRequested};

        Viewer(int photos, int shown)
        {
            strip.addPhotos(photos);
            model.setStore(&strip.store);
            model.showIndex(shown);
        }
    };

private slots:
    void counterReadsPositionOfCount()
    {
        Viewer viewer(3, 0);
        QCOMPARE(viewer.model.counterText(), QStringLiteral("1 of 3"));
        viewer.model.page(1);
        viewer.model.page(1);
        QCOMPARE(viewer.model.counterText(), QStringLiteral("3 of 3"));
        viewer.model.page(1); // stays on the last
        QCOMPARE(viewer.model.counterText(), QStringLiteral("3 of 3"));
        viewer.model.setSelection(QStringLiteral("gone"));
        // An id that is not in the store reads as the first position.
        QCOMPARE(viewer.model.counterText(), QStringLiteral("1 of 3"));
    }

    void deletingMovesToANeighbourOrCloses_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("nextShown"); // index in the list before the deletion; -1: closes
        QTest::newRow("first of three") << 3 << 0 << 1;
        QTest::newRow("middle of three") << 3 << 1 << 2;
        // The last photo has no next one, so the viewer falls back to the one before.
        QTest::newRow("last of three") << 3 << 2 << 1;
        QTest::newRow("only one") << 1 << 0 << -1;
    }
    void deletingMovesToANeighbourOrCloses()
    {
        QFETCH(int, photos);
        QFETCH(int, shown);
        QFETCH(int, nextShown);
        Viewer viewer(photos, shown);
        const QList<Photo> before = viewer.strip.store.photos();

        viewer.model.deleteSelected();
        QVERIFY(!viewer.strip.store.photos().contains(before.at(shown)));
        // Deleting also removes the photo's file from the folder.
        QVERIFY(!QFile::exists(QDir(viewer.strip.store.folder()).filePath(before.at(shown).fileName)));
        QCOMPARE(viewer.strip.store.photos().size(), photos - 1);
        if (nextShown < 0) {
            QCOMPARE(viewer.closes.count(), 1);
            return;
        }
        QCOMPARE(viewer.closes.count(), 0);
        QCOMPARE(viewer.model.selection(), before.at(nextShown).id);
        // The counter follows the new position and the smaller count.
        QCOMPARE(viewer.model.counterText(), QStringLiteral("%1 of %2").arg(viewer.model.currentIndex() + 1).arg(photos - 1));
    }

    void deletingAPhotoThatIsGoneCloses()
    {
        Viewer viewer(2, 0);
        // The shown photo leaves the store behind the viewer's back.
        viewer.strip.store.remove(viewer.strip.store.photos().at(0));
        viewer.model.deleteSelected();
        QCOMPARE(viewer.closes.count(), 1);
        QCOMPARE(viewer.strip.store.photos().size(), 1);
    }

    void dragDownClosesPastTheLimit_data()
    {
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<qreal>("offsetWhileDragging");
        QTest::addColumn<bool>("closes");
        // Only a vertical drag beyond 120 closes; exactly 120 stays, mainly sideways movement
        // pages with no vertical offset, and less than 20 is not a drag at all.
        QTest::newRow("100 down springs back") << QPointF(5, 100) << 100.0 << false;
        QTest::newRow("130 down closes") << QPointF(5, 130) << 130.0 << true;
        QTest::newRow("130 up closes") << QPointF(0, -130) << -130.0 << true;
        QTest::newRow("exactly 120 stays") << QPointF(0, 120) << 120.0 << false;
        QTest::newRow("mainly sideways pages") << QPointF(300, 140) << 0.0 << false;
        QTest::newRow("under 20 is no drag") << QPointF(0, 19) << 0.0 << false;
    }
    void dragDownClosesPastTheLimit()
    {
        QFETCH(QPointF, translation);
        QFETCH(qreal, offsetWhileDragging);
        QFETCH(bool, closes);
        Viewer viewer(3, 1);
        // Two steps, so a drag is under way before its final translation.
        viewer.model.dragChanged(translation / 2);
        viewer.model.dragChanged(translation);
        QCOMPARE(viewer.model.dragOffset(), offsetWhileDragging);
        // Chrome shows only while the offset is at most 10.
        QCOMPARE(viewer.model.showsChrome(), qAbs(offsetWhileDragging) <= 10);
        // Opacity falls by offset/400, down to 0.4 at most: 100 gives 0.75 and 130 gives 0.675.
        QCOMPARE(viewer.model.backgroundOpacity(), 1 - qMin(0.6, qAbs(offsetWhileDragging) / 400));
        viewer.model.dragEnded();
        QCOMPARE(viewer.closes.count(), closes ? 1 : 0);
        if (!closes) {
            QCOMPARE(viewer.model.dragOffset(), 0.0);
            QVERIFY(!viewer.model.isDragging());
        }
    }

    void zoomedDragsNeverCloseUntilADoubleTapReturnsToTheFit()
    {
        Viewer viewer(3, 1);
        ZoomState &zoom = *viewer.model.zoom();
        zoom.toggle();
        QCOMPARE(zoom.scale(), ZoomState::doubleTapScale);
        QVERIFY(zoom.isZoomed());

        // Zoomed in, 300 down is a pan and never moves the viewer.
        viewer.model.dragChanged({0, 300});
        viewer.model.dragEnded();
        QCOMPARE(viewer.model.dragOffset(), 0.0);
        QCOMPARE(viewer.closes.count(), 0);

        zoom.toggle();
        QCOMPARE(zoom.scale(), 1.0);
        QVERIFY(!zoom.isZoomed());
        viewer.model.dragChanged({0, 300});
        viewer.model.dragEnded();
        QCOMPARE(viewer.closes.count(), 1);
    }

    void pagingResetsTheZoom()
    {
        Viewer viewer(3, 0);
        ZoomState &zoom = *viewer.model.zoom();
        // Three steps about a point off centre leave both a scale and an offset to reset.
        zoom.zoomSteps(3, {100, 50});
        zoom.panChanged({40, 40});
        viewer.model.page(1);
        QCOMPARE(zoom.scale(), 1.0);
        QCOMPARE(zoom.offset(), QPointF());
        QVERIFY(!zoom.isZoomed());
    }
};

class TestZoomState : public QObject
{
    Q_OBJECT

private slots:
    void pinchStaysBetweenOneAndFive_data()
    {
        QTest::addColumn<QList<qreal>>("pinches"); // magnifications of successive gestures
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("zoomed");
        // Each row's magnifications are successive gestures; the scale is clamped to 1..5.
        QTest::newRow("below 1 stays 1") << QList<qreal>{0.4} << 1.0 << false;
        QTest::newRow("beyond 5 stops at 5") << QList<qreal>{7} << 5.0 << true;
        QTest::newRow("gestures multiply") << QList<qreal>{2, 1.5} << 3.0 << true;
        // 4 × 4 is 16, stopped at 5.
        QTest::newRow("second gesture hits the top") << QList<qreal>{4, 4} << 5.0 << true;
        // A gesture ending just above the fit snaps back to 1.
        QTest::newRow("just over 1 snaps back") << QList<qreal>{1.005} << 1.0 << false;
        // 3 × 0.2 is 0.6, clamped back up to the fit.
        QTest::newRow("out again to the fit") << QList<qreal>{3, 0.2} << 1.0 << false;
    }
    void pinchStaysBetweenOneAndFive()
    {
        QFETCH(QList<qreal>, pinches);
        QFETCH(qreal, scale);
        QFETCH(bool, zoomed);
        ZoomState zoom;
        for (qreal magnification : pinches) {
            // Half, then the whole: the expected scales show each call carries the gesture's total
            // so far, not a further factor.
            zoom.pinchChanged(magnification / 2);
            zoom.pinchChanged(magnification);
            zoom.pinchEnded();
        }
        QCOMPARE(zoom.scale(), scale);
        QCOMPARE(zoom.isZoomed(), zoomed);
        if (!zoomed)
            QCOMPARE(zoom.offset(), QPointF());
    }

    void panMovesOnlyWhileZoomedAndAddsUp()
    {
        ZoomState zoom;
        // At the fit, panning moves nothing.
        zoom.panChanged({30, 30});
        zoom.panEnded();
        QCOMPARE(zoom.offset(), QPointF());

        zoom.pinchChanged(2);
        zoom.pinchEnded();
        zoom.panChanged({30, -10});
        zoom.panEnded();
        zoom.panChanged({5, 5});
        // 30 + 5 and −10 + 5: ended pans add up, and the pan under way adds on top.
        QCOMPARE(zoom.offset(), QPointF(35, -5));
        zoom.toggle();
        QCOMPARE(zoom.offset(), QPointF());
        QCOMPARE(zoom.scale(), 1.0);
    }

    // Zooming with the wheel or keys keeps the photo's point under the pointer in place.
    void stepsZoomAboutAPointWithinTheLimits()
    {
        ZoomState zoom;
        const QPointF pointer(120, -60);
        const auto photoPointUnder = [&](QPointF at) { return (at - zoom.offset()) / zoom.scale(); };
        const QPointF before = photoPointUnder(pointer);
        zoom.zoomSteps(2, pointer);
        // 1.25 × 1.25: each step multiplies the scale by 1.25.
        QCOMPARE(zoom.scale(), 1.5625);
        QCOMPARE(photoPointUnder(pointer), before);
        // Twenty more steps would pass the limit, so the scale stops at maxScale.
        zoom.zoomSteps(20, pointer);
        QCOMPARE(zoom.scale(), ZoomState::maxScale);
        QCOMPARE(photoPointUnder(pointer), before);
        // Zooming back out to the fit also clears the offset.
        zoom.zoomSteps(-20, pointer);
        QCOMPARE(zoom.scale(), 1.0);
        QCOMPARE(zoom.offset(), QPointF());
        QVERIFY(!zoom.isZoomed());
    }

    void announcesEachChangeOnce()
    {
        ZoomState zoom;
        QSignalSpy scale(&zoom, &ZoomState::scaleChanged);
        QSignalSpy zoomed(&zoom, &ZoomState::isZoomedChanged);
        // Resetting a zoom already at the fit announces nothing.
        zoom.reset();
        QCOMPARE(scale.count(), 0);
        zoom.pinchChanged(1.5);
        zoom.pinchChanged(2);
        QCOMPARE(scale.count(), 2);
        // Two scale changes, but zoomed flips only once.
        QCOMPARE(zoomed.count(), 1);
    }
};

class TestPhotoLoading : public QObject
{
    Q_OBJECT

private slots:
    // The asynchronous loads read the file once, then serve the cache; an image read for a
    // photo removed meanwhile is not kept.
    void loadsOnAWorkerAndCaches()
    {
        PhotoStripFixture strip;
        const Photo photo = strip.addPhotos(2).first();
        // waitFor keeps the event loop turning until the load on its worker is done.
        const std::optional<QImage> image = QCoro::waitFor(strip.store.loadImage(photo));
        QVERIFY(image && !image->isNull());
        const std::optional<QImage> thumbnail = QCoro::waitFor(strip.store.loadThumbnail(photo));
        QVERIFY(thumbnail && !thumbnail->isNull());
        // With the file gone, equal results below can only come from the cache.
        QFile::remove(QDir(strip.store.folder()).filePath(photo.fileName));
        QCOMPARE(strip.store.image(photo), image);
        QCOMPARE(strip.store.thumbnail(photo), thumbnail);

        const Photo other = strip.store.photos().at(1);
        auto loading = strip.store.loadImage(other);
        // Removed while its image is still loading.
        strip.store.remove(other);
        QCoro::waitFor(loading);
        // The image that arrives for the removed photo is not cached.
        QVERIFY(!strip.store.image(other));
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Statuses are ORed, so any failing suite makes the result non-zero.
    int status = 0;
    TestPhotoBar bar;
    status |= QTest::qExec(&bar, argc, argv);
    TestPhotoViewer viewer;
    status |= QTest::qExec(&viewer, argc, argv);
    TestZoomState zoom;
    status |= QTest::qExec(&zoom, argc, argv);
    TestPhotoLoading loading;
    status |= QTest::qExec(&loading, argc, argv);
    return status;
}

#include "test_photobar.moc"
