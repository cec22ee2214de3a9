#pragma once

#include "calendar.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QQuickWindow;

// The calendar screen in Week and Year modes. Besides the screen's usual March 2024 fixture, the
// shots add a week running from March into April with Easter and a Tuesday holding thirteen
// events.
struct WeekYearShot
{
    QString name;
    QSize size;
    std::function<void(QQuickWindow *)> prepare;
};

QList<WeekYearShot> weekYearShots(const Calendar &calendar);
