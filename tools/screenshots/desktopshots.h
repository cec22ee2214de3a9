#pragma once

#include <QList>
#include <QLocale>
#include <QSize>
#include <QString>

#include <functional>

class QQuickWindow;

// Shots of the calendar screen as a desktop shows it: Month at the smallest and a large window
// in English (United States) and in the C locale, and Day mode with a timeline block focused by
// keyboard. Each puts the window's calendar into its locale; the last one, in the locale of the
// other shots (`shotsLocale`), leaves the window in it.
struct DesktopShot
{
    QString name;
    QSize size;
    std::function<void(QQuickWindow *)> prepare;
};

QList<DesktopShot> desktopShots(const QLocale &shotsLocale);
