/*
 * Gives the photo views' QML tests a store in a temporary folder, with preferences in memory, and
 * lets QML import into it and wait for the result. Members are built in the order they are
 * declared: m_dir must exist before m_store takes a path inside it, and m_preferences before
 * m_store, which is given *m_preferences.
 */
#include "photostriptestfixture.h"

#include "memorypreferencebackend.h"
#include "photoimageprovider.h"
#include "photostripfixture.h"

#include <QQmlEngine>

PhotoStripTestFixture::PhotoStripTestFixture(QObject *parent)
    : QObject(parent),
      m_preferences(std::make_unique<Preferences>(std::make_unique<MemoryPreferenceBackend>())),
      m_store(std::make_unique<PhotoStripStore>(*m_preferences, m_dir.filePath(QStringLiteral("PhotoStrip"))))
{
}

PhotoStripTestFixture::~PhotoStripTestFixture() = default;

void PhotoStripTestFixture::componentComplete()
{
    // The engine's provider serves one store at a time: the latest fixture's.
    if (QQmlEngine *engine = qmlEngine(this)) {
        engine->removeImageProvider(Photo::imageProviderName());
        // Removing the old provider first lets a later fixture in the same engine take over the
        // name.
        PhotoImageProvider::install(*engine, *m_store);
    }
}

QStringList PhotoStripTestFixture::addPhotos(int count)
{
    PhotoPickerItems items;
    // The hue steps by 40 and wraps at 360: photos 0, 1 and 9 get hues 0, 40 and 0, so
    // neighbouring thumbnails differ.
    for (int i = 0; i < count; ++i)
        items.append(std::make_shared<MemoryPhotoPickerItem>(PhotoStripFixture::png({60 + i, 40}, QColor::fromHsv(i * 40 % 360, 160, 220))));
    // Blocking here means the ids read below already include the new photos.
    QCoro::waitFor(m_store->importPhotos(items));
    QStringList ids;
    for (const Photo &photo : m_store->photos())
        ids.append(photo.id);
    return ids;
}

void PhotoStripTestFixture::addUnreadable()
{
    const PhotoPickerItems items{std::make_shared<MemoryPhotoPickerItem>(QByteArray("not an image"))};
    QCoro::waitFor(m_store->importPhotos(items));
}
