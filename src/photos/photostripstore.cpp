/*
 * Holds the strip's photo list, keeps each photo as a JPEG file in the folder and saves the list
 * into preferences after each import, removal or clearing. An import runs as a coroutine that
 * moves decoding to a worker and checks a generation counter after each wait, so cancelImport() or
 * the store's destruction ends it. Images come through two size-bounded caches keyed by photo id,
 * one for full images and one for thumbnails, filled on the calling thread or by a worker. A
 * stored list that fails to decode is copied aside, and if that copy fails, saving stays off for
 * the run.
 */
#include "photostripstore.h"

#include "photoimage.h"
#include "preferences.h"
#include "setasidecopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace {

// An unreadable photo list is kept next to the folder as "<folder>-unreadable[-N].json".
const QString kAsideMarker = QStringLiteral("-unreadable");

// Cache costs are image sizes in bytes, so these cap the memory each cache holds.
constexpr qsizetype fullImageCacheBytes = 256 * 1024 * 1024;
constexpr qsizetype thumbnailCacheBytes = 64 * 1024 * 1024;

QString failureMessage(int failures)
{
    return PhotoStripStore::tr("%n photos couldn't be added.", nullptr, failures);
}

// Empty on success, otherwise the reason.
QString writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so a failed write leaves any existing file at
    // that path as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return {};
    return file.errorString();
}

// Runs on a worker thread for the asynchronous loads.
QImage readImage(bool thumbnail, const QString &path)
{
    // An empty path comes from a file name that is not a stored one; it reads as a null image,
    // like a failed decode.
    return path.isEmpty() ? QImage() : thumbnail ? PhotoImage::readThumbnail(path) : PhotoImage::readFull(path);
}

void deleteFile(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path); // a file that is already gone is fine
}

}

QString PhotoStripStore::defaultsKey()
{
    return QStringLiteral("dayloom.photostrip");
}

QString PhotoStripStore::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(QStringLiteral("PhotoStrip"));
}

PhotoStripStore::PhotoStripStore(Preferences &preferences, const QString &folder, QObject *parent)
    : QObject(parent),
      m_preferences(preferences),
      m_folder(folder),
      m_cache(fullImageCacheBytes),
      m_thumbCache(thumbnailCacheBytes)
{
    QDir().mkpath(m_folder); // a failure shows later as photos that cannot be written or read
    load();
}

void PhotoStripStore::load()
{
    const QVariant stored = m_preferences.object(defaultsKey());
    // Nothing stored yet: the strip starts empty.
    if (!stored.isValid())
        return;
    const std::optional<QByteArray> bytes = m_preferences.bytes(defaultsKey());
    const std::optional<QList<Photo>> photos = bytes ? PhotoList::decode(*bytes) : std::nullopt;
    if (!photos) {
        keepUnreadableListAside(bytes.value_or(stored.toByteArray()));
        return;
    }
    // Entries whose file is gone are dropped; the next save writes the shorter list.
    for (const Photo &photo : *photos) {
        if (QFile::exists(filePath(photo)))
            m_photos.append(photo);
    }
}

// The strip starts empty, and its next save would replace the stored list: a copy next to the
// folder keeps the user's data for recovery. Without that copy, nothing is saved this run.
void PhotoStripStore::keepUnreadableListAside(const QByteArray &stored)
{
    const QString base = QDir::cleanPath(m_folder) + kAsideMarker;
    QString path = base + QStringLiteral(".json");
    // Takes the first free name: "-unreadable.json", then "-unreadable-2.json", "-3" and so on.
    for (int n = 2; QFile::exists(path); ++n)
        path = base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");
    const QString error = writeAtomically(path, stored);
    if (error.isEmpty()) {
        qWarning("Dayloom: the stored photo list cannot be read; it was kept in %s", qUtf8Printable(path));
        return;
    }
    qWarning("Dayloom: the stored photo list cannot be read nor kept in %s (%s); the photo list "
             "will not be saved until the next start",
             qUtf8Printable(path), qUtf8Printable(error));
    m_maySave = false;
}

std::optional<Photo> PhotoStripStore::photo(const QString &id) const
{
    for (const Photo &photo : m_photos) {
        if (photo.id == id)
            return photo;
    }
    return std::nullopt;
}

QString PhotoStripStore::filePath(const Photo &photo) const
{
    if (!Photo::isStoredFileName(photo.fileName))
        return {};
    return QDir(m_folder).filePath(photo.fileName);
}

bool PhotoStripStore::writeFile(const Photo &photo, const QByteArray &jpeg) const
{
    const QString error = writeAtomically(filePath(photo), jpeg);
    if (!error.isEmpty())
        qWarning("Dayloom: cannot write the photo %s: %s", qUtf8Printable(photo.fileName), qUtf8Printable(error));
    return error.isEmpty();
}

void PhotoStripStore::importPhotos(PhotoPicker *picker)
{
    if (picker)
        importPhotos(picker->items()); // runs on by itself; its task is not awaited
}

QCoro::Task<> PhotoStripStore::importPhotos(PhotoPickerItems items)
{
    // A second import while one runs is ignored, not queued.
    if (items.isEmpty() || m_isImporting)
        co_return;
    const QPointer<PhotoStripStore> self(this);
    // Each import takes a new generation; cancelImport() increments it, so the running loop sees
    // ended() after its next wait.
    const quint64 import = ++m_importGeneration;
    // After each wait: the store is gone, or cancelImport() ended this import.
    const auto ended = [&self, import] { return !self || self->m_importGeneration != import; };
    // The earlier failure message is cleared, so any new one counts only this import's failures.
    setImporting(true);
    setErrorMessage({});
    int failures = 0;

    for (const std::shared_ptr<PhotoPickerItem> &item : items) {
        const std::optional<QByteArray> data = co_await item->loadData();
        // An ended import returns without trimming or saving; cancelImport() has already turned
        // isImporting off.
        if (ended())
            co_return;
        if (!data) {
            ++failures;
            continue;
        }
        // Decoding, scaling and encoding run on a worker; the store changes only on this thread.
        const std::optional<QByteArray> jpeg = co_await QtConcurrent::run(PhotoImage::encodeForStrip, *data);
        if (ended())
            co_return;
        const Photo photo = Photo::create();
        if (!jpeg || !writeFile(photo, *jpeg)) {
            ++failures;
            continue;
        }
        // Newest photos go first, and each one is announced as it arrives, before the import ends.
        m_photos.prepend(photo);
        emit photosChanged();
    }

    // Trimming from the end drops the oldest photos, each through remove(), so their files and
    // cached images go too.
    while (m_photos.size() > maxPhotos) {
        const Photo oldest = m_photos.constLast(); // a copy: remove() replaces the list it lives in
        remove(oldest);
    }
    save();
    if (failures > 0)
        setErrorMessage(failureMessage(failures));
    setImporting(false);
}

std::optional<QImage> PhotoStripStore::thumbnail(const Photo &photo)
{
    return cachedImage(ImageKind::Thumbnail, photo);
}

std::optional<QImage> PhotoStripStore::image(const Photo &photo)
{
    return cachedImage(ImageKind::Full, photo);
}

QCoro::Task<std::optional<QImage>> PhotoStripStore::loadThumbnail(Photo photo)
{
    return loadCachedImage(ImageKind::Thumbnail, std::move(photo));
}

QCoro::Task<std::optional<QImage>> PhotoStripStore::loadImage(Photo photo)
{
    return loadCachedImage(ImageKind::Full, std::move(photo));
}

void PhotoStripStore::dropCachedImages()
{
    m_cache.clear();
    m_thumbCache.clear();
}

QCache<QString, QImage> &PhotoStripStore::cacheOf(ImageKind kind)
{
    return kind == ImageKind::Thumbnail ? m_thumbCache : m_cache;
}

std::optional<QImage> PhotoStripStore::cachedImage(ImageKind kind, const Photo &photo)
{
    QCache<QString, QImage> &cache = cacheOf(kind);
    // A hit returns a copy of the cached image; a miss reads the file on the calling thread and
    // caches it at a cost of its byte size.
    if (const QImage *hit = cache.object(photo.id))
        return *hit;
    const QImage image = readImage(kind == ImageKind::Thumbnail, filePath(photo));
    if (image.isNull())
        return std::nullopt;
    cache.insert(photo.id, new QImage(image), image.sizeInBytes());
    return image;
}

QCoro::Task<std::optional<QImage>> PhotoStripStore::loadCachedImage(ImageKind kind, Photo photo)
{
    if (const QImage *hit = cacheOf(kind).object(photo.id))
        co_return std::optional<QImage>(*hit);
    const QPointer<PhotoStripStore> self(this);
    const QImage image = co_await QtConcurrent::run(readImage, kind == ImageKind::Thumbnail, filePath(photo));
    if (image.isNull())
        co_return std::nullopt;
    // The image is cached only if the store still exists and still holds the photo, so a photo
    // removed during the read is not cached again.
    if (self && self->photo(photo.id))
        self->cacheOf(kind).insert(photo.id, new QImage(image), image.sizeInBytes());
    co_return std::optional<QImage>(image);
}

void PhotoStripStore::remove(const Photo &photo)
{
    deleteFile(filePath(photo));
    m_cache.remove(photo.id);
    m_thumbCache.remove(photo.id);
    QList<Photo> remaining = m_photos;
    // Filtering a copy and passing it to setPhotos means photosChanged is emitted only when an
    // entry was actually removed.
    remaining.removeIf([&](const Photo &entry) { return entry.id == photo.id; });
    setPhotos(std::move(remaining));
    save();
}

void PhotoStripStore::cancelImport()
{
    ++m_importGeneration;
    setImporting(false);
}

void PhotoStripStore::removeAll()
{
    for (const Photo &photo : std::as_const(m_photos))
        deleteFile(filePath(photo));
    const QFileInfo folder(QDir::cleanPath(m_folder));
    // Also deletes the lists kept aside next to the folder, found in the folder's parent directory
    // by the folder's name plus the marker.
    SetAsideCopies::removeAll(folder.absolutePath(), folder.fileName() + kAsideMarker);
    dropCachedImages();
    setPhotos({});
    save();
}

void PhotoStripStore::save()
{
    if (!m_maySave) {
        qWarning("Dayloom: the photo list is not saved, to keep the unreadable stored list");
        return;
    }
    m_preferences.setBytes(defaultsKey(), PhotoList::encode(m_photos));
}

void PhotoStripStore::setPhotos(QList<Photo> photos)
{
    if (photos == m_photos)
        return;
    m_photos = std::move(photos);
    emit photosChanged();
}

void PhotoStripStore::setImporting(bool importing)
{
    if (importing == m_isImporting)
        return;
    m_isImporting = importing;
    emit isImportingChanged();
}

void PhotoStripStore::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}
