/*
 * Lists the desktop screenshots: each has a name, a window size and a prepare function built by
 * inLocale. That function gives the screen's event store a New York calendar in the shot's locale
 * and then runs a show function with the same calendar.
 */
#include "desktopshots.h"

#include "calendarscreen.h"
#include "calendarshots.h"
#include "eventstore.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Weeks start on Sunday (1) unless `firstWeekday` (1 Sunday … 7 Saturday) says otherwise.
Calendar newYorkIn(const QLocale &locale, int firstWeekday = 1)
{
    return Calendar(QTimeZone("America/New_York"), firstWeekday, locale);
}

// Gives the window's event store the calendar of `locale`, then runs `show` with it.
std::function<void(QQuickWindow *)> inLocale(const QLocale &locale,
                                             void (*show)(QQuickWindow *, const Calendar &), int firstWeekday = 1)
{
    // Captures by value, because the function runs long after desktopShots has returned.
    return [locale, show, firstWeekday](QQuickWindow *window) {
        const Calendar calendar = newYorkIn(locale, firstWeekday);
        // Without a calendarScreen or a store, only show runs.
        if (auto *screen = window->findChild<CalendarScreen *>(QStringLiteral("calendarScreen"))) {
            if (screen->store())
                screen->store()->setCalendar(calendar);
        }
        show(window, calendar);
    };
}

void showFocusedBlock(QQuickWindow *window, const Calendar &calendar)
{
    showFixtureDay(window, calendar);
    // Five passes of at most 20 ms each let the day view lay out before focus is given.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    window->requestActivate(); // keyboard focus needs an active window
    // A block in the hours the timeline scrolls to.
    for (QQuickItem *block : window->findChildren<QQuickItem *>(QStringLiteral("timelineBlock"))) {
        // Blocks are matched by their text, and each match takes focus in turn, so the last one
        // found keeps it.
        if (block->property("text").toString() == u"Code review")
            block->forceActiveFocus(Qt::TabFocusReason);
    }
}

}

QList<DesktopShot> desktopShots(const QLocale &shotsLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale c = QLocale::c();
    // Qt counts Monday as 1 and Sunday as 7; % 7 + 1 turns that into 1 for Sunday to 7 for
    // Saturday, so Monday 1 becomes 2 and Sunday 7 becomes 1.
    return {
        {QStringLiteral("desktop-month-900x640-C"), {900, 640}, inLocale(c, showFixtureMonth)},
        {QStringLiteral("desktop-month-1400x900-C"), {1400, 900}, inLocale(c, showFixtureMonth)},
        {QStringLiteral("desktop-day-900x640-C"), {900, 640}, inLocale(c, showFixtureDay)},
        {QStringLiteral("desktop-month-900x640-en_US"), {900, 640}, inLocale(us, showFixtureMonth)},
        {QStringLiteral("desktop-month-1400x900-en_US"), {1400, 900}, inLocale(us, showFixtureMonth)},
        {QStringLiteral("desktop-day-focused-block-900x640"), {900, 640}, inLocale(shotsLocale, showFocusedBlock, int(shotsLocale.firstDayOfWeek()) % 7 + 1)},
    };
}
