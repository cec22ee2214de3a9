/*
 * Builds the side-panel shots: each prepare callback finds the CalendarScreen by object name, sets
 * its mode and selects 10:00 on the given day. The last shot also installs a fixed shared clock
 * and refreshes each UpcomingModel and MiniMonthModel in the window.
 */
#include "sidepanelshots.h"

#include "calendarscreen.h"
#include "clock.h"
#include "sidepanels.h"

#include <QQuickWindow>

namespace {

CalendarScreen *screenOf(QQuickWindow *window)
{
    // A null window or a missing screen yields null, and the callback then does nothing.
    return window ? window->findChild<CalendarScreen *>(QStringLiteral("calendarScreen")) : nullptr;
}

std::function<void(QQuickWindow *)> show(Mode mode, QDate day, const Calendar &calendar)
{
    return [=](QQuickWindow *window) {
        if (CalendarScreen *screen = screenOf(window)) {
            screen->setMode(mode);
            screen->setSelected(calendar.instantAt(day, QTime(10, 0)));
        }
    };
}

}

QList<SidePanelShot> sidePanelShots(const Calendar &calendar)
{
    const QSize size(1400, 900);
    const QDate today(2024, 3, 13);
    QList<SidePanelShot> shots = {
            {QStringLiteral("side-panels-month"), size, show(Mode::Month, today, calendar)},
            {QStringLiteral("side-panels-week"), size, show(Mode::Week, QDate(2024, 3, 20), calendar)},
            {QStringLiteral("side-panels-day"), size, show(Mode::Day, QDate(2024, 3, 14), calendar)},
    };
    shots.append({QStringLiteral("side-panels-empty-week"), size, [=](QQuickWindow *window) {
                      // Static, so the clock outlives the callback whose pointer goes to
                      // Clock::setShared; it is built once, with the calendar of the first call.
                      static FixedClock quietWeek(calendar.instantAt(QDate(2024, 8, 20), QTime(10, 0)));
                      Clock::setShared(&quietWeek);
                      show(Mode::Month, QDate(2024, 8, 20), calendar)(window);
                      // Each model is refreshed after the clock change, so it reads the new time.
                      for (UpcomingModel *upcoming : window->findChildren<UpcomingModel *>())
                          upcoming->refresh();
                      for (MiniMonthModel *month : window->findChildren<MiniMonthModel *>())
                          month->refresh();
                  }});
    return shots;
}
