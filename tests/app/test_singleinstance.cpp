/*
 * Tests that a SingleInstance claim on a key derived from a data directory is exclusive. A second
 * claim on the same key returns false once the first instance has emitted activationRequested, and
 * also dayRequested when a date is passed. Keys of different directories can both be claimed. Each
 * second launch runs on a worker thread while the main thread waits for the first instance's
 * signals.
 */
#include "singleinstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void aSecondLaunchActivatesTheFirstAndStandsDown()
    {
        QTemporaryDir dataDir;
        const QString key = SingleInstance::keyForDataDirectory(dataDir.path());
        SingleInstance first(key);
        QVERIFY(first.claim());
        QSignalSpy activated(&first, &SingleInstance::activationRequested);

        // The second launch blocks while it talks to the first, so it runs on its own thread.
        bool secondClaimed = true;
        // secondClaimed starts true, so the last check passes only if claim() really returned
        // false. The lambda captures locals by reference, and wait() below joins the thread before
        // they go out of scope.
        std::unique_ptr<QThread> launch(QThread::create([&] { secondClaimed = SingleInstance(key).claim(); }));
        launch->start();
        // QTRY_COMPARE processes events until the count reaches 1 or the timeout passes. This lets
        // the first instance answer the blocked second launch.
        QTRY_COMPARE(activated.count(), 1);
        QVERIFY(launch->wait(5000));
        QVERIFY(!secondClaimed);
    }

    void aLaunchWithADayHandsTheDayToTheFirst()
    {
        QTemporaryDir dataDir;
        const QString key = SingleInstance::keyForDataDirectory(dataDir.path());
        SingleInstance first(key);
        QVERIFY(first.claim());
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        QSignalSpy dayRequested(&first, &SingleInstance::dayRequested);

        // The date goes along with the claim and reaches the first instance as the argument of
        // dayRequested.
        std::unique_ptr<QThread> launch(QThread::create([&] { SingleInstance(key).claim(QDate(2026, 3, 14)); }));
        launch->start();
        QTRY_COMPARE(dayRequested.count(), 1);
        // This is the first argument of the first emission, read back as a QDate.
        QCOMPARE(dayRequested.constFirst().constFirst().toDate(), QDate(2026, 3, 14));
        // A launch with a day also activates the first instance; activation has already happened
        // by the time the day arrives.
        QCOMPARE(activated.count(), 1);
        QVERIFY(launch->wait(5000));
    }

    void otherDataDirectoriesDoNotCollide()
    {
        QTemporaryDir a, b;
        QVERIFY(SingleInstance::keyForDataDirectory(a.path()) != SingleInstance::keyForDataDirectory(b.path()));
        SingleInstance first(SingleInstance::keyForDataDirectory(a.path()));
        SingleInstance second(SingleInstance::keyForDataDirectory(b.path()));
        // Both claims succeed because the two keys differ, as checked above.
        QVERIFY(first.claim());
        QVERIFY(second.claim());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
