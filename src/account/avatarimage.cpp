/*
 * Paints the profile photo as a circle for QML. Photo bytes go through a small cache of decode
 * futures, which decodes small photos at once and larger ones on a worker thread. The item shows a
 * finished result straight away, or enters Loading and waits on a future watcher. paint crops the
 * decoded image to its centred square, scales it once per pixel size and fills an ellipse with it
 * as a brush.
 */
#include "avatarimage.h"

#include "photoimage.h"

#include <QPainter>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QImage decodeAvatar(const QByteArray &bytes)
{
    return PhotoImage::decodeUpright(bytes, AvatarImage::decodedShortSide);
}

// The photos decoded last, so that the avatars of one profile (menu, toolbar, profile screen)
// decode its bytes once. Main thread only.
class DecodedPhotos
{
public:
    static QFuture<QImage> decode(const QByteArray &bytes)
    {
        // A function-local static, created on the first call and kept for the rest of the process.
        static DecodedPhotos cache;
        return cache.find(bytes);
    }

private:
    struct Entry
    {
        QByteArray bytes;
        QFuture<QImage> image;
    };
    // The cache holds at most four entries, most recently used first.
    static constexpr int capacity = 4;

    QFuture<QImage> find(const QByteArray &bytes)
    {
        for (int i = 0; i < m_entries.size(); ++i) {
            const Entry &entry = m_entries.at(i);
            // Copies of one profile share their bytes: most lookups end at the pointer test.
            const bool same = entry.bytes.size() == bytes.size()
                              && (entry.bytes.constData() == bytes.constData() || entry.bytes == bytes);
            if (same) {
                // A hit moves to the front, so eviction always drops the least recently used
                // entry.
                m_entries.move(i, 0);
                return m_entries.constFirst().image;
            }
        }
        // A 100 KB photo decodes now, while a 300 KB photo goes to the thread pool. Its
        // still-running future is cached, so other avatars with the same bytes share that one
        // decode.
        QFuture<QImage> image = bytes.size() <= AvatarImage::synchronousDecodeLimit
                                        ? QtFuture::makeReadyFuture(decodeAvatar(bytes))
                                        : QtConcurrent::run(decodeAvatar, bytes);
        m_entries.prepend({bytes, image});
        if (m_entries.size() > capacity)
            m_entries.removeLast();
        return image;
    }

    QList<Entry> m_entries;
};

}

AvatarImage::AvatarImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // If a later photo has already been shown, the status is no longer Loading and this late
    // result is dropped.
    connect(&m_decoding, &QFutureWatcher<QImage>::finished, this, [this] {
        // Only the decode of the bytes shown now; a null image means they did not decode.
        if (m_status == Loading && m_decoding.future().resultCount() > 0)
            show(m_decoding.result());
    });
}

void AvatarImage::setProfile(const UserProfile &profile)
{
    if (profile == m_profile)
        return;
    const bool photoChanged = profile.photoData != m_profile.photoData;
    m_profile = profile;
    // Bytes are compared before assignment, so a change to the name alone does not decode again.
    if (photoChanged)
        setPhotoData(m_profile.photoData);
    emit profileChanged();
}

void AvatarImage::setPhotoData(const std::optional<QByteArray> &photoData)
{
    m_profile.photoData = photoData;
    // Both a missing optional and empty bytes show the placeholder.
    if (!photoData || photoData->isEmpty()) {
        show(QImage());
        return;
    }
    const QFuture<QImage> decoded = DecodedPhotos::decode(*photoData);
    // Cache hits and small photos are shown synchronously, without passing through Loading.
    if (decoded.isFinished()) {
        show(decoded.result());
        return;
    }
    m_image = QImage();
    m_scaled = QImage();
    setStatus(Loading);
    update();
    // setFuture replaces any future watched before, so only the newest decode reports back.
    m_decoding.setFuture(decoded);
}

void AvatarImage::show(const QImage &image)
{
    m_image = image;
    // Clearing the scaled copy forces paint to rescale from the new image.
    m_scaled = QImage();
    setStatus(image.isNull() ? Placeholder : Photo);
    update();
}

void AvatarImage::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void AvatarImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    const qreal side = qMin(width(), height());
    if (side <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // A 60-unit side at ratio 2 gives 120 pixels, and never fewer than 1.
    const int pixels = qMax(1, qRound(side * ratio));
    if (m_scaled.width() != pixels) {
        // Scaled to fill: the centred square of the photo, at the painted size.
        const int crop = qMin(m_image.width(), m_image.height());
        // For an 800×600 photo, crop is 600 and the square starts at x = 100, y = 0.
        const QRect square((m_image.width() - crop) / 2, (m_image.height() - crop) / 2, crop, crop);
        m_scaled = m_image.copy(square).scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    QBrush brush(m_scaled);
    // The brush texture is in device pixels. It is moved to the circle's corner and scaled by
    // 1/ratio, so 120 pixels cover 60 units.
    brush.setTransform(QTransform::fromTranslate(circle.x(), circle.y()).scale(1 / ratio, 1 / ratio));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawEllipse(circle);
}
