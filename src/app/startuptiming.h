#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QQuickWindow;

// Measures a launch: writes "startup <stage> <milliseconds since the process started>" on
// standard error, once per stage, for the stages qml (the window's QML loaded), stores (the stored
// events loaded), first-frame, month-events (the first frame showing the calendar with the stored
// events) and local-calendars (the calendars on this computer read into the store). Does nothing
// when it is not enabled.
class StartupTiming : public QObject
{
    Q_OBJECT

public:
    static inline const QString qml = QStringLiteral("qml");
    static inline const QString stores = QStringLiteral("stores");
    static inline const QString firstFrame = QStringLiteral("first-frame");
    static inline const QString monthEvents = QStringLiteral("month-events");
    static inline const QString localCalendars = QStringLiteral("local-calendars");

    explicit StartupTiming(bool enabled, QObject *parent = nullptr);

    // Milliseconds since the kernel started this process (its executable loading included).
    static qint64 millisecondsSinceProcessStart();

    void mark(const QString &stage) { mark(stage, millisecondsSinceProcessStart()); }
    void mark(const QString &stage, qint64 milliseconds);
    bool hasMarked(const QString &stage) const { return m_marked.contains(stage); }

    // Marks first-frame at the window's first frame, and month-events at the first frame while
    // `showsMonth` answers true.
    void watchFrames(QQuickWindow &window, std::function<bool()> showsMonth);

signals:
    void marked(const QString &stage);

private:
    bool m_enabled;
    QSet<QString> m_marked;
};
