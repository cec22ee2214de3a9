/*
 * Tests TimeZoneWatcher with a zone source that returns the member m_system, so a test changes the
 * zone the watcher sees by assigning that member. The first test calls check() by hand. The second
 * starts a mocked timedated on the session bus and expects the watcher to react to its SetTimezone
 * call within a few seconds.
 */
#include "timezonewatcher.h"
#include "busservice.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kTimedate = QStringLiteral("org.freedesktop.timedate1");
}

class TestTimeZoneWatcher : public QObject
{
    Q_OBJECT

    QTimeZone m_system{"Europe/Berlin"};

    // The lambda captures this, so a watcher must not outlive the test object.
    TimeZoneWatcher::ZoneSource source()
    {
        return [this] { return m_system; };
    }

private slots:
    // Resets the zone before each test, so a change made in one test does not leak into the next.
    void init() { m_system = QTimeZone("Europe/Berlin"); }

    void aCheckAnnouncesAChangeOnce()
    {
        TimeZoneWatcher watcher(nullptr, source(), QDBusConnection::sessionBus());
        QSignalSpy changed(&watcher, &TimeZoneWatcher::timeZoneChanged);
        // The zone has not changed since construction, so no signal is sent.
        watcher.check();
        QCOMPARE(changed.count(), 0);

        // Two checks after one change send a single signal, which carries the new zone.
        m_system = QTimeZone("America/Los_Angeles");
        watcher.check();
        watcher.check();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QTimeZone>().id(), QByteArray("America/Los_Angeles"));
        QCOMPARE(watcher.timeZone().id(), QByteArray("America/Los_Angeles"));
    }

    // timedated's announcement is noticed at once, without waiting for the minute timer.
    void timedateAnnouncesANewZone()
    {
        QProcess mock;
        mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // python-dbusmock with its timedated template puts an org.freedesktop.timedate1 service on
        // the session bus.
        mock.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                                        QStringLiteral("--session"), QStringLiteral("--template"),
                                                        QStringLiteral("timedated")});
        // Waits until the bus name is owned, so the call below does not fail for lack of a
        // service.
        QVERIFY(waitForBusService(mock, kTimedate));

        TimeZoneWatcher watcher(nullptr, source(), QDBusConnection::sessionBus());
        QSignalSpy changed(&watcher, &TimeZoneWatcher::timeZoneChanged);
        // m_system is set before the bus call, so the watcher sees the new zone whether it reads
        // the source or the announcement.
        m_system = QTimeZone("Asia/Tokyo");
        QDBusMessage set = QDBusMessage::createMethodCall(kTimedate, QStringLiteral("/org/freedesktop/timedate1"),
                                                          kTimedate, QStringLiteral("SetTimezone"));
        // SetTimezone takes the zone name and an interactive flag, which is false here.
        set << QStringLiteral("Asia/Tokyo") << false;
        QCOMPARE(QDBusConnection::sessionBus().call(set).type(), QDBusMessage::ReplyMessage);
        // QTRY keeps the event loop running for up to 5000 ms until the signal arrives.
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 5000);
        QCOMPARE(watcher.timeZone().id(), QByteArray("Asia/Tokyo"));

        mock.terminate();
        mock.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestTimeZoneWatcher)
#include "test_timezonewatcher.moc"
