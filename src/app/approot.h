#pragma once

#include <QObject>
#include <QTimeZone>
#include <QtQml/qqml.h>

#include <memory>

#include "localcalendarsync.h"
#include "savestatus.h"
#include "calendaraccessprompt.h"
#include "caldavaccountstore.h"
#include "photostripstore.h"
#include "storetypes.h"
#include "userstore.h"
#include "windowrequests.h"

class GoogleCalendarAPI;
class TimeZoneWatcher;
class GoogleSync;
class SyncSchedule;
class Preferences;
class VdirCalendarDatabase;
class QQmlEngine;
class QQuickWindow;
class QJSEngine;

// Owns the long-lived stores for the life of the window, creates them once in a fixed order, and
// acts at the three moments of the window's life: its first appearance, the user becoming signed
// in, and the window becoming active again.
class AppRoot : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(UserStore *userStore READ userStore CONSTANT)
    Q_PROPERTY(EventStore *eventStore READ eventStore CONSTANT)
    Q_PROPERTY(PhotoStripStore *photoStore READ photoStore CONSTANT)
    Q_PROPERTY(LocalCalendarSync *localCalendarSync READ localCalendarSync CONSTANT)
    Q_PROPERTY(CalendarAccessPrompt *calendarAccess READ calendarAccess CONSTANT)
    Q_PROPERTY(WindowRequests *windowRequests READ windowRequests CONSTANT)
    Q_PROPERTY(SaveStatus *saveStatus READ saveStatus CONSTANT)
    Q_PROPERTY(CaldavAccountStore *caldavAccounts READ caldavAccounts CONSTANT)

public:
    explicit AppRoot(Preferences &preferences, QObject *parent = nullptr);
    // The calendars on this computer are read from `calendarRoot`; the user's answer to the
    // access question is kept in the file `accessAnswerPath`.
    AppRoot(Preferences &preferences, const QString &calendarRoot, const QString &accessAnswerPath,
            QObject *parent = nullptr);
    ~AppRoot() override;

    // QML reaches the one instance that the application created before loading the window.
    static AppRoot *create(QQmlEngine *, QJSEngine *);
    static void setInstance(AppRoot *root);

    UserStore *userStore() const { return m_userStore.get(); }
    EventStore *eventStore() const { return m_eventStore.get(); }
    PhotoStripStore *photoStore() const { return m_photoStore.get(); }
    LocalCalendarSync *localCalendarSync() const { return m_localCalendarSync.get(); }
    CalendarAccessPrompt *calendarAccess() const { return m_calendarAccess.get(); }
    // The Google Calendar requests (tests point them at a fake server).
    GoogleCalendarAPI &googleApi() const { return *m_googleApi; }
    WindowRequests *windowRequests() const { return m_windowRequests.get(); }
    SaveStatus *saveStatus() const { return m_saveStatus.get(); }
    // The online calendar accounts, kept as folders of the calendar tree.
    CaldavAccountStore *caldavAccounts() const { return m_caldavAccounts.get(); }
    // The calendars on this computer (tests hold its reads back).
    VdirCalendarDatabase &calendarDatabase() const { return *m_calendarDatabase; }

    // Image providers that serve the stores' pictures to the window's engine.
    void installImageProviders(QQmlEngine &engine);

    // Reads the calendars on this computer on one worker thread while the window is being built,
    // when they are to be read once it appears.
    void readLocalCalendarsAhead();
    void windowAppeared();
    // windowAppeared once the window's first frame is out, so that nothing it starts (reading
    // the calendars on this computer, restoring the Google sign-in) competes with that frame for
    // the processor; a window that shows no frame soon gets it all the same.
    void appearAfterFirstFrame(QQuickWindow &window);
    static constexpr int latestAppearanceMs = 2000;
    void signedInChanged(bool signedIn);
    // The application's state as the platform reports its changes. The state the window starts
    // in, settled shortly after its first appearance (startupSettled), is not a change; every
    // later change into the active state runs applicationBecameActive.
    void applicationStateChanged(Qt::ApplicationState state);
    void startupSettled();
    static constexpr int startupSettleMs = 1500;
    void applicationBecameActive();
    // Moves every part to the system's new time zone at once: the event store (whose day queries
    // the views redraw from, and whose calendar the Google synchronisation uses), the local
    // calendar database (which then announces a change, so the bridge imports again) and the
    // reminders.
    void timeZoneChanged(const QTimeZone &zone);

    // Erases the user's data from this computer (the confirmed "Delete Account & Data").
    Q_INVOKABLE void deleteAccountAndData();

signals:
    // The start-up's reading of the calendars on this computer has ended (at once when nobody is
    // signed in, since nothing is read then).
    void localCalendarsStarted();

private:
    QCoro::Task<> startLocalCalendars();
    static EventStore::ConflictHooks conflictHooks(CaldavAccountStore &accounts);
    void rescheduleReminders();

    Preferences &m_preferences;
    std::unique_ptr<UserStore> m_userStore; // the last to go: every screen observes it
    // The destructor stops the synchronisation and its requests before any store goes.
    std::unique_ptr<EventStore> m_eventStore;
    std::unique_ptr<SaveStatus> m_saveStatus;
    std::unique_ptr<GoogleCalendarAPI> m_googleApi;
    std::unique_ptr<GoogleSync> m_googleSync;
    std::unique_ptr<SyncSchedule> m_syncSchedule;
    std::unique_ptr<PhotoStripStore> m_photoStore;
    std::unique_ptr<VdirCalendarDatabase> m_calendarDatabase; // outlives the bridge that reads it
    std::unique_ptr<LocalCalendarSync> m_localCalendarSync;
    std::unique_ptr<CalendarAccessPrompt> m_calendarAccess; // installed in the database by the window
    std::unique_ptr<CaldavAccountStore> m_caldavAccounts;
    std::unique_ptr<WindowRequests> m_windowRequests;
    std::unique_ptr<TimeZoneWatcher> m_timeZoneWatcher;
    bool m_appeared = false;
    bool m_startupSettled = false;
    Qt::ApplicationState m_applicationState = Qt::ApplicationInactive;
};
