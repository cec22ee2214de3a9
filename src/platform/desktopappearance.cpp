#include "desktopappearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr int kStartTimeoutMs = 300;
constexpr uint kPreferDark = 1;

DesktopAppearance *s_shared = nullptr;

// The portal's Read wraps the value in one variant too many; peel every layer.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        QDBusVariant inner;
        value.value<QDBusArgument>() >> inner;
        return unwrapped(inner.variant());
    }
    return value;
}
}

DesktopAppearance::DesktopAppearance(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) {}

void DesktopAppearance::start()
{
    if (!m_bus.isConnected())
        return;
    // The slot takes the whole message: QtDBus does not hand a "v" argument to a QDBusVariant slot.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    // Waits with the event loop running: the portal may be slow to start, and the window should
    // not flash light before it turns dark.
    const QDBusMessage reply = m_bus.call(read, QDBus::BlockWithGui, kStartTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        setColorScheme(reply.arguments().constFirst());
}

void DesktopAppearance::onSettingChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() == 3 && arguments.at(0).toString() == kGroup && arguments.at(1).toString() == kKey)
        setColorScheme(arguments.at(2));
}

void DesktopAppearance::setColorScheme(const QVariant &value)
{
    const QVariant scheme = unwrapped(value);
    bool isNumber = false;
    const uint number = scheme.toUInt(&isNumber);
    setPrefersDark(isNumber && number == kPreferDark);
}

void DesktopAppearance::setPrefersDark(bool dark)
{
    if (dark == m_prefersDark)
        return;
    m_prefersDark = dark;
    emit prefersDarkChanged();
}

DesktopAppearance &DesktopAppearance::shared()
{
    if (!s_shared) {
        static DesktopAppearance light{QDBusConnection(QString())};
        return light;
    }
    return *s_shared;
}

void DesktopAppearance::setShared(DesktopAppearance *appearance)
{
    s_shared = appearance;
}
