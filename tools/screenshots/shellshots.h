#pragma once

#include <QList>
#include <QQuickWindow>
#include <QSize>
#include <QString>

#include <functional>

// One shot of the main view, its side menu, the profile screen or the avatar gallery.
struct ShellShot
{
    QString name;
    QString qmlUrl;
    QSize size;
    std::function<void(QQuickWindow *)> prepare;
};

// The side menu open over the calendar at the smallest and a large window size, the import
// preview of a file, an invitation and a file that is no calendar, the search results, the profile
// screen with a photo and with the placeholder, and the avatar sizes side by side.
QList<ShellShot> shellShots();
