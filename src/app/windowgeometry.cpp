/*
 * Restores the window's remembered frame, maximised state and screen at start, then writes them
 * back to the preferences as the user changes them. load and save turn the record into a
 * six-string preference list, and placement fits a remembered frame onto the screens that exist
 * now, which currentScreens lists with the primary screen first. restoreAndTrack ties these
 * together: it applies the stored or default geometry, then restarts a single-shot timer on each
 * move, resize or state change. It saves only when the record differs from the last one written,
 * and checks once more when the application is about to quit.
 */
#include "windowgeometry.h"

#include "preferences.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace WindowGeometry {

namespace {
// The timer restarts on every change, so a drag saves once, 500 ms after the last move.
constexpr int kSaveDelayMs = 500;
const QString kMaximized = QStringLiteral("maximized");
const QString kNormal = QStringLiteral("normal");

QList<Screen> currentScreens()
{
    QList<Screen> screens;
    // The primary screen first: it takes windows whose own screen is gone.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens.append({primary->name(), primary->availableGeometry()});
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append({screen->name(), screen->availableGeometry()});
    }
    return screens;
}

// Starts from `previous`, so a maximised or full-screen window keeps the last normal frame, and
// the previous screen name stays when the window has no screen.
SavedWindowGeometry currentGeometry(const QWindow &window, const SavedWindowGeometry &previous)
{
    SavedWindowGeometry geometry = previous;
    geometry.maximized = window.windowStates().testFlag(Qt::WindowMaximized);
    // A maximised or full-screen window keeps the normal geometry it will return to.
    if (window.windowStates() == Qt::WindowNoState)
        geometry.frame = window.geometry();
    if (window.screen())
        geometry.screenName = window.screen()->name();
    return geometry;
}
}

std::optional<SavedWindowGeometry> load(const Preferences &preferences)
{
    const std::optional<QStringList> stored = preferences.stringList(preferenceKey);
    // Any other count, such as a list of five, makes the record unreadable, and the window falls
    // back to first-start sizing.
    if (!stored || stored->size() != 6)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = stored->at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // A zero or negative width or height is rejected rather than placed.
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    // Any fifth entry other than "maximized" reads as not maximised.
    return SavedWindowGeometry{QRect(numbers[0], numbers[1], numbers[2], numbers[3]), stored->at(4) == kMaximized,
                               stored->at(5)};
}

void save(Preferences &preferences, const SavedWindowGeometry &geometry)
{
    const QRect &frame = geometry.frame;
    preferences.setStringList(preferenceKey,
                              {QString::number(frame.x()), QString::number(frame.y()), QString::number(frame.width()),
                               QString::number(frame.height()), geometry.maximized ? kMaximized : kNormal,
                               geometry.screenName});
}

QRect placement(const SavedWindowGeometry &saved, const QList<Screen> &screens, QSize minimum)
{
    // With no screens known there is no area to fit into, so the stored frame is used as it is.
    if (screens.isEmpty())
        return saved.frame;
    const auto own = std::find_if(screens.cbegin(), screens.cend(),
                                  [&](const Screen &screen) { return screen.name == saved.screenName; });
    const QRect area = (own != screens.cend() ? *own : screens.constFirst()).available;
    // Example on a 1920×1080 area with a minimum of 800×600: a saved 2000×1200 frame becomes
    // 1920×1080, and a 300×200 one grows to 800×600. Bounding after expanding means the screen
    // wins when the minimum is larger than the screen.
    QSize size = saved.frame.size().expandedTo(minimum).boundedTo(area.size());
    QRect frame(saved.frame.topLeft(), size);
    // Pull the window back inside the area, right and bottom edges first so the top-left wins.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    // Example: area (0,0,1920,1080) and a 400×300 frame at (1800,-50). The right edge 2199 moves
    // to 1919, so left becomes 1520. The bottom 249 already fits, and the top -50 moves to 0,
    // giving (1520,0).
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    return frame;
}

Qt::WindowStates frontStates(Qt::WindowStates current)
{
    // Only the minimised flag is cleared; Minimized|Maximized becomes Maximized, and full screen
    // passes through.
    return current & ~Qt::WindowMinimized;
}

void bringToFront(QWindow &window)
{
    const Qt::WindowStates states = frontStates(window.windowStates());
    // States are set only when the minimised flag was actually on.
    if (states != window.windowStates())
        window.setWindowStates(states);
    // setVisible, not show(): show() on a desktop is showNormal(), which un-maximises.
    window.setVisible(true);
    window.raise();
    window.requestActivate();
}

void restoreAndTrack(QWindow &window, Preferences &preferences)
{
    const std::optional<SavedWindowGeometry> stored = load(preferences);
    if (stored) {
        // The frame is placed before maximising, so the placed frame is the normal geometry behind
        // the maximised state.
        window.setGeometry(placement(*stored, currentScreens(), window.minimumSize()));
        if (stored->maximized)
            window.showMaximized();
    } else {
        // The first start: the default size shrinks to fit a small screen; where the window
        // goes is left to the window manager.
        const QString screenName = window.screen() ? window.screen()->name() : QString();
        // Only the size is applied; the position placement computed is dropped.
        window.resize(placement({window.geometry(), false, screenName}, currentScreens(), window.minimumSize()).size());
    }

    // Written only when something changed, so that a quit after "Delete Account & Data" does not
    // bring a key back.
    auto remembered = std::make_shared<SavedWindowGeometry>(stored.value_or(currentGeometry(window, {})));
    // This lambda is copied into two connections, and the shared pointer lets both copies compare
    // against and update one remembered record.
    const auto saveIfChanged = [&window, &preferences, remembered] {
        const SavedWindowGeometry now = currentGeometry(window, *remembered);
        if (now == *remembered)
            return;
        *remembered = now;
        save(preferences, now);
    };
    // Parented to the window, so the timer goes away with it.
    auto *timer = new QTimer(&window);
    timer->setSingleShot(true);
    timer->setInterval(kSaveDelayMs);
    // The window is the context of this connection and the quit connection, so both are dropped
    // when the window is destroyed and its captured reference is not used after that.
    QObject::connect(timer, &QTimer::timeout, &window, saveIfChanged);
    // start() on a running single-shot timer restarts it, so a save waits for a pause in changes.
    const auto later = [timer] { timer->start(); };
    QObject::connect(&window, &QWindow::xChanged, timer, later);
    QObject::connect(&window, &QWindow::yChanged, timer, later);
    QObject::connect(&window, &QWindow::widthChanged, timer, later);
    QObject::connect(&window, &QWindow::heightChanged, timer, later);
    QObject::connect(&window, &QWindow::windowStateChanged, timer, later);
    // Catches a change made less than the delay before quitting.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window, saveIfChanged);
}

}
