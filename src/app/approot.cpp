#include "approot.h"

#include "accountdeletion.h"
#include "localcalendarsync.h"
#include "eventstore.h"
#include "googlecalendarapi.h"
#include "googlesignin.h"
#include "googlesync.h"
#include "syncschedule.h"
#include "photoimageprovider.h"
#include "photostripstore.h"
#include "secretstore.h"
#include "vdircalendardatabase.h"
#include "notificationcenter.h"
#include "notificationscheduler.h"
#include "preferences.h"
#include "timezonewatcher.h"
#include "undohistory.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
AppRoot *s_instance = nullptr;

// Starts a task on the main thread that nobody awaits.
void startDetached(QCoro::Task<> &&task)
{
    [[maybe_unused]] auto running = std::move(task);
}
}

AppRoot::AppRoot(Preferences &preferences, QObject *parent)
    : AppRoot(preferences, VdirCalendarDatabase::defaultRootPath(), VdirCalendarDatabase::defaultAccessAnswerPath(),
              parent)
{
}

AppRoot::AppRoot(Preferences &preferences, const QString &calendarRoot, const QString &accessAnswerPath,
                 QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
    // Stores are created in dependency order: account, events, photos, local calendar bridge.
    m_userStore = std::make_unique<UserStore>(m_preferences, GoogleSignInClient::shared());
    connect(m_userStore.get(), &UserStore::isLoggedInChanged, this,
            [this] { signedInChanged(m_userStore->isLoggedIn()); });
    m_googleApi = std::make_unique<GoogleCalendarAPI>();
    m_googleSync = std::make_unique<GoogleSync>(*m_googleApi, GoogleSignInClient::shared());
    m_eventStore = std::make_unique<EventStore>(m_preferences);
    m_eventStore->setSynchroniser(m_googleSync.get());
    new UndoHistory(*m_eventStore); // owned by the store; the views find it there
    m_saveStatus = std::make_unique<SaveStatus>(*m_eventStore, m_preferences);
    m_syncSchedule = std::make_unique<SyncSchedule>(*m_eventStore);
    m_eventStore->setRemindersRescheduler(
            [](const EventList &events) { NotificationScheduler::shared().reschedule(events); });
    m_eventStore->setReminderUpdater(
            [store = m_eventStore.get()](const std::optional<CalendarEvent> &before,
                                         const std::optional<CalendarEvent> &after) {
                NotificationScheduler::shared().updateEvent(before, after, store->events());
            });
    // Reminders that came due while the application was closed are shown once, checked against
    // the loaded list, before the first rebuild replaces the pending ones.
    startDetached(NotificationScheduler::shared().deliverLateReminders(m_eventStore->events()));
    rescheduleReminders(); // the loaded list was saved before the rescheduler was installed

    m_photoStore = std::make_unique<PhotoStripStore>(m_preferences);
    m_calendarDatabase =
            std::make_unique<VdirCalendarDatabase>(calendarRoot, accessAnswerPath, QTimeZone::systemTimeZone());
    m_localCalendarSync = std::make_unique<LocalCalendarSync>(m_preferences, *m_calendarDatabase);
    m_calendarAccess = std::make_unique<CalendarAccessPrompt>(*m_calendarDatabase, *m_localCalendarSync, calendarRoot,
                                                              QDir::homePath());
    m_caldavAccounts = std::make_unique<CaldavAccountStore>(
            calendarRoot, QDir(QFileInfo(accessAnswerPath).absolutePath()).filePath(QStringLiteral("caldav-accounts.json")),
            [dataDirectory = QFileInfo(accessAnswerPath).absolutePath()](const QString &accountId) {
                return std::make_unique<KeychainSecretStore>(
                        QStringLiteral("Dayloom"), QStringLiteral("caldav-") + accountId,
                        QDir(dataDirectory).filePath(QStringLiteral("caldav-") + accountId + QStringLiteral(".secret")));
            });
    m_caldavAccounts->setCalendarShown([bridge = m_localCalendarSync.get()](const QString &calendarId, bool shown) {
        bridge->setCalendar(calendarId, shown);
    });
    connect(m_calendarDatabase.get(), &CalendarDatabase::changed, m_caldavAccounts.get(),
            &CaldavAccountStore::noteLocalChange);
    m_eventStore->setConflictHooks(conflictHooks(*m_caldavAccounts));
    m_windowRequests = std::make_unique<WindowRequests>();

    m_timeZoneWatcher = std::make_unique<TimeZoneWatcher>();
    connect(m_timeZoneWatcher.get(), &TimeZoneWatcher::timeZoneChanged, this, &AppRoot::timeZoneChanged);
}

// The editor's offer for an event of an online calendar kept in two versions: found and settled
// by the item's identifier, the part of the event's occurrence key before "|".
EventStore::ConflictHooks AppRoot::conflictHooks(CaldavAccountStore &accounts)
{
    const QPointer<CaldavAccountStore> store(&accounts);
    const auto itemOf = [](const CalendarEvent &event) {
        return event.localEventId ? event.localEventId->section(u'|', 0, 0) : QString();
    };
    EventStore::ConflictHooks hooks;
    hooks.offer = [store, itemOf](const CalendarEvent &event) -> std::optional<QString> {
        return store && event.localEventId ? store->conflictOffer(itemOf(event)) : std::nullopt;
    };
    hooks.settle = [store, itemOf](const CalendarEvent &event, EventStore::ConflictAnswer answer) {
        if (store && event.localEventId)
            store->settleConflict(itemOf(event), answer == EventStore::ConflictAnswer::KeepServerVersion);
    };
    return hooks;
}

AppRoot::~AppRoot()
{
    // The bridge goes first: its hooks in the event store then find it gone.
    m_calendarDatabase->setAccessPrompt({}); // no question outlives the window
    m_calendarAccess.reset();
    m_caldavAccounts.reset();
    m_localCalendarSync.reset();
    // Then the synchronisation: its requests are aborted and the store keeps what the last
    // completed step wrote; only then the stores.
    m_eventStore->stopSync();
    m_eventStore->setSynchroniser(nullptr);
    m_syncSchedule.reset();
    m_googleSync.reset();
    m_googleApi.reset();
    m_saveStatus.reset();
    m_eventStore.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

AppRoot *AppRoot::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT(s_instance);
    QQmlEngine::setObjectOwnership(s_instance, QQmlEngine::CppOwnership);
    return s_instance;
}

void AppRoot::setInstance(AppRoot *root)
{
    s_instance = root;
}

void AppRoot::installImageProviders(QQmlEngine &engine)
{
    PhotoImageProvider::install(engine, *m_photoStore);
}

void AppRoot::readLocalCalendarsAhead()
{
    if (m_appeared || !m_userStore->isLoggedIn())
        return;
    // One thread: the other core builds the window.
    m_calendarDatabase->setReaderThreads(1);
    m_localCalendarSync->readAhead();
}

void AppRoot::windowAppeared()
{
    if (m_appeared)
        return;
    m_appeared = true;
    m_calendarDatabase->setReaderThreads(QThread::idealThreadCount());
    // Whether the window starts in front or not settles within the start-up; from then on,
    // every change into the active state is a return to the window.
    m_applicationState = QGuiApplication::applicationState();
    QTimer::singleShot(startupSettleMs, this, &AppRoot::startupSettled);
    // Reminders due while the window is in front are shown by the scheduler as banners too.
    NotificationCenter::shared().setDelegate(&NotificationScheduler::shared());
    NotificationCenter::shared().setInFrontCheck(
            [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
    // A click on a reminder shows its event, or its day when the event is gone.
    connect(&NotificationCenter::shared(), &NotificationCenter::activated, this,
            [this](const NotificationRequest &request) {
                m_windowRequests->showReminder(request, *m_eventStore, m_eventStore->calendar());
            });
    m_localCalendarSync->attach(*m_eventStore);
    // From now on the window can ask for access to the calendars on this computer.
    m_calendarAccess->install();
    m_caldavAccounts->syncNow();
    if (m_userStore->isLoggedIn())
        startDetached(startLocalCalendars());
    else
        emit localCalendarsStarted();
    // Restoring the previous Google sign-in is followed by a synchronisation whatever its outcome;
    // the synchronisation returns at once when nobody is signed in.
    const QPointer<AppRoot> self(this);
    m_userStore->restorePreviousSignIn([self] {
        if (self)
            startDetached(self->m_eventStore->sync());
    });
}

QCoro::Task<> AppRoot::startLocalCalendars()
{
    const QPointer<AppRoot> self(this);
    co_await m_localCalendarSync->start();
    if (self)
        emit localCalendarsStarted();
}

void AppRoot::appearAfterFirstFrame(QQuickWindow &window)
{
    connect(&window, &QQuickWindow::frameSwapped, this, &AppRoot::windowAppeared,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(latestAppearanceMs, this, &AppRoot::windowAppeared);
}

void AppRoot::signedInChanged(bool signedIn)
{
    if (!signedIn)
        return;
    startDetached(m_eventStore->sync());
    startDetached(m_localCalendarSync->start());
}

void AppRoot::startupSettled()
{
    m_startupSettled = true;
    // Loading the events and building the first views freed many small blocks that the allocator
    // would otherwise keep for itself; they go back to the system once the start is over.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void AppRoot::applicationStateChanged(Qt::ApplicationState state)
{
    const bool returned = m_startupSettled && state == Qt::ApplicationActive
            && m_applicationState != Qt::ApplicationActive;
    m_applicationState = state;
    if (returned)
        applicationBecameActive();
}

void AppRoot::applicationBecameActive()
{
    m_timeZoneWatcher->check(); // travelled while away? Everything below then works in the new zone
    startDetached(m_localCalendarSync->refresh());
    startDetached(m_eventStore->sync());
    rescheduleReminders();
}

void AppRoot::timeZoneChanged(const QTimeZone &zone)
{
    const Calendar current = Calendar::current();
    m_eventStore->setCalendar(Calendar(zone, current.firstWeekday(), current.locale()));
    m_calendarDatabase->setTimeZone(zone);
    rescheduleReminders();
}

void AppRoot::deleteAccountAndData()
{
    AccountDeletion::deleteAccountAndData(*m_eventStore, *m_photoStore, *m_localCalendarSync, *m_userStore);
    // The answer to the calendar access question belongs to the deleted account too.
    m_calendarDatabase->resetAuthorization();
    m_preferences.eraseLeftovers();
    NotificationCenter::shared().removeSetAsideCopies();
    // The pending reminders name the deleted events: they go now, not after the usual pause, in
    // case the application quits at once.
    NotificationScheduler::shared().rebuild({});
}

void AppRoot::rescheduleReminders()
{
    NotificationScheduler::shared().reschedule(m_eventStore->events());
}
