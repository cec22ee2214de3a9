#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

// Whether the desktop asks applications for a dark style. The Linux backend reads the XDG desktop
// portal's setting org.freedesktop.appearance color-scheme (0 no preference, 1 dark, 2 light) and
// follows its changes; where no portal answers, the style stays light.
class DesktopAppearance : public QObject
{
    Q_OBJECT

public:
    explicit DesktopAppearance(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    bool prefersDark() const { return m_prefersDark; }
    // Pins the style, for renderers that show both.
    void setPrefersDark(bool dark);

    // Reads the current scheme, waiting briefly so that the first frame has the right colours,
    // and follows later changes.
    void start();

    // The appearance the interface follows; a light one that never changes unless the application
    // installed another.
    static DesktopAppearance &shared();
    static void setShared(DesktopAppearance *appearance); // nullptr: the default again

signals:
    void prefersDarkChanged();

private:
    Q_SLOT void onSettingChanged(const QDBusMessage &message);
    void setColorScheme(const QVariant &value);

    QDBusConnection m_bus;
    bool m_prefersDark = false;
};
