#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimeZone>
#include <QTimer>

#include <functional>

// Notices that the system's time zone changed while the application runs: when asked (the
// window became active), on a minute timer, and at once when org.freedesktop.timedate1 announces a
// new "Timezone" on the system bus, where that service exists.
class TimeZoneWatcher : public QObject
{
    Q_OBJECT

public:
    using ZoneSource = std::function<QTimeZone()>;
    static constexpr int checkIntervalMs = 60'000;

    // `source` tells the system's zone now (QTimeZone::systemTimeZone unless a test gives
    // another); `bus` is where timedate1 is listened to.
    explicit TimeZoneWatcher(QObject *parent = nullptr, ZoneSource source = {},
                             const QDBusConnection &bus = QDBusConnection::systemBus());

    // The zone seen last.
    QTimeZone timeZone() const { return m_zone; }

    // Compares the system's zone with the one seen last, and announces a difference once.
    void check();

signals:
    void timeZoneChanged(const QTimeZone &zone);

private slots:
    void timedatePropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    ZoneSource m_source;
    QTimeZone m_zone;
    QTimer m_timer;
};
