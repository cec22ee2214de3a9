// The calendar screen's speed: the day timeline's layout, the month, week and year modes
// redrawing after a store change, the side menu sliding over the screen, and starting up,
// rendered offscreen with a pinned clock in New York.
#include "application.h"
#include "approot.h"
#include "calendarscreen.h"
#include "clock.h"
#include "daytimeline.h"
#include "eventcodec.h"
#include "eventmover.h"
#include "eventstore.h"
#include "notificationcenter.h"
#include "preferences.h"
#include "sqlitepreferencebackend.h"
#include "userstore.h"
#include "uuid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <unistd.h>

#include "benchcalendarfolder.h"
#include "benchframes.h"
#include "benchmain.h"

#include <benchmark/benchmark.h>

namespace {

const Calendar kCalendar(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));
const QDate kToday(2024, 3, 13);

class MemoryBackend final : public PreferenceBackend
{
public:
    explicit MemoryBackend(QHash<QString, QVariant> values = {}) : m_values(std::move(values)) {}
    QHash<QString, QVariant> loadAll() override { return m_values; }
    bool write(const QString &key, const QVariant &value) override
    {
        m_values.insert(key, value);
        return true;
    }
    bool remove(const QString &key) override { return m_values.remove(key) > 0; }

private:
    QHash<QString, QVariant> m_values;
};

// Reminder rebuilds that the start-up requests go nowhere.
class QuietNotificationCenter final : public NotificationCenter
{
public:
    QCoro::Task<QList<NotificationRequest>> pendingRequests() override { co_return QList<NotificationRequest>(); }
    void removePendingRequests(const QStringList &) override {}
    QCoro::Task<bool> add(NotificationRequest) override { co_return true; }
    QCoro::Task<NotificationAuthorization> authorizationStatus() override { co_return NotificationAuthorization::Denied; }
    QCoro::Task<bool> requestAuthorization() override { co_return false; }
};

CalendarEvent event(const QString &title, Instant start, Instant end, bool isAllDay = false)
{
    CalendarEvent e;
    e.id = Uuid::create();
    e.title = title;
    e.startTime = start;
    e.endTime = end;
    e.isAllDay = isAllDay;
    e.date = kCalendar.startOfDay(start);
    return e;
}

// Timed events of one day, 15 minutes to 3 hours long, starting anywhere in it.
QList<CalendarEvent> eventsOfOneDay(int count)
{
    QRandomGenerator random(7);
    QList<CalendarEvent> events;
    for (int i = 0; i < count; ++i) {
        const Instant start = kCalendar.instantAt(kToday, QTime(random.bounded(24), random.bounded(60)));
        events.append(event(QStringLiteral("Event %1").arg(i), start, start.addingSeconds(60 * random.bounded(15, 180))));
    }
    return events;
}

// Events over the year around today, one in eight all-day.
QList<CalendarEvent> eventsAroundToday(int count)
{
    QRandomGenerator random(42);
    const QDate first = kToday.addDays(-180);
    QList<CalendarEvent> events;
    for (int i = 0; i < count; ++i) {
        const QDate day = first.addDays(random.bounded(365));
        if (random.bounded(8) == 0) {
            events.append(event(QStringLiteral("Trip %1").arg(i), kCalendar.startOfDay(day),
                                kCalendar.startOfDay(day.addDays(1 + random.bounded(3))), true));
        } else {
            const Instant start = kCalendar.instantAt(day, QTime(random.bounded(7, 20), random.bounded(4) * 15));
            events.append(event(QStringLiteral("Meeting %1").arg(i), start, start.addingSeconds(3600)));
        }
    }
    return events;
}

void BM_PlaceTimedEvents(benchmark::State &state)
{
    const QList<CalendarEvent> events = eventsOfOneDay(int(state.range(0)));
    const Instant dayStart = kCalendar.startOfDay(kCalendar.instantAt(kToday));
    for (auto _ : state)
        benchmark::DoNotOptimize(placeTimedEvents(events, dayStart, kCalendar));
}

// The calendar screen at 1400x900 on `store`, in a window; nothing (and the benchmark skipped)
// when it does not load.
std::unique_ptr<QObject> loadScreen(QQmlEngine &engine, EventStore &store, benchmark::State &state)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Dayloom.Calendar\n"
                      "Window { width: 1400; height: 900; visible: true; property alias store: view.store\n"
                      "         property alias screen: view.screen\n"
                      "         CalendarView { id: view; anchors.fill: parent } }",
                      QUrl(QStringLiteral("qrc:/bench/CalendarScreen.qml")));
    if (!component.isReady()) {
        qWarning("%s", qPrintable(component.errorString()));
        state.SkipWithError("the calendar screen did not load");
        return nullptr;
    }
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&store)}}));
    if (!qobject_cast<QQuickWindow *>(root.get()) || !root->property("screen").value<CalendarScreen *>()) {
        state.SkipWithError("the calendar screen has no window");
        return nullptr;
    }
    return root;
}

// From a store change to the next frame of the calendar screen in `mode` on today, with the
// store holding `state.range(0)` events; `change` makes one change the mode shows.
struct ScreenOptions
{
    bool sidePanels = true;
    bool weekHours = false;
};

void screenRedraw(benchmark::State &state, Mode mode, const std::function<void(EventStore &, int)> &change,
                  ScreenOptions options = {})
{
    Preferences preferences(std::make_unique<MemoryBackend>());
    preferences.setBool(CalendarPreferences::showSidePanelsKey, options.sidePanels);
    preferences.setBool(CalendarPreferences::weekShowsHoursKey, options.weekHours);
    EventStore store(preferences);
    store.setCalendar(kCalendar);
    store.setEvents(eventsAroundToday(int(state.range(0))));
    // Connected before the view's models, so the clock starts when the store announces the change.
    QElapsedTimer sinceChange;
    QObject::connect(&store, &EventStore::eventsChanged, [&sinceChange] { sinceChange.start(); });

    QQmlEngine engine;
    std::unique_ptr<QObject> root = loadScreen(engine, store, state);
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    auto *screen = root ? root->property("screen").value<CalendarScreen *>() : nullptr;
    if (!window || !screen)
        return;
    screen->setMode(mode);
    if (!waitForFrame(*window)) {
        state.SkipWithError("the calendar screen showed no frame");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        change(store, ++n);
        if (!waitForFrame(*window)) {
            state.SkipWithError("no frame after the change");
            return;
        }
        state.SetIterationTime(double(sinceChange.nsecsElapsed()) / 1e9);
    }
}

// Renames the first event of today: the month and week grids and the day list show its title.
void renameTodaysFirstEvent(EventStore &store, int n)
{
    const QString id = store.visibleEventsForDay(kCalendar.instantAt(kToday)).constFirst().id;
    const auto index = std::find_if(store.events().cbegin(), store.events().cend(),
                                    [&](const CalendarEvent &e) { return e.id == id; }) - store.events().cbegin();
    CalendarEvent changed = store.events().at(index);
    changed.title = QStringLiteral("Renamed %1").arg(n);
    store.setEventAt(index, changed);
}

void BM_MonthScreenRedraw(benchmark::State &state)
{
    screenRedraw(state, Mode::Month, renameTodaysFirstEvent);
}

// The same redraw with the side panels switched off, to tell what they cost.
void BM_MonthScreenRedrawWithoutPanels(benchmark::State &state)
{
    screenRedraw(state, Mode::Month, renameTodaysFirstEvent, {false, false});
}

void BM_WeekViewRedraw(benchmark::State &state)
{
    screenRedraw(state, Mode::Week, renameTodaysFirstEvent);
}

// The week on the hour scale: the renamed event's block and the rest of the week laid out anew.
void BM_WeekHoursRedraw(benchmark::State &state)
{
    screenRedraw(state, Mode::Week, renameTodaysFirstEvent, {true, true});
}

// The visible items named `name` under `item`, in tree order.
void collectItems(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            found.append(child);
        collectItems(child, name, found);
    }
}

// One frame of a drag of a block in the week on the hour scale: from the drag's new position to
// the frame showing the block at its snapped place, with 10,000 events in the store.
void BM_DragFrame(benchmark::State &state)
{
    Preferences preferences(std::make_unique<MemoryBackend>());
    preferences.setBool(CalendarPreferences::weekShowsHoursKey, true);
    EventStore store(preferences);
    store.setCalendar(kCalendar);
    store.setEvents(eventsAroundToday(10000));
    QQmlEngine engine;
    std::unique_ptr<QObject> root = loadScreen(engine, store, state);
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window)
        return;
    root->property("screen").value<CalendarScreen *>()->setMode(Mode::Week);
    if (!waitForFrame(*window)) {
        state.SkipWithError("the calendar screen showed no frame");
        return;
    }
    QQuickItem *block = nullptr;
    QList<QQuickItem *> blocks;
    collectItems(window->contentItem(), QStringLiteral("timelineBlock"), blocks);
    for (QQuickItem *item : std::as_const(blocks)) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, 12));
        if (centre.y() > 250 && centre.y() < 750 && centre.x() > 300 && centre.x() < 1100) {
            block = item;
            break;
        }
    }
    if (!block) {
        state.SkipWithError("no block in view");
        return;
    }
    // Each frame of a drag asks the mover where the block lands and shows it there.
    auto *mover = block->property("mover").value<EventMover *>();
    const QString eventId = block->property("placed").toMap().value(QStringLiteral("eventId")).toString();
    const double columnWidth = block->property("columnWidth").toDouble();
    const double hourHeight = block->property("hourHeight").toDouble();
    if (!mover || eventId.isEmpty()) {
        state.SkipWithError("the block has no mover");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // Far enough each time to land on another quarter hour, back and forth.
        const double dy = (++n % 2) ? 60 : 20;
        QElapsedTimer frame;
        frame.start();
        block->setProperty("dragPreview", mover->preview(eventId, 0, dy, columnWidth, hourHeight, false, false));
        if (!waitForFrame(*window)) {
            state.SkipWithError("no frame after the move");
            break;
        }
        state.SetIterationTime(double(frame.nsecsElapsed()) / 1e9);
    }
}

// Moves the first event of today back and forth between two days of December that hold nothing
// else, so that two day marks of the year view change every time.
void BM_YearViewRedraw(benchmark::State &state)
{
    QString id;
    screenRedraw(state, Mode::Year, [&id](EventStore &store, int n) {
        if (id.isEmpty())
            id = store.visibleEventsForDay(kCalendar.instantAt(kToday)).constFirst().id;
        const auto index = std::find_if(store.events().cbegin(), store.events().cend(),
                                        [&](const CalendarEvent &e) { return e.id == id; }) - store.events().cbegin();
        CalendarEvent moved = store.events().at(index);
        const QDate day(2024, 12, n % 2 ? 20 : 21);
        moved.startTime = kCalendar.instantAt(day, QTime(9, 0));
        moved.endTime = kCalendar.instantAt(day, QTime(10, 0));
        moved.isAllDay = false;
        moved.date = kCalendar.startOfDay(moved.startTime);
        store.setEventAt(index, moved);
    });
}

// The side menu opening or closing over the calendar screen: from the toggle to the first frame
// that shows it. Each toggle starts from a settled window, after the previous slide has ended.
void BM_MenuToggleFrame(benchmark::State &state)
{
    const QByteArray stored = *EventCodec::encode(eventsAroundToday(int(state.range(0))));
    QuietNotificationCenter center;
    NotificationCenter::setShared(&center);
    Preferences preferences(std::make_unique<MemoryBackend>(QHash<QString, QVariant>{{EventStore::key, stored}}));
    AppRoot root(preferences);
    AppRoot::setInstance(&root);
    root.eventStore()->setCalendar(kCalendar);
    root.userStore()->continueWithoutGoogle(QStringLiteral("Ada"), QStringLiteral("ada@example.com"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Dayloom/App/Main.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    QObject *menu = window ? window->findChild<QObject *>(QStringLiteral("menuState")) : nullptr;
    if (!menu || !waitForFrame(*window)) {
        state.SkipWithError("the main view showed no frame");
    } else {
        const auto settle = [] {
            QElapsedTimer elapsed;
            elapsed.start();
            while (elapsed.elapsed() < 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        };
        for (auto _ : state) {
            settle();
            QElapsedTimer sinceToggle;
            sinceToggle.start();
            QMetaObject::invokeMethod(menu, "toggleMenu");
            if (!waitForFrame(*window)) {
                state.SkipWithError("no frame after the toggle");
                break;
            }
            state.SetIterationTime(double(sinceToggle.nsecsElapsed()) / 1e9);
        }
    }
    AppRoot::setInstance(nullptr);
    NotificationCenter::setShared(nullptr);
}

// The process's resident memory now, in MiB (Linux): all of it, and the parts backed by no file
// (heap, stacks, graphics buffers) and by files (mapped libraries, fonts, caches).
struct ResidentMemory
{
    double total = 0;
    double anonymous = 0;
    double fileBacked = 0;
};

ResidentMemory residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    ResidentMemory memory;
    const auto megabytes = [](const QByteArray &line) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    };
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            memory.total = megabytes(line);
        else if (line.startsWith("RssAnon:"))
            memory.anonymous = megabytes(line);
        else if (line.startsWith("RssFile:") || line.startsWith("RssShmem:"))
            memory.fileBacked += megabytes(line);
    }
    return memory;
}

double residentMegabytes()
{
    return residentMemory().total;
}

// From opening the database, with the events stored as rows, to the window's first frame.
void BM_StartupToFirstFrame(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("preferences.sqlite"));
    {
        Preferences preferences(std::make_unique<SqlitePreferenceBackend>(database));
        EventStore(preferences, nullptr, dir.filePath(QStringLiteral("r"))).setEvents(eventsAroundToday(int(state.range(0))));
    }
#ifdef __GLIBC__
    // Writing the stored events left freed heap in this process that a real start never has.
    malloc_trim(0);
#endif
    QuietNotificationCenter center;
    NotificationCenter::setShared(&center);
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        Preferences preferences(std::make_unique<SqlitePreferenceBackend>(database));
        AppRoot root(preferences);
        AppRoot::setInstance(&root);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Dayloom/App/Main.qml")));
        auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        if (!window || !waitForFrame(*window)) {
            state.SkipWithError("the window showed no frame");
            break;
        }
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        state.counters["residentMB"] = residentMegabytes();
        if (std::exchange(first, false)) {
            // The first start's figure is the one a launch of the application shows; later
            // iterations add what the earlier ones left in the process.
            const ResidentMemory memory = residentMemory();
            state.counters["firstStartMB"] = memory.total;
            state.counters["firstStartAnonMB"] = memory.anonymous;
            state.counters["firstStartFileMB"] = memory.fileBacked;
        }
        AppRoot::setInstance(nullptr);
    }
    NotificationCenter::setShared(nullptr);
}

// Start to first frame, signed in, with the calendar showing: the stored events, and a folder of
// `state.range(0)` calendar files (as servers write them) that the window must not wait for.
void BM_StartupWithFolder(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir folder;
    BenchCalendarFolder::write(folder.filePath(QStringLiteral("calendars/Local/bench")), count,
                               kCalendar.instantAt(kToday, QTime(10, 0)), kCalendar);
    QFile answer(folder.filePath(QStringLiteral("access")));
    if (!answer.open(QIODevice::WriteOnly) || answer.write("granted\n") != 8) {
        state.SkipWithError("cannot write the access answer");
        return;
    }
    answer.close();
    const QByteArray stored = *EventCodec::encode(eventsAroundToday(count));
    QuietNotificationCenter center;
    NotificationCenter::setShared(&center);
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        Preferences preferences(std::make_unique<MemoryBackend>(QHash<QString, QVariant>{
                {EventStore::key, stored}, {UserStore::loggedInKey, true}, {LocalCalendarSync::enabledKey, true}}));
        AppRoot root(preferences, folder.filePath(QStringLiteral("calendars")), folder.filePath(QStringLiteral("access")));
        AppRoot::setInstance(&root);
        root.readLocalCalendarsAhead(); // as the application does
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Dayloom/App/Main.qml")));
        auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        if (!window) {
            state.SkipWithError("the window did not load");
            break;
        }
        bool folderRead = false;
        QObject::connect(&root, &AppRoot::localCalendarsStarted, [&folderRead] { folderRead = true; });
        root.appearAfterFirstFrame(*window);
        if (!waitForFrame(*window) || !window->findChild<QObject *>(QStringLiteral("calendarView"))) {
            state.SkipWithError("the calendar showed no frame");
            break;
        }
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        QElapsedTimer reading;
        reading.start();
        while (!folderRead && reading.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        AppRoot::setInstance(nullptr);
    }
    NotificationCenter::setShared(nullptr);
}

}

BENCHMARK(BM_PlaceTimedEvents)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthScreenRedraw)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthScreenRedrawWithoutPanels)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeekViewRedraw)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeekHoursRedraw)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearViewRedraw)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuToggleFrame)->Arg(10000)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstFrame)->Arg(10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWithFolder)->Arg(10000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FixedClock clock(kCalendar.instantAt(kToday, QTime(10, 0)));
    Clock::setShared(&clock);
    registerDayloomQmlModules();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    return runBenchmarks(argc, argv);
}
