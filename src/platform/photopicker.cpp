/*
 * Lets the user pick image files and wraps each one as an item whose bytes are read only later.
 * open asks the desktop portal first; if the portal cannot be asked, it falls back to Qt's widget
 * dialog, or asks QML for its own dialog when the application has no widgets. Both dialogs end in
 * choose, which caps the selection at selectionLimit and hands the items to setItems, which emits
 * itemsChanged. File items read their bytes on a worker thread.
 */
#include "photopicker.h"

#include "portalfilechooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace {

// Larger files are no photos a person picks; refusing them keeps a stray pick from exhausting
// memory.
constexpr qint64 maxPickedFileSize = 256 * 1024 * 1024;

// Runs on a worker thread. Every failure returns nothing, so the item reports one outcome for an
// empty path, a directory, an oversized, unopenable or empty file; all except the empty file are
// also logged.
std::optional<QByteArray> readPickedFile(const QString &path)
{
    const QFileInfo info(path);
    // An empty path is what choose gives a URL that is not a local file, so such an item always
    // fails here.
    if (path.isEmpty() || !info.isFile()) {
        qWarning("Dayloom: the picked item %s is no readable file", qUtf8Printable(path));
        return std::nullopt;
    }
    // The size comes from the file's metadata before it is opened, so an oversized file is never
    // read into memory.
    if (info.size() > maxPickedFileSize) {
        qWarning("Dayloom: the picked file %s is too large to be a photo", qUtf8Printable(path));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Dayloom: cannot read the picked file %s: %s", qUtf8Printable(path),
                 qUtf8Printable(file.errorString()));
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    if (data.isEmpty())
        return std::nullopt;
    return data;
}

}

QCoro::Task<std::optional<QByteArray>> FilePhotoPickerItem::loadData()
{
    // Photos can be large and sit on slow disks; the main thread only waits for the result.
    co_return co_await QtConcurrent::run(readPickedFile, m_path);
}

QCoro::Task<std::optional<QByteArray>> MemoryPhotoPickerItem::loadData()
{
    // Empty bytes count as unreadable, the same as an empty file does in readPickedFile.
    if (m_data.isEmpty())
        co_return std::nullopt;
    // A copy of the exact result type: QCoro 0.8 moves from a plain lvalue given to co_return.
    co_return std::optional<QByteArray>(m_data);
}

void PhotoPicker::setSelectionLimit(int limit)
{
    // A negative limit becomes 0, which means no limit.
    limit = qMax(0, limit);
    if (limit == m_selectionLimit)
        return;
    m_selectionLimit = limit;
    emit selectionLimitChanged();
}

QStringList PhotoPicker::nameFilters()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return {QStringLiteral("Images (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
}

QUrl PhotoPicker::startFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The pictures location may be reported even when the folder does not exist, so it is used
    // only if it is an existing directory.
    const bool hasPictures = !pictures.isEmpty() && QFileInfo(pictures).isDir();
    return QUrl::fromLocalFile(hasPictures ? pictures : QDir::homePath());
}

void PhotoPicker::choose(const QList<QUrl> &urls)
{
    PhotoPickerItems items;
    for (const QUrl &url : urls) {
        // With a limit of 2 and five URLs, the loop stops after two items. A limit of 0 never
        // stops it, because of the first test.
        if (m_selectionLimit > 0 && items.size() == m_selectionLimit)
            break;
        items.append(std::make_shared<FilePhotoPickerItem>(url.isLocalFile() ? url.toLocalFile() : QString()));
    }
    setItems(std::move(items));
}

namespace {

PortalFileChooser::Request imageRequest(const QString &title, bool multiple)
{
    PortalFileChooser::Request request;
    request.title = title;
    request.multiple = multiple;
    request.filterName = QStringLiteral("Images");
    for (const QByteArray &type : QImageReader::supportedMimeTypes())
        request.mimeTypes.append(QString::fromLatin1(type));
    request.folder = PhotoPicker::startFolder().toLocalFile();
    return request;
}

}

void PhotoPicker::open(const QString &title)
{
    // The coroutine holds the picker only through a QPointer because the portal dialog can outlive
    // it, and it checks the pointer after the wait. A cancel returns an empty list, which still
    // goes to choose and clears the items. Only a portal that could not be asked leads to the
    // widget dialog.
    [](QPointer<PhotoPicker> self, PortalFileChooser::Request request) -> QCoro::Task<> {
        const auto chosen = co_await PortalFileChooser::openFiles(request);
        if (!self)
            co_return;
        if (chosen)
            self->choose(*chosen);
        else
            self->openWidgetDialog(request.title);
    }(this, imageRequest(title, m_selectionLimit != 1));
}

void PhotoPicker::openWidgetDialog(const QString &title)
{
    // A QFileDialog needs a QApplication; under a plain QGuiApplication the signal lets QML show
    // its own dialog.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        emit ownDialogWanted();
        return;
    }
    auto *dialog = new QFileDialog(nullptr, title, startFolder().toLocalFile(), nameFilters().join(QStringLiteral(";;")));
    // The dialog has no parent, so deleting itself on close is what frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(m_selectionLimit == 1 ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    dialog->setOption(QFileDialog::DontUseNativeDialog); // the portal was the desktop's own
    // urlsSelected is emitted only when the dialog is accepted, so cancelling leaves the current
    // items unchanged.
    connect(dialog, &QFileDialog::urlsSelected, this, &PhotoPicker::choose);
    dialog->open();
}

void PhotoPicker::clear()
{
    setItems({});
}

void PhotoPicker::setItems(PhotoPickerItems items)
{
    // Clearing an empty picker emits nothing; any other assignment emits itemsChanged, even when
    // the new items match the old ones.
    if (items.isEmpty() && m_items.isEmpty())
        return;
    m_items = std::move(items);
    emit itemsChanged();
}
