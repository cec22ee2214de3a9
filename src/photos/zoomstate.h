#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// The zoom of one photo in the viewer: a factor from 1 to 5 about the photo's centre and a pan
// offset in points. Gestures report their running value and their end; keys and the wheel zoom
// in steps about a point. Below 1.01 the photo counts as not zoomed and snaps back to the fit.
class ZoomState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(QPointF offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool isZoomed READ isZoomed NOTIFY isZoomedChanged)

public:
    static constexpr qreal minScale = 1.0;
    static constexpr qreal maxScale = 5.0;
    static constexpr qreal doubleTapScale = 2.5;
    // Factors up to this count as the fit: a pinch ending there snaps back.
    static constexpr qreal zoomedAbove = 1.01;
    // One press of + or -, and one notch of the wheel.
    static constexpr qreal stepFactor = 1.25;

    using QObject::QObject;

    qreal scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    bool isZoomed() const { return m_isZoomed; }

    // A pinch: `magnification` is relative to the factor at the end of the last gesture.
    Q_INVOKABLE void pinchChanged(qreal magnification);
    Q_INVOKABLE void pinchEnded();
    // A drag pans only while zoomed; `translation` runs from where the drag started.
    Q_INVOKABLE void panChanged(QPointF translation);
    Q_INVOKABLE void panEnded();
    // Double tap or double click: back to the fit when zoomed, otherwise 2.5.
    Q_INVOKABLE void toggle();
    // Multiplies the factor by `factor`, keeping the photo's point under `about` (relative to
    // the page's centre) where it is.
    Q_INVOKABLE void zoomBy(qreal factor, QPointF about = {});
    // Zooms in (positive) or out by steps of stepFactor: keys, wheel notches.
    Q_INVOKABLE void zoomSteps(qreal steps, QPointF about = {});
    Q_INVOKABLE void reset();

signals:
    void scaleChanged();
    void offsetChanged();
    void isZoomedChanged();

private:
    void set(qreal scale, QPointF offset);
    // Ends a gesture: the current values become the base of the next one, or the fit.
    void settle();

    qreal m_scale = 1;
    qreal m_lastScale = 1;
    QPointF m_offset;
    QPointF m_lastOffset;
    bool m_isZoomed = false;
};
