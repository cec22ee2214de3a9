/*
 * Tests Theme against DesktopAppearance, which learns the preferred colour scheme from the desktop
 * portal's settings interface. The test serves a FakePortalSettings under the portal's service
 * name on a named connection of its own. It registers that service only in the test that needs a
 * portal, and cleanup unregisters it after every test. Other tests check the text scale derived
 * from a font resolution and the fonts and lengths scaled by it.
 */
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
    // The scheme the fake reports: 1 makes the theme dark, 2 asks for light and 0 states no
    // preference, as the tests use them.
    uint colorScheme = 0;

    // Stores the new scheme before emitting, so a Read made in answer to the signal gets the same
    // value.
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
        // Any other group or key answers with an empty variant.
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
    // Starts without a bus until initTestCase replaces it with a connected one.
    QDBusConnection m_portalConnection{QString()};

private slots:
    void initTestCase()
    {
        m_portalConnection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
        QVERIFY(m_portalConnection.isConnected());
    }

    void cleanup()
    {
        // The appearance each test makes lives on its stack, so the shared pointer is cleared
        // before the next test.
        DesktopAppearance::setShared(nullptr);
        m_portalConnection.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        m_portalConnection.unregisterService(kPortalService);
    }

    void withoutAPortalTheStyleIsLight()
    {
        // Nothing is registered under the portal's name here, so the appearance finds no portal.
        DesktopAppearance appearance;
        appearance.start();
        DesktopAppearance::setShared(&appearance);
        Theme theme;
        QVERIFY(!theme.isDark());
        QCOMPARE(theme.systemBackground(), QColor(Qt::white));
    }

    void theStyleFollowsThePortalAtStartAndWhileRunning()
    {
        // Set before the service appears, so the first Read at start already answers dark.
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
        // The change travels over the bus, so the test waits for it rather than checking at once.
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!theme.isDark());
        QCOMPARE(theme.systemBackground(), QColor(Qt::white));

        // No preference keeps the light style and emits nothing; only the change back to dark
        // makes the second signal.
        m_portal.change(0); // no preference: still light, nothing announced
        m_portal.change(1);
        QTRY_VERIFY(theme.isDark());
        QCOMPARE(changed.count(), 2);
    }

    void textScaleFollowsTheFontResolution_data()
    {
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<qreal>("scale");
        // The scale is dpi / 96 held between 0.5 and 4: 12 / 96 = 0.125 becomes 0.5 and 960 / 96 =
        // 10 becomes 4. Zero, negative, NaN and infinite values give 1.
        QTest::newRow("normal") << 96.0 << 1.0;
        QTest::newRow("200 %") << 192.0 << 2.0;
        QTest::newRow("125 %") << 120.0 << 1.25;
        QTest::newRow("smaller") << 72.0 << 0.75;
        QTest::newRow("far too small") << 12.0 << 0.5;
        QTest::newRow("far too large") << 960.0 << 4.0;
        QTest::newRow("none") << 0.0 << 1.0;
        QTest::newRow("negative") << -96.0 << 1.0;
        QTest::newRow("not a number") << qQNaN() << 1.0;
        QTest::newRow("infinite") << qInf() << 1.0;
    }

    void textScaleFollowsTheFontResolution()
    {
        QFETCH(qreal, dpi);
        QFETCH(qreal, scale);
        QCOMPARE(Theme::textScaleForDpi(dpi), scale);
    }

    void textAndTheLengthsHoldingItGrowTogether()
    {
        // Each theme is given its scale directly, with no screen involved.
        const Theme normal(1.0);
        const Theme large(2.0);
        const Theme larger(1.25);
        // At the normal size everything is as designed.
        QCOMPARE(normal.body().pixelSize(), 17);
        QCOMPARE(normal.systemFont(10).pixelSize(), 10);
        QCOMPARE(normal.scaled(44), 44.0);
        QCOMPARE(large.textScale(), 2.0);
        QCOMPARE(large.body().pixelSize(), 34);
        // Caption2 is 11 pixels at the normal size, so 22 at double.
        QCOMPARE(large.font(Theme::Caption2).pixelSize(), 22);
        QCOMPARE(large.headline().weight(), QFont::DemiBold); // the style's weight stays
        QCOMPARE(large.systemFont(10, QFont::Medium).pixelSize(), 20);
        QCOMPARE(large.scaled(44), 88.0);
        QCOMPARE(large.bodySize(), 34);
        // Lengths land on whole pixels: 22 * 1.25 is 27.5.
        QCOMPARE(larger.scaled(22), 28.0);
        // 17 * 1.25 = 21.25, which becomes 21.
        QCOMPARE(larger.body().pixelSize(), 21);
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "test_theme.moc"
