#include "photoimageprovider.h"

#include "photostripstore.h"

#include <QQmlEngine>

namespace {

class PhotoImageResponse final : public QQuickImageResponse
{
public:
    // Called once, on the main thread; the engine reads the result after `finished`.
    void finish(const std::optional<QImage> &image, const QString &error)
    {
        m_image = image.value_or(QImage());
        m_error = image ? QString() : error;
        emit finished();
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

private:
    QImage m_image;
    QString m_error;
};

// Answers one request from the store's cache or, on a miss, once a worker has read the file.
QCoro::Task<> answer(QPointer<PhotoStripStore> store, PhotoImageResponse *response, QString id)
{
    const QString kind = id.section(QLatin1Char('/'), 0, 0);
    const std::optional<Photo> photo = store ? store->photo(id.section(QLatin1Char('/'), 1)) : std::nullopt;
    const bool thumbnail = kind == QLatin1String("thumbnail");
    if (!photo || (!thumbnail && kind != QLatin1String("image"))) {
        response->finish(std::nullopt, QStringLiteral("No photo ") + id);
        co_return;
    }
    std::optional<QImage> image;
    if (thumbnail)
        image = co_await store->loadThumbnail(*photo);
    else
        image = co_await store->loadImage(*photo);
    response->finish(image, QStringLiteral("The photo ") + id + QStringLiteral(" cannot be read"));
}

}

PhotoImageProvider::PhotoImageProvider(PhotoStripStore &store) : m_store(&store) {}

void PhotoImageProvider::install(QQmlEngine &engine, PhotoStripStore &store)
{
    engine.addImageProvider(Photo::imageProviderName(), new PhotoImageProvider(store));
}

QQuickImageResponse *PhotoImageProvider::requestImageResponse(const QString &id, const QSize &)
{
    auto *response = new PhotoImageResponse;
    // The provider lives on the main thread, so the lambda runs there. The engine keeps the
    // response until it is finished, even when the request is cancelled.
    QMetaObject::invokeMethod(this, [this, response, id] { answer(m_store, response, id); }, Qt::QueuedConnection);
    return response;
}
