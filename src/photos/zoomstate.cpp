/*
 * Keeps the scale and offset together with a base that running gestures are measured from. Every
 * change goes through set, which emits only what changed. settle ends a gesture by making its
 * result the new base, or by snapping back to the fit.
 */
#include "zoomstate.h"

#include <QtMath>

void ZoomState::pinchChanged(qreal magnification)
{
    set(qBound(minScale, magnification * m_lastScale, maxScale), m_offset);
}

void ZoomState::pinchEnded()
{
    settle();
}

void ZoomState::panChanged(QPointF translation)
{
    if (m_scale > minScale)
        set(m_scale, m_lastOffset + translation);
}

void ZoomState::panEnded()
{
    m_lastOffset = m_offset;
}

void ZoomState::toggle()
{
    if (m_scale > minScale)
        reset();
    else
        zoomBy(doubleTapScale / m_scale);
}

void ZoomState::zoomBy(qreal factor, QPointF about)
{
    const qreal scale = qBound(minScale, m_scale * factor, maxScale);
    // The photo's point under `about` is (about - offset) / scale before and after.
    set(scale, about - (about - m_offset) * (scale / m_scale));
    settle();
}

void ZoomState::zoomSteps(qreal steps, QPointF about)
{
    zoomBy(qPow(stepFactor, steps), about);
}

void ZoomState::reset()
{
    m_lastScale = minScale;
    m_lastOffset = {};
    set(minScale, {});
}

void ZoomState::settle()
{
    // A zoom out ending at 1.005 resets the offset as well.
    if (m_scale <= zoomedAbove) {
        reset();
        return;
    }
    m_lastScale = m_scale;
    m_lastOffset = m_offset;
}

void ZoomState::set(qreal scale, QPointF offset)
{
    const bool zoomed = scale > zoomedAbove;
    if (scale != m_scale) {
        m_scale = scale;
        emit scaleChanged();
    }
    if (offset != m_offset) {
        m_offset = offset;
        emit offsetChanged();
    }
    if (zoomed != m_isZoomed) {
        m_isZoomed = zoomed;
        emit isZoomedChanged();
    }
}
