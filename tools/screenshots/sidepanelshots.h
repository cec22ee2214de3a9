#pragma once

#include "calendar.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QQuickWindow;

// The calendar screen at 1400x900 with both side panels, in Month, Week and Day mode on the
// usual March 2024 fixture, and last a shot whose upcoming week is empty. That shot moves the
// shared clock to a quiet week in August, so it comes after every other shot.
struct SidePanelShot
{
    QString name;
    QSize size;
    std::function<void(QQuickWindow *)> prepare;
};

QList<SidePanelShot> sidePanelShots(const Calendar &calendar);
