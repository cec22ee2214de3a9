/*
 * Checks how the portal file chooser handles the desktop portal's answers, using a fake
 * FileChooser object exported under the portal's service name on a second session-bus connection.
 * When no portal can be started, openFiles must yield nullopt. With the fake, each response code
 * must map to the chosen URLs, an empty list or nullopt. The fake records the title and options it
 * was called with, so each row can check what the chooser sent. Each row registers and then
 * unregisters the fake, so rows do not carry state over.
 */
#include "portalfilechooser.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_qs;

// The desktop portal's file chooser as the session bus offers it, answering every question with
// `response` and `uris` after a moment, as the user would.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    explicit FakePortal(QDBusConnection bus) : m_bus(bus) {}

    uint response = 0;
    QStringList uris;
    QString title;
    QVariantMap options;

public slots:
    // Takes the caller's message as a last argument so it can read the sender's unique bus name
    // and build the request path from it.
    QDBusObjectPath OpenFile(const QString &, const QString &askedTitle, const QVariantMap &askedOptions,
                             const QDBusMessage &message)
    {
        title = askedTitle;
        options = askedOptions;
        // The sender's unique name loses its leading colon and has its dots turned to underscores.
        // With the handle_token option appended, this gives the request path on which the Response
        // signal is emitted.
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path = u"/org/freedesktop/portal/desktop/request/"_qs + sender + u'/'
                + askedOptions.value(u"handle_token"_qs).toString();
        // Answers after 20 ms instead of inside the call, so OpenFile has returned its path before
        // the Response signal arrives.
        QTimer::singleShot(20, this, [this, path] {
            QDBusMessage answer = QDBusMessage::createSignal(path, u"org.freedesktop.portal.Request"_qs, u"Response"_qs);
            answer << response << QVariantMap{{u"uris"_qs, uris}};
            m_bus.send(answer);
        });
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection m_bus;
};

PortalFileChooser::Request imagesRequest()
{
    PortalFileChooser::Request request;
    request.title = u"Add Photos"_qs;
    request.filterName = u"Images"_qs;
    request.mimeTypes = {u"image/png"_qs, u"image/jpeg"_qs};
    request.folder = u"/tmp"_qs;
    return request;
}

}

class TestPortalFileChooser : public QObject
{
    Q_OBJECT

private slots:
    void withoutAPortalTheCallerIsToldToOfferItsOwnDialog()
    {
        // When a portal is reachable, openFiles would talk to it instead of finding none, so the
        // case cannot be tested.
        if (PortalFileChooser::isAvailable())
            QSKIP("a desktop portal can be started on this session bus");
        QCOMPARE(QCoro::waitFor(PortalFileChooser::openFiles(imagesRequest())), std::nullopt);
    }

    void thePortalAnswersWithTheChosenFiles_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<QStringList>("uris");
        QTest::addColumn<std::optional<QList<QUrl>>>("expected");
        QTest::newRow("several files") << 0u << QStringList{u"file:///tmp/a.png"_qs, u"file:///tmp/b%20c.jpg"_qs}
                                       << std::optional<QList<QUrl>>(QList<QUrl>{QUrl(u"file:///tmp/a.png"_qs),
                                                                                 QUrl(u"file:///tmp/b%20c.jpg"_qs)});
        // Response 1 is a cancel and gives an empty list. Response 2 counts as a failure and gives
        // nullopt, as having no portal does.
        QTest::newRow("cancelled") << 1u << QStringList{} << std::optional<QList<QUrl>>(QList<QUrl>{});
        QTest::newRow("failed") << 2u << QStringList{} << std::optional<QList<QUrl>>();
    }

    void thePortalAnswersWithTheChosenFiles()
    {
        QFETCH(uint, response);
        QFETCH(QStringList, uris);
        QFETCH(std::optional<QList<QUrl>>, expected);
        // A named connection of its own lets the fake own the portal's service name while the
        // chooser's calls reach it over the bus.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"portal"_qs);
        FakePortal portal(bus);
        portal.response = response;
        portal.uris = uris;
        QVERIFY(bus.registerObject(u"/org/freedesktop/portal/desktop"_qs, &portal, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(kService));

        QCOMPARE(QCoro::waitFor(PortalFileChooser::openFiles(imagesRequest())), expected);
        QCOMPARE(portal.title, u"Add Photos"_qs);
        QVERIFY(portal.options.value(u"multiple"_qs).toBool());
        QVERIFY(portal.options.contains(u"filters"_qs));
        // The folder is expected as the path's bytes plus a trailing NUL, which makes 5 bytes for
        // "/tmp".
        QCOMPARE(portal.options.value(u"current_folder"_qs).toByteArray(), QByteArray("/tmp\0", 5));

        bus.unregisterService(kService);
        bus.unregisterObject(u"/org/freedesktop/portal/desktop"_qs);
        // Dropping the named connection lets the next row's connectToBus with the same name open a
        // fresh connection.
        QDBusConnection::disconnectFromBus(u"portal"_qs);
    }
};

QTEST_GUILESS_MAIN(TestPortalFileChooser)
#include "test_portalfilechooser.moc"
