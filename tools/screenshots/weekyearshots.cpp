/*
 * Builds the Week and Year shots at two window sizes. Each prepare callback finds the
 * CalendarScreen and adds two fixed sets of events to its store: thirteen on the crowded day, and
 * overlapping meetings plus a three-day trip on the following days. It then sets the week layout,
 * the mode and a selection at 10:00. The drag shots also pose a drag in progress by writing the
 * properties a grid holds during one, and they find the grid's items by walking the visual tree
 * for object names.
 */
#include "weekyearshots.h"

#include "calendarscreen.h"
#include "eventstore.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Thirteen events sit on this day, and the overlap set is placed one to three days after it.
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
    // The ids are fixed, so finding the first one means the set is already in the store; every
    // later callback, for both sizes, returns here without adding duplicates.
    for (const CalendarEvent &event : store.events()) {
        if (event.id == firstId)
            return;
    }
    for (int i = 0; i < titles.size(); ++i) {
        CalendarEvent event;
        // The suffix is i padded to three digits, so i = 12 gives "C012" and i = 0 gives the
        // "C000" checked above.
        event.id = QStringLiteral("00000000-0000-4000-8000-00000000C%1").arg(i, 3, 10, QLatin1Char('0'));
        event.title = titles.at(i);
        event.colorName = colours.at(i % colours.size());
        event.isAllDay = i == 0;
        // Timed events start at 7 + i o'clock and last 45 minutes: i = 1 runs 07:00 to 07:45 and i
        // = 12 runs 19:00 to 19:45.
        event.startTime = event.isAllDay ? calendar.startOfDay(kCrowdedDay) : calendar.instantAt(kCrowdedDay, QTime(7 + i, 0));
        // The all-day event ends at the start of the following day.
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
    // dayOffset counts days after kCrowdedDay. At offset 1 the design review (9:00 to 10:30)
    // overlaps both the standup (9:30 to 10:00) and the hiring sync (10:00 to 11:00); at offset 2
    // the dentist (11:00 to 12:00) overlaps lunch (11:30 to 12:30).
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
        // Six items take D000 to D005, leaving n at 6 for the trip's D006.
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
    // Runs from the start of offset 1 to the start of offset 4, which covers offsets 1, 2 and 3.
    trip.startTime = calendar.startOfDay(kCrowdedDay.addDays(1));
    trip.endTime = calendar.startOfDay(kCrowdedDay.addDays(4));
    trip.date = trip.startTime;
    store.add(trip);
}

std::function<void(QQuickWindow *)> show(Mode mode, QDate day, const Calendar &calendar, bool weekHours = true)
{
    return [=](QQuickWindow *window) {
        CalendarScreen *screen = screenOf(window);
        // Without a screen or a store there is nothing to fill, so the shot is left as loaded.
        if (!screen || !screen->store())
            return;
        addCrowdedDay(*screen->store(), calendar);
        addOverlaps(*screen->store(), calendar);
        // This chooses between the hour-scale week and the day-cell week, which showDragging
        // reaches through different loaders.
        screen->setWeekShowsHours(weekHours);
        screen->setMode(mode);
        screen->setSelected(calendar.instantAt(day, QTime(10, 0)));
    };
}

void settle()
{
    // Ten rounds of at most 20 ms each, with no timer, so the total wait depends on how fast each
    // round returns.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The items under `item` in the visual tree whose object name starts with `prefix`.
QList<QQuickItem *> itemsNamed(QQuickItem *item, const QString &prefix)
{
    // Depth first: each match comes before the matches inside it. The prefix test means "dayCell"
    // also finds "dayCell12".
    QList<QQuickItem *> found;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName().startsWith(prefix))
            found.append(child);
        found.append(itemsNamed(child, prefix));
    }
    return found;
}

QQuickItem *firstItemNamed(QQuickItem *item, const QString &name)
{
    // The prefix search is narrowed to an exact name, so looking up "dayCell1" does not return
    // "dayCell12".
    for (QQuickItem *found : itemsNamed(item, name)) {
        if (found->objectName() == name)
            return found;
    }
    return nullptr;
}

QQuickItem *loadedItem(QQuickWindow *window, const QString &loaderName)
{
    QObject *loader = window->findChild<QObject *>(loaderName);
    // Null when the loader is missing or has not created its item.
    return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
}

// Poses a drag in progress in a month or week-day grid: the first chip of the crowded day held
// over the day two later, which shows the drop highlight.
void poseChipDrag(QQuickItem *grid)
{
    if (!grid)
        return;
    // Lets the grid create its cells before they are searched.
    settle();
    QQuickItem *from = nullptr;
    // If several cells carry the crowded day, the last one found wins.
    for (QQuickItem *cell : itemsNamed(grid, QStringLiteral("dayCell"))) {
        if (cell->property("date").toDateTime().date() == kCrowdedDay)
            from = cell;
    }
    QQuickItem *chip = from ? firstItemNamed(from, QStringLiteral("eventChip")) : nullptr;
    // The target is two cells later: if the crowded day's cell has index 8, the drop goes to
    // "dayCell10". Without a source cell the target is -1 and the chip is null, so the return
    // below is taken.
    const int target = from ? from->property("index").toInt() + 2 : -1;
    QQuickItem *to = firstItemNamed(grid, QStringLiteral("dayCell%1").arg(target));
    if (!chip || !to)
        return;
    // The map the grid reads as its drag in progress: the held event, its source date and no
    // cancellation.
    grid->setProperty("chipDrag", QVariantMap{{QStringLiteral("event"), chip->property("event")},
                                              {QStringLiteral("fromDate"), from->property("date")},
                                              {QStringLiteral("cancelled"), false}});
    grid->setProperty("dropIndex", target);
    // The pointer is placed at the centre of the target cell, mapped into grid coordinates.
    grid->setProperty("dragPosition", to->mapToItem(grid, QPointF(to->width() / 2, to->height() / 2)));
    // The held chip is dimmed at its source cell.
    chip->setOpacity(0.4);
}

// Poses a drag over the empty afternoon of the crowded day's Thursday in the week of hours.
void poseNewEventDrag(QQuickItem *week)
{
    if (!week)
        return;
    settle();
    QObject *model = week->property("model").value<QObject *>();
    // Column 4 of the week, inside whose column the preview item lives.
    QQuickItem *column = firstItemNamed(week, QStringLiteral("weekDayColumn4"));
    QQuickItem *preview = column ? firstItemNamed(column, QStringLiteral("newEventPreview")) : nullptr;
    if (!model || !preview)
        return;
    // Pixels per hour: draggedSlot gets 13.2 and 15.4 hours times this, so with 48 pixels per hour
    // the span is 633.6 to 739.2 pixels.
    const double hour = week->property("hourHeight").toDouble();
    QVariantMap slot;
    QMetaObject::invokeMethod(model, "draggedSlot", Q_RETURN_ARG(QVariantMap, slot), Q_ARG(int, 4),
                              Q_ARG(double, 13.2 * hour), Q_ARG(double, 15.4 * hour), Q_ARG(bool, false));
    // The slot computed by the model is handed to the preview, which draws the new event being
    // dragged out.
    preview->setProperty("slot", slot);
}

std::function<void(QQuickWindow *)> showDragging(Mode mode, const Calendar &calendar, bool weekHours)
{
    return [=](QQuickWindow *window) {
        // show runs first, so the events exist and the mode is set before the drag is posed.
        show(mode, kCrowdedDay, calendar, weekHours)(window);
        // Month poses over the month grid, the hour-scale week drags out a new event, and the
        // day-cell week drags a chip in the grid of its loader.
        if (mode == Mode::Month)
            poseChipDrag(window->findChild<QQuickItem *>(QStringLiteral("monthGrid")));
        else if (weekHours)
            poseNewEventDrag(loadedItem(window, QStringLiteral("weekHoursLoader")));
        else
            poseChipDrag(loadedItem(window, QStringLiteral("weekGrid")));
    };
}

}

QList<WeekYearShot> weekYearShots(const Calendar &calendar)
{
    // The "today" and Year shots select this day, while the other shots select the crowded day.
    const QDate today(2024, 3, 13);
    QList<WeekYearShot> shots;
    // Seven shots per size, fourteen in all, each name ending in a suffix such as "-900x640".
    for (const QSize size : {QSize(900, 640), QSize(1400, 900)}) {
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        shots.append({QStringLiteral("calendar-week") + suffix, size, show(Mode::Week, kCrowdedDay, calendar)});
        shots.append({QStringLiteral("calendar-week-today") + suffix, size, show(Mode::Week, today, calendar)});
        shots.append({QStringLiteral("calendar-week-days") + suffix, size, show(Mode::Week, kCrowdedDay, calendar, false)});
        shots.append({QStringLiteral("calendar-month-drag") + suffix, size, showDragging(Mode::Month, calendar, false)});
        shots.append({QStringLiteral("calendar-week-days-drag") + suffix, size, showDragging(Mode::Week, calendar, false)});
        shots.append({QStringLiteral("calendar-week-new-event") + suffix, size, showDragging(Mode::Week, calendar, true)});
        shots.append({QStringLiteral("calendar-year") + suffix, size, show(Mode::Year, today, calendar)});
    }
    return shots;
}
