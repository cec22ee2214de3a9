#include "startuptiming.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace {

// The start of this process in milliseconds of the boot clock, from /proc/self/stat (field 22,
// in clock ticks since boot); nothing when it cannot be read.
std::optional<qint64> processStartMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold spaces; the fields after it are plain.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    constexpr int kStartTimeField = 22 - 3; // fields 1 and 2 come before the cut
    bool ok = false;
    const qint64 ticks = fields.value(kStartTimeField).toLongLong(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!ok || ticksPerSecond <= 0)
        return std::nullopt;
    return ticks * 1000 / ticksPerSecond;
}

qint64 bootClockMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}

StartupTiming::StartupTiming(bool enabled, QObject *parent) : QObject(parent), m_enabled(enabled) {}

qint64 StartupTiming::millisecondsSinceProcessStart()
{
    static const std::optional<qint64> start = processStartMs();
    static QElapsedTimer sinceFirstUse = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return start ? bootClockMs() - *start : sinceFirstUse.elapsed();
}

void StartupTiming::mark(const QString &stage, qint64 milliseconds)
{
    if (m_marked.contains(stage))
        return;
    m_marked.insert(stage);
    if (m_enabled)
        std::fprintf(stderr, "startup %s %lld\n", qPrintable(stage), static_cast<long long>(milliseconds));
    emit marked(stage);
}

void StartupTiming::watchFrames(QQuickWindow &window, std::function<bool()> showsMonth)
{
    // The render thread swaps; the time is taken there and marked on this object's thread.
    const QPointer<StartupTiming> self(this);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
            &window, &QQuickWindow::frameSwapped, this,
            [self, connection, showsMonth = std::move(showsMonth)] {
                const qint64 at = millisecondsSinceProcessStart();
                QMetaObject::invokeMethod(self, [self, connection, showsMonth, at] {
                    if (!self)
                        return;
                    self->mark(firstFrame, at);
                    if (showsMonth())
                        self->mark(monthEvents, at);
                    if (self->hasMarked(monthEvents))
                        QObject::disconnect(*connection);
                });
            },
            Qt::DirectConnection);
}
