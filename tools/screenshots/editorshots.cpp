/*
 * Sets up the event editor shots. One event store, kept with its preferences in a temporary
 * folder, is cleared and filled with a meeting, a weekly lecture series and a budget meeting. It
 * also gets a lister of calendars for new events and conflict hooks. Each shot is a map of
 * properties holding that store, an event id and a step. settleEditorShot waits for the editor to
 * finish opening.
 */
#include "editorshots.h"

#include "caldavaccountstore.h"
#include "eventstore.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"
#include "uuid.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

namespace {

EventStore &shotStore()
{
    // Built on the first call and kept until the program ends; destroyed in reverse order, so the
    // folder outlives the store and the preferences inside it.
    static QTemporaryDir folder;
    static Preferences preferences(
            std::make_unique<SqlitePreferenceBackend>(folder.filePath(QStringLiteral("editor.sqlite"))));
    static EventStore store(preferences, nullptr, folder.filePath(QStringLiteral("recovered")));
    return store;
}

CalendarEvent timedEvent(const Calendar &calendar, const QString &title, QDate day, QTime start, QTime end)
{
    CalendarEvent event;
    event.id = Uuid::create();
    event.title = title;
    event.startTime = calendar.instantAt(day, start);
    event.endTime = calendar.instantAt(day, end);
    // The event's day is the start of the day holding its start time.
    event.date = calendar.startOfDay(event.startTime);
    return event;
}

// A stored meeting with notes, a link and two reminders.
QString addMeeting(EventStore &store, const Calendar &calendar)
{
    CalendarEvent event = timedEvent(calendar, QStringLiteral("Design review"), QDate(2024, 3, 14), QTime(14, 0),
                                     QTime(15, 0));
    event.colorName = QStringLiteral("Blueberry");
    event.category = QStringLiteral("Work");
    event.location = QStringLiteral("Room 4B");
    event.notes = QStringLiteral("Bring the printed mock-ups.");
    event.attachment = EventAttachment{QStringLiteral("Agenda"), QStringLiteral("https://docs.google.com/document/d/1x")};
    event.reminderMinutes = {15, 60};
    store.add(event);
    // Its id is what the existing-event shot opens.
    return event.id;
}

// A lecture every Monday and Wednesday of March and April; returns its Wednesday 13 March.
QString addLectureSeries(EventStore &store, const Calendar &calendar)
{
    CalendarEvent lecture = timedEvent(calendar, QStringLiteral("Calculus lecture"), QDate(2024, 3, 4), QTime(10, 0),
                                       QTime(11, 30));
    lecture.colorName = QStringLiteral("Lavender");
    lecture.category = QStringLiteral("Class");
    lecture.location = QStringLiteral("Hall B");
    lecture.instructor = QStringLiteral("Dr. Patel");
    store.addSeries(lecture, RepeatRule::weekly, {2, 4}, calendar.instantAt(QDate(2024, 4, 24)));
    const QDate wednesday(2024, 3, 13);
    // Returns the id of the first series member dated 13 March, or an empty string when none is
    // found.
    for (const CalendarEvent &event : store.events()) {
        if (event.seriesId && calendar.dateOf(event.startTime) == wednesday)
            return event.id;
    }
    return {};
}

// A calendar on this computer and an online one besides the store's own events, and an event of
// the online calendar kept in two versions.
void offerCalendarsAndAConflict(EventStore &store)
{
    // Two calendars are offered, and the online one is chosen by default.
    store.setNewEventCalendarLister([] {
        EventStore::NewEventCalendarChoice choice;
        choice.calendars = {{QStringLiteral("Local/personal"), QStringLiteral("Personal (Local)"), QStringLiteral("Sage")},
                            {QStringLiteral("alice@dav.example.org/work"), QStringLiteral("Work (alice@dav.example.org)"),
                             QStringLiteral("Tomato")}};
        choice.defaultId = QStringLiteral("alice@dav.example.org/work");
        return choice;
    });
    EventStore::ConflictHooks hooks;
    // Only the budget meeting counts as kept in two versions; the answer given to settle is
    // dropped.
    hooks.offer = [](const CalendarEvent &event) -> std::optional<QString> {
        if (event.title != QStringLiteral("Budget meeting"))
            return std::nullopt;
        return CaldavAccountStore::changedOnBothText();
    };
    hooks.settle = [](const CalendarEvent &, EventStore::ConflictAnswer) {};
    store.setConflictHooks(hooks);
}

}

QList<EditorShot> editorShots(const Calendar &calendar)
{
    EventStore &store = shotStore();
    store.setCalendar(calendar);
    // Cleared so that a second call does not store the events twice.
    store.clearAll();
    const QString meeting = addMeeting(store, calendar);
    const QString lecture = addLectureSeries(store, calendar);
    const CalendarEvent budget = timedEvent(calendar, QStringLiteral("Budget meeting"), QDate(2024, 3, 15), QTime(9, 0),
                                            QTime(10, 0));
    store.add(budget);
    offerCalendarsAndAConflict(store);

    // The store is static, so capturing it by reference stays valid; it is handed to QML as a
    // plain QObject pointer.
    const auto shot = [&store](const QString &name, const QString &eventId, const QString &step) {
        return EditorShot{name, {{QStringLiteral("store"), QVariant::fromValue(static_cast<QObject *>(&store))},
                                 {QStringLiteral("eventId"), eventId},
                                 {QStringLiteral("step"), step}}};
    };
    return {
            shot(QStringLiteral("editor-new-event"), QString(), QString()),
            shot(QStringLiteral("editor-new-series"), QString(), QStringLiteral("weeklyClass")),
            shot(QStringLiteral("editor-existing-event"), meeting, QString()),
            shot(QStringLiteral("editor-series-member"), lecture, QStringLiteral("applyToSeries")),
            shot(QStringLiteral("editor-delete-dialog"), lecture, QStringLiteral("delete")),
            shot(QStringLiteral("editor-invalid-link"), QString(), QStringLiteral("invalidLink")),
            shot(QStringLiteral("editor-calendar-choice"), QString(), QStringLiteral("chooseCalendar")),
            shot(QStringLiteral("editor-conflict"), budget.id, QString()),
    };
}

void settleEditorShot(QQuickWindow *)
{
    QEventLoop loop;
    // Quits the loop after 400 ms; the window itself is not touched.
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
}
