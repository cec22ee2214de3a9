/*
 * Keeps the viewer's page as a photo id and derives its index, counter and neighbours from the
 * store's current list on each read, so removals and imports elsewhere are followed without a
 * copy. Store changes are passed on as positionChanged, and every selection change resets the
 * zoom. A drag runs through dragChanged and then dragEnded, which either requests closing or
 * returns the offset to 0.
 */
#include "photoviewermodel.h"

#include "photostripstore.h"

#include <QtMath>

PhotoViewerModel::PhotoViewerModel(QObject *parent) : QObject(parent)
{
    // Paging away from a zoomed photo leaves it; the next one starts at the fit.
    connect(this, &PhotoViewerModel::selectionChanged, &m_zoom, &ZoomState::reset);
}

void PhotoViewerModel::setStore(PhotoStripStore *store)
{
    if (m_store == store)
        return;
    // Drops every connection from the old store to this model, so its photosChanged no longer
    // drives positionChanged.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &PhotoStripStore::photosChanged, this, &PhotoViewerModel::positionChanged);
    emit storeChanged();
    emit positionChanged();
}

void PhotoViewerModel::setSelection(const QString &id)
{
    if (m_selection == id)
        return;
    m_selection = id;
    emit selectionChanged();
    emit positionChanged();
}

int PhotoViewerModel::currentIndex() const
{
    // A linear search by id; -1 without a store or once the photo has left the list.
    if (!m_store)
        return -1;
    const QList<Photo> photos = m_store->photos();
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (photos.at(i).id == m_selection)
            return int(i);
    }
    return -1;
}

QString PhotoViewerModel::counterText() const
{
    const int count = m_store ? int(m_store->photos().size()) : 0;
    //: The photo viewer's counter: the photo shown (%1) of all photos (%n).
    return tr("%1 of %n", nullptr, count).arg(qMax(currentIndex(), 0) + 1);
}

qreal PhotoViewerModel::backgroundOpacity() const
{
    // An offset of 200 gives 1 − 0.5 = 0.5; from 240 on, the opacity stays at 0.4.
    return 1 - qMin(0.6, qAbs(m_dragOffset) / 400);
}

bool PhotoViewerModel::showsChrome() const
{
    return qAbs(m_dragOffset) <= chromeHiddenBeyond;
}

void PhotoViewerModel::showIndex(int index)
{
    if (m_store && index >= 0 && index < m_store->photos().size())
        setSelection(m_store->photos().at(index).id);
}

void PhotoViewerModel::page(int step)
{
    const int index = currentIndex();
    // An unknown selection does not page; showIndex's range check stops paging at either end.
    if (index >= 0)
        showIndex(index + step);
}

void PhotoViewerModel::deleteSelected()
{
    const int index = currentIndex();
    if (index < 0) {
        close();
        return;
    }
    const QList<Photo> photos = m_store->photos();
    const Photo photo = photos.at(index);
    if (photos.size() == 1) {
        m_store->remove(photo);
        close();
        return;
    }
    // The neighbour is selected before removing, so that when photosChanged fires the selection is
    // already a photo still in the list. Deleting index 4 of 5 shows index 3.
    showIndex(index + 1 < photos.size() ? index + 1 : index - 1);
    m_store->remove(photo);
}

void PhotoViewerModel::dragChanged(QPointF translation)
{
    if (m_zoom.isZoomed())
        return;
    // Until the pointer has moved 20 points from the start, nothing is taken; once dragging,
    // smaller moves still count.
    if (!m_isDragging && qHypot(translation.x(), translation.y()) < dragMinimum)
        return;
    setDragging(true);
    // A mainly horizontal move keeps the offset where it was.
    if (qAbs(translation.y()) > qAbs(translation.x()))
        setDragOffset(translation.y());
}

void PhotoViewerModel::dragEnded()
{
    if (!m_isDragging)
        return;
    // An offset of 150 closes the viewer; 100 springs back.
    const bool closes = qAbs(m_dragOffset) > closeDistance;
    setDragging(false);
    if (closes) {
        close();
        return;
    }
    setDragOffset(0); // the view animates the way back while isDragging is false
}

void PhotoViewerModel::setDragOffset(qreal offset)
{
    if (offset == m_dragOffset)
        return;
    m_dragOffset = offset;
    emit dragOffsetChanged();
}

void PhotoViewerModel::setDragging(bool dragging)
{
    if (dragging == m_isDragging)
        return;
    m_isDragging = dragging;
    emit isDraggingChanged();
}
