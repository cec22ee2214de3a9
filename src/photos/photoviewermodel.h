#pragma once

#include "zoomstate.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("photostripstore.h")
class PhotoStripStore;

// What the photo viewer decides: the page shown (by photo id, over the store's photos), its
// counter, deleting with the move to a neighbour, the drag down that closes, and the zoom of the
// page shown, which starts over on every page change.
class PhotoViewerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PhotoStripStore *store READ store WRITE setStore NOTIFY storeChanged)
    // The id of the photo shown.
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    // Index of the selection in the store's photos, -1 when it is not there.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY positionChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY positionChanged)
    Q_PROPERTY(ZoomState *zoom READ zoom CONSTANT)
    // The vertical offset of a drag down (or up) to close.
    Q_PROPERTY(qreal dragOffset READ dragOffset NOTIFY dragOffsetChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)
    Q_PROPERTY(qreal backgroundOpacity READ backgroundOpacity NOTIFY dragOffsetChanged)
    // The top bar hides while the photo is being dragged away.
    Q_PROPERTY(bool showsChrome READ showsChrome NOTIFY dragOffsetChanged)

public:
    // A drag counts once it has gone this far; it closes the viewer when released further away.
    static constexpr qreal dragMinimum = 20;
    static constexpr qreal closeDistance = 120;
    static constexpr qreal chromeHiddenBeyond = 10;

    explicit PhotoViewerModel(QObject *parent = nullptr);

    PhotoStripStore *store() const { return m_store; }
    void setStore(PhotoStripStore *store);
    QString selection() const { return m_selection; }
    void setSelection(const QString &id);
    int currentIndex() const;
    // "3 of 12": the 1-based position of the selection (1 when it is not found) and the count.
    QString counterText() const;
    ZoomState *zoom() { return &m_zoom; }
    qreal dragOffset() const { return m_dragOffset; }
    bool isDragging() const { return m_isDragging; }
    qreal backgroundOpacity() const;
    bool showsChrome() const;

    // Shows the photo at `index` of the store's list; out of range does nothing.
    Q_INVOKABLE void showIndex(int index);
    // The next (1) or previous (-1) photo, stopping at either end.
    Q_INVOKABLE void page(int step);
    // Removes the photo shown and shows the next one, or the previous one when it was the last;
    // closes the viewer when it was the only one or is gone already.
    Q_INVOKABLE void deleteSelected();
    // A drag over the page, `translation` from its start. Ignored while zoomed; a mainly vertical
    // one moves the photo.
    Q_INVOKABLE void dragChanged(QPointF translation);
    // The drag's release (or cancel): closes beyond closeDistance, otherwise springs back.
    Q_INVOKABLE void dragEnded();
    Q_INVOKABLE void close() { emit closeRequested(); }

signals:
    void storeChanged();
    void selectionChanged();
    void positionChanged();
    void dragOffsetChanged();
    void isDraggingChanged();
    void closeRequested();

private:
    void setDragOffset(qreal offset);
    void setDragging(bool dragging);

    QPointer<PhotoStripStore> m_store;
    QString m_selection;
    ZoomState m_zoom;
    qreal m_dragOffset = 0;
    bool m_isDragging = false;
};
