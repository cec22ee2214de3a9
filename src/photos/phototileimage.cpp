/*
 * Paints a photo tile's face for Qt Quick: a blurred shadow, then the store's thumbnail cropped to
 * a rounded square or a placeholder fill, then an optional gradient ring. Setting the store or the
 * photo starts an asynchronous thumbnail load. A counter discards the results of loads that a
 * newer one has overtaken, and a guarded pointer ends a load whose item was destroyed while it
 * waited. The shadow is rendered once for a pixel size and reused until that size changes.
 */
#include "phototileimage.h"

#include "photostripstore.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace {

// Three box blurs of the given radius in each direction come close to a Gaussian blur.
void blur(QImage &image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    QList<quint32> line;
    // Each pass copies one row or column into `line` first, so its averages use values from before
    // this pass, and writes each pixel back as black with the averaged alpha. The divisor is
    // always the full window: with radius 2, an edge pixel sums 3 values but divides by 5.
    const auto pass = [&](int count, int length, auto pixelAt) {
        for (int i = 0; i < count; ++i) {
            line.resize(length);
            for (int j = 0; j < length; ++j)
                line[j] = qAlpha(*pixelAt(i, j));
            for (int j = 0; j < length; ++j) {
                quint32 sum = 0; // pixels beyond the edge are transparent
                for (int k = qMax(0, j - radius); k <= qMin(length - 1, j + radius); ++k)
                    sum += line[k];
                *pixelAt(i, j) = qRgba(0, 0, 0, int(sum / quint32(2 * radius + 1)));
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        // The row pass covers h lines of w pixels and the column pass covers w lines of h pixels;
        // pixelAt maps (line, position) to the pixel.
        pass(h, w, [&](int y, int x) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + x; });
        pass(w, h, [&](int x, int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + x; });
    }
}

}

PhotoTileImage::PhotoTileImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PhotoTileImage::setStore(PhotoStripStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    loadThumbnail();
    emit storeChanged();
}

void PhotoTileImage::setPhoto(const Photo &photo)
{
    if (m_photo == photo)
        return;
    m_photo = photo;
    loadThumbnail();
    emit photoChanged();
}

void PhotoTileImage::setPlaceholderColor(const QColor &color)
{
    if (m_placeholderColor == color)
        return;
    m_placeholderColor = color;
    update();
    emit appearanceChanged();
}

void PhotoTileImage::setRingColors(const QList<QColor> &colors)
{
    if (m_ringColors == colors)
        return;
    m_ringColors = colors;
    update();
    emit appearanceChanged();
}

QCoro::Task<> PhotoTileImage::loadThumbnail()
{
    // Each call takes a new number. After the wait, only the latest call may store its result, so
    // a slow load for an earlier photo cannot overwrite a newer one.
    const int load = ++m_loads;
    // The item may be destroyed while the file is read; the guarded pointer then turns null and
    // the coroutine ends without touching members.
    const QPointer<PhotoTileImage> self(this);
    std::optional<QImage> thumbnail;
    // Without a store or with an empty id, the optional stays empty and the thumbnail below
    // becomes a null image.
    if (m_store && !m_photo.id.isEmpty())
        thumbnail = co_await m_store->loadThumbnail(m_photo);
    if (!self || load != m_loads)
        co_return;
    const bool had = hasThumbnail();
    m_thumbnail = thumbnail.value_or(QImage());
    update();
    if (had != hasThumbnail())
        emit hasThumbnailChanged();
}

QImage PhotoTileImage::shadow(QSizeF face, qreal pixelRatio)
{
    // The image spans the whole item, margins included, in device pixels: a 116-point item at
    // ratio 2 gives 232 pixels.
    const QSize pixels = (boundingRect().size() * pixelRatio).toSize();
    if (m_shadow.size() == pixels)
        return m_shadow;
    m_shadow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_shadow.fill(Qt::transparent);
    {
        QPainter painter(&m_shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        // Scaled so that the shape below is given in item points.
        painter.scale(pixelRatio, pixelRatio);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(shadowMargin(), shadowMargin() + shadowOffsetY), face), cornerRadius, cornerRadius);
        painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, float(shadowOpacity)));
    }
    // The blur radius is in device pixels: 4 × 2 / 2 = 4 at ratio 2, and 2 at ratio 1. It never
    // drops below 1.
    blur(m_shadow, qMax(1, qRound(shadowRadius * pixelRatio / 2)));
    return m_shadow;
}

void PhotoTileImage::paint(QPainter *painter)
{
    // The face is the item inset by shadowMargin (8) on each side, so an item of 16 points or less
    // paints nothing.
    const QRectF face = boundingRect().adjusted(shadowMargin(), shadowMargin(), -shadowMargin(), -shadowMargin());
    if (face.isEmpty())
        return;
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // window() is null before the item is shown in a window.
    const qreal pixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    painter->drawImage(boundingRect(), shadow(face.size(), pixelRatio));

    QPainterPath shape;
    shape.addRoundedRect(face, cornerRadius, cornerRadius);
    if (m_thumbnail.isNull()) {
        painter->fillPath(shape, m_placeholderColor);
    } else {
        // Scaled to fill the face and cropped around the centre.
        const QSizeF size = m_thumbnail.size();
        // The larger ratio makes the thumbnail cover the face. For a 200×100 thumbnail on a
        // 100×100 face, scale is 1 and the source is x 50–150, cropping the sides.
        const qreal scale = qMax(face.width() / size.width(), face.height() / size.height());
        QRectF source(QPointF(), face.size() / scale);
        source.moveCenter(QPointF(size.width() / 2, size.height() / 2));
        // Save and restore keep the clip from cutting the ring drawn afterwards.
        painter->save();
        painter->setClipPath(shape);
        painter->drawImage(face, m_thumbnail, source);
        painter->restore();
    }

    // Fewer than two colours draw no ring, which also keeps the division by size − 1 below from
    // being zero.
    if (m_ringColors.size() < 2)
        return;
    // Qt's conical gradient runs counter-clockwise; the ring runs clockwise, so the stops go
    // in from the far end.
    QConicalGradient gradient(face.center(), 0);
    for (qsizetype i = 0; i < m_ringColors.size(); ++i)
        gradient.setColorAt(1 - qreal(i) / qreal(m_ringColors.size() - 1), m_ringColors.at(i));
    // Insetting by half the pen width keeps the stroke inside the face; the corner radius shrinks
    // by the same amount so the ring follows the face's corners.
    const qreal inset = ringWidth / 2;
    QPainterPath ring;
    ring.addRoundedRect(face.adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);
    painter->strokePath(ring, QPen(QBrush(gradient), ringWidth));
}
