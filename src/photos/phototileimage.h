#pragma once

#include "photo.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

Q_MOC_INCLUDE("photostripstore.h")
class PhotoStripStore;

// The face of a photo tile: the photo's thumbnail scaled to fill and cropped to a rounded
// square, a placeholder fill while there is none, a ring drawn inside the edge with a conical
// gradient through `ringColors` (clockwise from the right), and a soft shadow below. The item
// extends `shadowMargin` beyond the face on every side to hold the shadow:
//   PhotoTileImage { anchors.fill: face; anchors.margins: -shadowMargin; store: …; photo: … }
// The thumbnail comes from the store's cache or is read on a worker thread.
class PhotoTileImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PhotoStripStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(Photo photo READ photo WRITE setPhoto NOTIFY photoChanged)
    Q_PROPERTY(bool hasThumbnail READ hasThumbnail NOTIFY hasThumbnailChanged)
    Q_PROPERTY(QColor placeholderColor READ placeholderColor WRITE setPlaceholderColor NOTIFY appearanceChanged)
    Q_PROPERTY(QList<QColor> ringColors READ ringColors WRITE setRingColors NOTIFY appearanceChanged)
    Q_PROPERTY(qreal shadowMargin READ shadowMargin CONSTANT)

public:
    static constexpr qreal cornerRadius = 22;
    static constexpr qreal ringWidth = 2.5;
    static constexpr qreal shadowOpacity = 0.18;
    static constexpr qreal shadowRadius = 4;
    static constexpr qreal shadowOffsetY = 2;

    explicit PhotoTileImage(QQuickItem *parent = nullptr);

    PhotoStripStore *store() const { return m_store; }
    void setStore(PhotoStripStore *store);
    Photo photo() const { return m_photo; }
    void setPhoto(const Photo &photo);
    bool hasThumbnail() const { return !m_thumbnail.isNull(); }
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);
    QList<QColor> ringColors() const { return m_ringColors; }
    void setRingColors(const QList<QColor> &colors);
    qreal shadowMargin() const { return shadowRadius * 2; }

    void paint(QPainter *painter) override;

signals:
    void storeChanged();
    void photoChanged();
    void hasThumbnailChanged();
    void appearanceChanged();

private:
    QCoro::Task<> loadThumbnail();
    QImage shadow(QSizeF face, qreal pixelRatio);

    QPointer<PhotoStripStore> m_store;
    Photo m_photo;
    QImage m_thumbnail;
    int m_loads = 0; // tells a finished load whether it is still the latest
    QColor m_placeholderColor = Qt::lightGray;
    QList<QColor> m_ringColors;
    QImage m_shadow; // rendered for the current size
};
