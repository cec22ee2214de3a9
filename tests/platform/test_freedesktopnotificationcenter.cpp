/*
 * Tests the freedesktop notification center against python3-dbusmock's notification daemon,
 * started for each test on the session bus, by reading back the Notify calls the daemon logs. Each
 * test gets a fresh temporary directory holding the request store and the daemon log. It also gets
 * a fixed clock reset to kNow, so a request falls due by advancing that clock rather than by
 * waiting. Requests come from request(), and notifyText() spells out the exact logged Notify line
 * expected for a shown request, with the sound hint picked by kWithSound or kWithoutSound. A
 * restart is simulated by destroying a center and opening another on the same store path.
 */
#include "clock.h"
#include "freedesktopnotificationcenter.h"
#include "busservice.h"

#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Used both as the bus name and as the interface name of the notification service, so it is passed
// in both roles in the calls below.
const QString kService = QStringLiteral("org.freedesktop.Notifications");

// python3-dbusmock's notification daemon on the test's private session bus; every call it
// receives is written to a log.
class NotificationDaemonMock
{
public:
    // Starts the daemon at once with -l, so it logs every call it receives to logPath. Callers
    // must wait with waitUntilServing before using it, because the process claims its bus name
    // some time after it starts.
    explicit NotificationDaemonMock(const QString &logPath) : m_logPath(logPath)
    {
        // Forwarding sends the daemon's error output to the test output, while QProcess still
        // captures standard output.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                         QStringLiteral("--template"), QStringLiteral("notification_daemon"), QStringLiteral("-l"),
                         logPath});
    }
    // Gives the daemon up to 5 s to exit, then polls the bus every 50 ms for at most 100 rounds,
    // about 5 s, until the name is gone.
    ~NotificationDaemonMock()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
        // The bus may still list the name of a daemon that just exited; the next test's daemon
        // must not be mistaken for serving while the old owner is being dropped.
        for (int i = 0; i < 100 && QDBusConnection::sessionBus().interface()->isServiceRegistered(kService); ++i)
            QTest::qWait(50);
    }

    // True once the process serves kService on the session bus; waitForBusService does the
    // waiting.
    bool waitUntilServing() const { return waitForBusService(m_process, kService); }

    // The Notify calls received so far, each as logged without its time stamp. A blocking call
    // first makes sure that every message sent before has been handled and logged.
    QStringList notifyCalls() const
    {
        // The reply is ignored; only the blocking round trip matters.
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
                kService, QStringLiteral("/org/freedesktop/Notifications"), kService,
                QStringLiteral("GetServerInformation")));
        QFile log(m_logPath);
        // A log that does not exist yet, as before any call arrives, reads as no calls.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList calls;
        // A logged line is a numeric time stamp, a space, then the call. Only the text from Notify
        // onward is kept, so a line compares equal to notifyText() whatever its time.
        static const QRegularExpression notifyLine(QStringLiteral("^[0-9.]+ (Notify .*)$"));
        for (const QByteArray &line : log.readAll().split('\n')) {
            const auto match = notifyLine.match(QString::fromUtf8(line));
            if (match.hasMatch())
                calls.append(match.captured(1));
        }
        return calls;
    }

    // Makes the daemon send ActionInvoked(id, action), as a click on the notification does.
    void emitActionInvoked(uint id, const QString &action) const
    {
        // dbusmock's own interface on the same object lets the test make the mock emit a signal;
        // its arguments are the interface, the signal name, a D-Bus signature and the values.
        QDBusMessage message = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                                           QStringLiteral("org.freedesktop.DBus.Mock"),
                                                           QStringLiteral("EmitSignal"));
        // Signature "us" is an unsigned 32-bit id followed by a string, matching the list that
        // follows. The id is wrapped with fromValue so it keeps its uint type.
        message << kService << QStringLiteral("ActionInvoked") << QStringLiteral("us")
             << QVariantList{QVariant::fromValue(id), action};
        QDBusConnection::sessionBus().call(message);
    }

private:
    QString m_logPath;
    QProcess m_process;
};

// A delegate that answers every willPresent with the options it was built with and counts how
// often it was asked, so a test can check both what was shown and whether the delegate was
// consulted.
class FixedDelegate final : public NotificationCenterDelegate
{
public:
    explicit FixedDelegate(NotificationPresentationOptions answer) : m_answer(answer) {}
    int calls = 0;

    QCoro::Task<NotificationPresentationOptions> willPresent(NotificationRequest) override
    {
        ++calls;
        co_return m_answer;
    }

private:
    NotificationPresentationOptions m_answer;
};

// The fixed start time shared by the clock and request(), so each fire time is an exact offset
// from it.
constexpr Instant kNow = Instant::fromSeconds(700'000'000);

// The title defaults to the identifier, and the body is the same for every request, matching
// notifyText(). The fourth field is true here, and the tests expect these requests to be shown
// with the sound hint.
NotificationRequest request(const QString &identifier, double secondsFromNow, const QString &title = QString())
{
    return {identifier, title.isEmpty() ? identifier : title, QStringLiteral("Starts at 10:00 AM - in 15 minutes"),
            true, kNow.addingSeconds(secondsFromNow)};
}

// The daemon's log form of the Notify arguments in freedesktop order: application name, replaced
// id 0, empty icon, summary, body, the single default action labelled Open, the hints, and expiry
// -1.
QString notifyText(const QString &title, const QString &hints)
{
    return u"Notify \"Dayloom\" 0 \"\" \"" + title + u"\" \"Starts at 10:00 AM - in 15 minutes\" [\"default\", \"Open\"] {" + hints
            + u"} -1";
}

const QString kWithSound = QStringLiteral("\"sound-name\": \"message-new-instant\"");
const QString kWithoutSound = QStringLiteral("\"suppress-sound\": True");

}

class TestFreedesktopNotificationCenter : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    FixedClock m_clock{kNow};

    // Both files live in the per-test directory, so every test starts with no stored requests and
    // an empty log.
    QString storePath() const { return m_dir->filePath(QStringLiteral("notifications.json")); }
    QString logPath() const { return m_dir->filePath(QStringLiteral("daemon.log")); }

    std::unique_ptr<FreedesktopNotificationCenter> openCenter(const QDBusConnection &bus = QDBusConnection::sessionBus())
    {
        // Each center reads and writes the store at storePath(). That is how reopening one carries
        // requests and the authorization state across a simulated restart.
        return std::make_unique<FreedesktopNotificationCenter>(storePath(), nullptr, &m_clock, bus);
    }

    static QList<NotificationRequest> pending(NotificationCenter &center)
    {
        // Blocks on the coroutine so tests can compare the pending list directly.
        return QCoro::waitFor(center.pendingRequests());
    }

private slots:
    void initTestCase()
    {
        // Test mode redirects QStandardPaths to test locations, so writes by the code under test
        // stay out of the user's real directories.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("Dayloom"));
    }

    void init()
    {
        // Replacing the pointer deletes the previous test's directory, together with its store and
        // log.
        m_dir = std::make_unique<QTemporaryDir>();
        // Reset so that a clock advanced by one test does not shift the next.
        m_clock.set(kNow);
    }

    void withoutANotificationServicePermissionIsDenied_data()
    {
        QTest::addColumn<bool>("busAvailable");
        QTest::newRow("session bus without a notification service") << true;
        QTest::newRow("no session bus") << false;
    }

    void withoutANotificationServicePermissionIsDenied()
    {
        QFETCH(bool, busAvailable);
        // A named connection to a socket path that does not exist gives a connection that never
        // connects, the case of a system without a session bus.
        const QDBusConnection bus = busAvailable ? QDBusConnection::sessionBus()
                                                 : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                                 QStringLiteral("dayloom-no-bus"));
        {
            auto center = openCenter(bus);
            // Before any request the status is NotDetermined. Asking without a service answers
            // false and turns the status into Denied.
            QCOMPARE(QCoro::waitFor(center->authorizationStatus()), NotificationAuthorization::NotDetermined);
            QVERIFY(!QCoro::waitFor(center->requestAuthorization()));
            QCOMPARE(QCoro::waitFor(center->authorizationStatus()), NotificationAuthorization::Denied);
            // Adding still answers true while denied, yet after delivery nothing is left pending.
            QVERIFY(QCoro::waitFor(center->add(request(QStringLiteral("dayloom.A.15"), 0))));
            center->deliverDueRequests(); // not shown, and nothing breaks
            QVERIFY(pending(*center).isEmpty());
        }
        // Denied is kept in the store, so a new center on the same path starts from it.
        auto reopened = openCenter(bus);
        QCOMPARE(QCoro::waitFor(reopened->authorizationStatus()), NotificationAuthorization::Denied);
    }

    void aDueRequestIsShownOnce()
    {
        // The daemon lives to the end of the test, and its destructor waits until the bus name is
        // released for the next test.
        NotificationDaemonMock daemon(logPath());
        QVERIFY(daemon.waitUntilServing());
        auto center = openCenter();
        QVERIFY(QCoro::waitFor(center->requestAuthorization()));
        QCOMPARE(QCoro::waitFor(center->authorizationStatus()), NotificationAuthorization::Authorized);

        // Due 60 s after kNow, so the first delivery is too early and logs nothing.
        QVERIFY(QCoro::waitFor(center->add(request(QStringLiteral("dayloom.A.15"), 60, QStringLiteral("Lecture")))));
        center->deliverDueRequests();
        QCOMPARE(daemon.notifyCalls(), QStringList());

        // At exactly the fire time the request is due. The second delivery checks that a shown
        // request is not shown again.
        m_clock.advance(60);
        center->deliverDueRequests();
        center->deliverDueRequests();
        QCOMPARE(daemon.notifyCalls(), QStringList{notifyText(QStringLiteral("Lecture"), kWithSound)});
        QVERIFY(pending(*center).isEmpty());
    }

    // A click on the notification (its default action) hands the request back to the application;
    // another action or another notification's id does nothing.
    void aClickedNotificationIsReported()
    {
        NotificationDaemonMock daemon(logPath());
        QVERIFY(daemon.waitUntilServing());
        auto center = openCenter();
        QVERIFY(QCoro::waitFor(center->requestAuthorization()));
        // The spy is connected before delivery so that no activation is missed.
        QSignalSpy activated(center.get(), &NotificationCenter::activated);
        QVERIFY(QCoro::waitFor(center->add(request(QStringLiteral("dayloom.A.15"), 0, QStringLiteral("Lecture")))));
        center->deliverDueRequests();
        QTRY_COMPARE(daemon.notifyCalls().size(), 1);
        QTest::qWait(100); // the reply with the notification's id

        // The mock daemon numbers its notifications from 1.
        daemon.emitActionInvoked(1, QStringLiteral("other"));
        daemon.emitActionInvoked(7, QStringLiteral("default"));
        // Only this signal matches both the notification's id and the default action. The
        // activated signal carries the request, which is checked below by its identifier.
        daemon.emitActionInvoked(1, QStringLiteral("default"));
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.constFirst().constFirst().value<NotificationRequest>().identifier, QStringLiteral("dayloom.A.15"));
    }

    void atStartLateRequestsAreShownOnlyWithinTwelveHours()
    {
        NotificationDaemonMock daemon(logPath());
        QVERIFY(daemon.waitUntilServing());
        {
            // This center is destroyed at the closing brace, so the requests survive only through
            // the store.
            auto center = openCenter();
            QVERIFY(QCoro::waitFor(center->requestAuthorization()));
            // Fire times are 2, 3, 1 and 30 hours after kNow. After the 14-hour jump below, they
            // are 12, 11 and 13 hours late and 16 hours ahead. Only the 11-hours-late request is
            // shown, so exactly 12 hours late is already too late.
            const std::pair<const char *, int> hoursAhead[] = {
                    {"dayloom.twelve-hours-late", 2}, {"dayloom.late", 3}, {"dayloom.too-late", 1}, {"dayloom.ahead", 30}};
            for (const auto &[id, hours] : hoursAhead)
                QVERIFY(QCoro::waitFor(center->add(request(QString::fromLatin1(id), hours * 3600.0))));
        }
        m_clock.advance(14 * 3600.0);

        auto restarted = openCenter();
        // Held until the application has checked them against its events and asks.
        QTest::qWait(50);
        // All four are reloaded and held; nothing is shown until delivery is called.
        QCOMPARE(pending(*restarted).size(), 4);
        QCOMPARE(daemon.notifyCalls(), QStringList());
        restarted->deliverDueRequests();
        // Delivery shows one request, drops the two outside the window and keeps the one still
        // ahead.
        QCOMPARE(pending(*restarted).size(), 1);
        QCOMPARE(pending(*restarted).constFirst().identifier, QStringLiteral("dayloom.ahead"));
        QCOMPARE(daemon.notifyCalls(), QStringList{notifyText(QStringLiteral("dayloom.late"), kWithSound)});
        restarted.reset();
        // The dropped requests are gone from the store too: a fresh center sees only the one
        // ahead.
        QCOMPARE(pending(*openCenter()).size(), 1);
    }

    void inFrontTheDelegateDecides_data()
    {
        QTest::addColumn<bool>("inFront");
        QTest::addColumn<bool>("hasDelegate");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expected");

        // Every presentation option; with this answer the notification is shown with sound.
        const int all = int(NotificationPresentation::Banner | NotificationPresentation::List
                            | NotificationPresentation::Sound);
        const QString title = QStringLiteral("dayloom.A.15");
        QTest::newRow("behind: shown with sound, delegate not asked")
                << false << true << 0 << QStringList{notifyText(title, kWithSound)};
        QTest::newRow("in front without delegate: not shown") << true << false << 0 << QStringList{};
        QTest::newRow("in front, banner, list and sound") << true << true << all
                                                         << QStringList{notifyText(title, kWithSound)};
        // Banner alone still shows the notification, but with the hint that suppresses sound.
        QTest::newRow("in front, banner without sound")
                << true << true << int(NotificationPresentation::Banner)
                << QStringList{notifyText(title, kWithoutSound)};
        // An answer of Sound without Banner or List shows nothing.
        QTest::newRow("in front, sound only: not shown")
                << true << true << int(NotificationPresentation::Sound) << QStringList{};
    }

    void inFrontTheDelegateDecides()
    {
        QFETCH(bool, inFront);
        QFETCH(bool, hasDelegate);
        QFETCH(int, answer);
        QFETCH(QStringList, expected);
        NotificationDaemonMock daemon(logPath());
        QVERIFY(daemon.waitUntilServing());
        auto center = openCenter();
        QVERIFY(QCoro::waitFor(center->requestAuthorization()));
        // The delegate is built for every row, so its call count can be checked even when it is
        // not set.
        FixedDelegate delegate{NotificationPresentationOptions::fromInt(answer)};
        if (hasDelegate)
            center->setDelegate(&delegate);
        // Replaces the center's check of whether the application is in front with the row's fixed
        // value.
        center->setInFrontCheck([inFront] { return inFront; });

        QVERIFY(QCoro::waitFor(center->add(request(QStringLiteral("dayloom.A.15"), 0))));
        center->deliverDueRequests();

        QCOMPARE(daemon.notifyCalls(), expected);
        // The delegate is asked only when the application is in front and a delegate is set; when
        // behind, the request is shown with sound without asking.
        QCOMPARE(delegate.calls, inFront && hasDelegate ? 1 : 0);
    }

    void pendingRequestsSurviveARestart()
    {
        // A fractional fire time and a non-ASCII title check that the store keeps both exactly,
        // since the comparison after the restart covers whole requests.
        NotificationRequest accented = request(QStringLiteral("dayloom.B.30"), 1234.5678, QStringLiteral("Café ☕"));
        accented.playsDefaultSound = false;
        {
            auto center = openCenter();
            QVERIFY(QCoro::waitFor(center->add(request(QStringLiteral("dayloom.A.15"), 100))));
            QVERIFY(QCoro::waitFor(center->add(request(QStringLiteral("other.C"), 200))));
            QVERIFY(QCoro::waitFor(center->add(request(QStringLiteral("dayloom.B.30"), 300))));
            QVERIFY(QCoro::waitFor(center->add(accented))); // replaces the request with its identifier
            // The unknown identifier is ignored; only the request added first is removed.
            center->removePendingRequests({QStringLiteral("dayloom.A.15"), QStringLiteral("unknown")});
            // A request with an empty identifier is refused, and nothing is stored for it.
            QVERIFY(!QCoro::waitFor(center->add(request(QString(), 100))));
        }
        auto reopened = openCenter();
        // The expected order is other.C, then the replacement added under dayloom.B.30.
        QCOMPARE(pending(*reopened), (QList<NotificationRequest>{request(QStringLiteral("other.C"), 200), accented}));
    }

    void anUnreadableFileIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("readableRequests");
        // A request of the expected shape. The wrong-shape row pairs it with one whose title is a
        // number, and only this one is read.
        const QByteArray good = R"({"identifier":"dayloom.A.15","title":"T","body":"B","sound":true,"fireTime":7e8})";
        // Truncated JSON that does not parse.
        QTest::newRow("not JSON") << QByteArray(R"({"requests":[)") << 0;
        QTest::newRow("not an object") << QByteArray("[]") << 0;
        QTest::newRow("one request of the wrong shape")
                << QByteArray(R"({"requests":[{"identifier":"x","title":1,"body":"","sound":true,"fireTime":1},)" + good
                              + "]}")
                << 1;
    }

    void anUnreadableFileIsMovedAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, readableRequests);
        {
            QFile file(storePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Registered before the store is read. QTest also fails the test if this warning is never
        // printed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read .* moved to .*unreadable")));

        auto center = openCenter();

        QCOMPARE(pending(*center).size(), readableRequests);
        // The set-aside copy sits next to the store and must hold the original bytes unchanged.
        QFile aside(m_dir->filePath(QStringLiteral("notifications.unreadable.json")));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
        // Adding writes a new store even though the old file could not be read.
        QVERIFY(QCoro::waitFor(center->add(request(QStringLiteral("dayloom.new"), 100))));
        // Closed first, so the test holds no open handle to the file that is about to be removed.
        aside.close();
        center->removeSetAsideCopies();
        QVERIFY(!aside.exists());
        center.reset();
        // The reopened store holds the readable requests plus the one just added.
        QCOMPARE(pending(*openCenter()).size(), readableRequests + 1);
    }
};

QTEST_GUILESS_MAIN(TestFreedesktopNotificationCenter)
#include "test_freedesktopnotificationcenter.moc"
