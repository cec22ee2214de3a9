#include "timezonewatcher.h"

namespace {
const QString kTimedateService = QStringLiteral("org.freedesktop.timedate1");
const QString kTimedatePath = QStringLiteral("/org/freedesktop/timedate1");
}

TimeZoneWatcher::TimeZoneWatcher(QObject *parent, ZoneSource source, const QDBusConnection &bus)
    : QObject(parent), m_source(source ? std::move(source) : [] { return QTimeZone::systemTimeZone(); })
{
    m_zone = m_source();
    m_timer.setInterval(checkIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TimeZoneWatcher::check);
    m_timer.start();
    // Without a system bus or timedated, the timer and the window's activation still notice.
    if (bus.isConnected()) {
        QDBusConnection(bus).connect(kTimedateService, kTimedatePath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                     QStringLiteral("PropertiesChanged"), this,
                                     SLOT(timedatePropertiesChanged(QString, QVariantMap, QStringList)));
    }
}

void TimeZoneWatcher::check()
{
    const QTimeZone zone = m_source();
    if (!zone.isValid() || zone == m_zone)
        return;
    m_zone = zone;
    emit timeZoneChanged(m_zone);
}

// timedated has replaced /etc/localtime by the time it announces the change; the zone is read from
// the system rather than from the announcement, so that both always agree.
void TimeZoneWatcher::timedatePropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                const QStringList &invalidated)
{
    if (interface != kTimedateService)
        return;
    if (changed.contains(QStringLiteral("Timezone")) || invalidated.contains(QStringLiteral("Timezone")))
        check();
}
