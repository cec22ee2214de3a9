#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>

// Processes events until the window has shown a new frame; false after two seconds without one.
inline bool waitForFrame(QQuickWindow &window)
{
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    QElapsedTimer deadline;
    deadline.start();
    while (!swapped && deadline.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
    return swapped;
}
