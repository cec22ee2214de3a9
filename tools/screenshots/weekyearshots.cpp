#include "weekyearshots.h"

#include "calendarscreen.h"
#include "eventstore.h"

#include <QQuickWindow>

namespace {

const QDate kCrowdedDay(2024, 4, 2);

CalendarScreen *screenOf(QQuickWindow *window)
{
    return window ? window->findChild<CalendarScreen *>(QStringLiteral("calendarScreen")) : nullptr;
}

// Thirteen events on Tuesday 2 April, one an all-day event, each added once.
void addCrowdedDay(EventStore &store, const Calendar &calendar)
{
    static const QStringList titles = {
            QStringLiteral("Conference day"), QStringLiteral("Breakfast"), QStringLiteral("Keynote"),
            QStringLiteral("Workshop A"), QStringLiteral("Coffee"), QStringLiteral("Panel"), QStringLiteral("Lunch"),
            QStringLiteral("Workshop B"), QStringLiteral("1:1 with Lee"), QStringLiteral("Demo"),
            QStringLiteral("Wrap-up"), QStringLiteral("Dinner"), QStringLiteral("Call home"),
    };
    static const QStringList colours = {QStringLiteral("Sage"), QStringLiteral("Banana"), QStringLiteral("Peacock"),
                                        QStringLiteral("Grape"), QStringLiteral("Tangerine")};
    const QString firstId = QStringLiteral("00000000-0000-4000-8000-00000000C000");
    for (const CalendarEvent &event : store.events()) {
        if (event.id == firstId)
            return;
    }
    for (int i = 0; i < titles.size(); ++i) {
        CalendarEvent event;
        event.id = QStringLiteral("00000000-0000-4000-8000-00000000C%1").arg(i, 3, 10, QLatin1Char('0'));
        event.title = titles.at(i);
        event.colorName = colours.at(i % colours.size());
        event.isAllDay = i == 0;
        event.startTime = event.isAllDay ? calendar.startOfDay(kCrowdedDay) : calendar.instantAt(kCrowdedDay, QTime(7 + i, 0));
        event.endTime = event.isAllDay ? calendar.startOfDay(kCrowdedDay.addDays(1)) : event.startTime.addingSeconds(45 * 60);
        event.date = calendar.startOfDay(kCrowdedDay);
        store.add(event);
    }
}

// Overlapping meetings on the Wednesday and Thursday after the crowded day and a trip over three
// days, for the week on the hour scale.
void addOverlaps(EventStore &store, const Calendar &calendar)
{
    struct Item
    {
        const char *title;
        int dayOffset;
        QTime start;
        int minutes;
        const char *colour;
    };
    static const Item items[] = {
            {"Design review", 1, QTime(9, 0), 90, "Grape"},   {"Standup", 1, QTime(9, 30), 30, "Sage"},
            {"Hiring sync", 1, QTime(10, 0), 60, "Tangerine"}, {"Dentist", 2, QTime(11, 0), 60, "Tomato"},
            {"Lunch with Ana", 2, QTime(11, 30), 60, "Banana"}, {"Planning", 3, QTime(14, 0), 120, "Peacock"},
    };
    const QString firstId = QStringLiteral("00000000-0000-4000-8000-00000000D000");
    for (const CalendarEvent &event : store.events()) {
        if (event.id == firstId)
            return;
    }
    int n = 0;
    for (const Item &item : items) {
        CalendarEvent event;
        event.id = QStringLiteral("00000000-0000-4000-8000-00000000D%1").arg(n++, 3, 10, QLatin1Char('0'));
        event.title = QString::fromUtf8(item.title);
        event.colorName = QString::fromUtf8(item.colour);
        event.startTime = calendar.instantAt(kCrowdedDay.addDays(item.dayOffset), item.start);
        event.endTime = event.startTime.addingSeconds(item.minutes * 60);
        event.date = calendar.startOfDay(event.startTime);
        store.add(event);
    }
    CalendarEvent trip;
    trip.id = QStringLiteral("00000000-0000-4000-8000-00000000D%1").arg(n, 3, 10, QLatin1Char('0'));
    trip.title = QStringLiteral("Trip to Lisbon");
    trip.colorName = QStringLiteral("Blueberry");
    trip.isAllDay = true;
    trip.startTime = calendar.startOfDay(kCrowdedDay.addDays(1));
    trip.endTime = calendar.startOfDay(kCrowdedDay.addDays(4));
    trip.date = trip.startTime;
    store.add(trip);
}

std::function<void(QQuickWindow *)> show(Mode mode, QDate day, const Calendar &calendar, bool weekHours = true)
{
    return [=](QQuickWindow *window) {
        CalendarScreen *screen = screenOf(window);
        if (!screen || !screen->store())
            return;
        addCrowdedDay(*screen->store(), calendar);
        addOverlaps(*screen->store(), calendar);
        screen->setWeekShowsHours(weekHours);
        screen->setMode(mode);
        screen->setSelected(calendar.instantAt(day, QTime(10, 0)));
    };
}

}

QList<WeekYearShot> weekYearShots(const Calendar &calendar)
{
    const QDate today(2024, 3, 13);
    QList<WeekYearShot> shots;
    for (const QSize size : {QSize(900, 640), QSize(1400, 900)}) {
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        shots.append({QStringLiteral("calendar-week") + suffix, size, show(Mode::Week, kCrowdedDay, calendar)});
        shots.append({QStringLiteral("calendar-week-today") + suffix, size, show(Mode::Week, today, calendar)});
        shots.append({QStringLiteral("calendar-week-days") + suffix, size, show(Mode::Week, kCrowdedDay, calendar, false)});
        shots.append({QStringLiteral("calendar-year") + suffix, size, show(Mode::Year, today, calendar)});
    }
    return shots;
}
