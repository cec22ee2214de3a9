#pragma once

#include <QList>
#include <QtGlobal>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class Preferences;
class QWindow;

// The window's size, position and maximised state, remembered between runs.
struct SavedWindowGeometry
{
    QRect frame;        // the normal (not maximised) geometry
    bool maximized = false;
    QString screenName; // the screen it was on

    bool operator==(const SavedWindowGeometry &) const = default;
};

namespace WindowGeometry {

// Stored as a list of strings: x, y, width, height, "maximized" or "normal", screen name.
inline const QString preferenceKey = QStringLiteral("dayloom.windowGeometry");

std::optional<SavedWindowGeometry> load(const Preferences &preferences);
void save(Preferences &preferences, const SavedWindowGeometry &geometry);

struct Screen
{
    QString name;
    QRect available; // the screen's area without panels and docks
};

// Where a remembered window goes on the screens that exist now: its own screen when that is still
// there, the first screen otherwise; never smaller than `minimum`, never larger than the screen,
// and moved so that all of it lies on the screen.
QRect placement(const SavedWindowGeometry &saved, const QList<Screen> &screens, QSize minimum);

// The states of a window brought to the front: no longer minimised, and still maximised or full
// screen when it was (a plain show() would make it normal).
Qt::WindowStates frontStates(Qt::WindowStates current);
// Shows `window` in front with the focus, keeping it maximised or full screen.
void bringToFront(QWindow &window);

// Gives `window` its remembered geometry, then remembers every change (a moment after the last
// one, and when the application quits).
void restoreAndTrack(QWindow &window, Preferences &preferences);

}
