#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class PhotoStripStore;
class QQuickWindow;

// The photo bar on the calendar screen (empty, with 3 and with 30 photos) and the photo viewer on
// the second of three photos, at the fit and zoomed. Each shot fills `store` with fixture
// photos of its own before it is taken.
struct PhotoShot
{
    QString name;
    QSize size;
    std::function<void(QQuickWindow *)> prepare;
};

QList<PhotoShot> photoShots(PhotoStripStore &store);
