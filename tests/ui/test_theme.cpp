#include "desktopappearance.h"
#include "palette.h"
#include "theme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

namespace {

// The desktop portal's settings interface, served from this process on a connection of its own.
class FakePortalSettings : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint colorScheme = 0;

    void change(uint scheme)
    {
        colorScheme = scheme;
        emit SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                            QDBusVariant(QVariant::fromValue(scheme)));
    }

public slots:
    // Like the real portal, the value comes wrapped in a second variant.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group != QStringLiteral("org.freedesktop.appearance") || key != QStringLiteral("color-scheme"))
            return {};
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(colorScheme))));
    }

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");

}

class TestTheme : public QObject
{
    Q_OBJECT

    FakePortalSettings m_portal;
    QDBusConnection m_portalConnection{QString()};

private slots:
    void initTestCase()
    {
        m_portalConnection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
        QVERIFY(m_portalConnection.isConnected());
    }

    void cleanup()
    {
        DesktopAppearance::setShared(nullptr);
        m_portalConnection.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        m_portalConnection.unregisterService(kPortalService);
    }

    void withoutAPortalTheStyleIsLight()
    {
        DesktopAppearance appearance;
        appearance.start();
        DesktopAppearance::setShared(&appearance);
        Theme theme;
        QVERIFY(!theme.isDark());
        QCOMPARE(theme.systemBackground(), QColor(Qt::white));
    }

    void theStyleFollowsThePortalAtStartAndWhileRunning()
    {
        m_portal.colorScheme = 1;
        QVERIFY(m_portalConnection.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal,
                                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(m_portalConnection.registerService(kPortalService));

        DesktopAppearance appearance;
        appearance.start();
        DesktopAppearance::setShared(&appearance);
        Theme theme;
        QVERIFY(theme.isDark());
        QCOMPARE(theme.systemBackground(), QColor(0x1c, 0x1c, 0x1e));
        QCOMPARE(theme.primary(), QColor(Qt::white));
        QCOMPARE(theme.accent(), accentColour()); // the accent is the same in both styles

        QSignalSpy changed(&theme, &Theme::colorsChanged);
        m_portal.change(2); // prefer light
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!theme.isDark());
        QCOMPARE(theme.systemBackground(), QColor(Qt::white));

        m_portal.change(0); // no preference: still light, nothing announced
        m_portal.change(1);
        QTRY_VERIFY(theme.isDark());
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "test_theme.moc"
