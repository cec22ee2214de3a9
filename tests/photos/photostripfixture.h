#pragma once

#include "photostripstore.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <memory>

// A photo strip store in a temporary folder on preferences of its own.
struct PhotoStripFixture
{
    QTemporaryDir dir;
    Preferences preferences{std::make_unique<SqlitePreferenceBackend>(dir.filePath(QStringLiteral("prefs.sqlite")))};
    PhotoStripStore store{preferences, dir.filePath(QStringLiteral("PhotoStrip"))};

    static QByteArray png(QSize size, QColor colour = Qt::darkCyan)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        return data;
    }

    // Imports `count` small photos; they come out newest first, like any import.
    QList<Photo> addPhotos(int count)
    {
        PhotoPickerItems items;
        for (int i = 0; i < count; ++i)
            items.append(std::make_shared<MemoryPhotoPickerItem>(png({40 + i, 30})));
        QCoro::waitFor(store.importPhotos(items));
        return store.photos();
    }
};
