#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

#include "localcalendarsync.h"
#include "calendaraccessprompt.h"
#include "calendarevent.h"
#include "localcalendarlistmodel.h"
#include "eventstore.h"
#include "userstore.h"

class GoogleSignInClient;
class NotificationCenter;

// The rules of the settings screen: what each section shows for the state of the stores, and
// the operations its controls call. It owns no data: everything is read from the stores and the
// preference keys, and every change they announce is announced again.
//   SettingsModel { userStore: …; eventStore: …; localCalendarSync: …; calendarAccess: … }
class SettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserStore *userStore READ userStore WRITE setUserStore NOTIFY storesChanged)
    Q_PROPERTY(EventStore *eventStore READ eventStore WRITE setEventStore NOTIFY storesChanged)
    Q_PROPERTY(LocalCalendarSync *localCalendarSync READ localCalendarSync WRITE setLocalCalendarSync NOTIFY storesChanged)
    Q_PROPERTY(CalendarAccessPrompt *calendarAccess READ calendarAccess WRITE setCalendarAccess NOTIFY storesChanged)

    // Account
    Q_PROPERTY(QString accountName READ accountName NOTIFY accountChanged)
    Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY accountChanged)

    // Google Calendar
    Q_PROPERTY(bool googleConnected READ googleConnected NOTIFY googleChanged)
    Q_PROPERTY(bool canSyncNow READ canSyncNow NOTIFY googleChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY googleChanged)
    Q_PROPERTY(QString syncError READ syncError NOTIFY googleChanged)

    // Calendars on this computer
    Q_PROPERTY(LocalState localState READ localState NOTIFY localChanged)
    Q_PROPERTY(QString localStatusText READ localStatusText NOTIFY localChanged)
    Q_PROPERTY(bool canOpenCalendarFolder READ canOpenCalendarFolder NOTIFY localChanged)
    Q_PROPERTY(QString localError READ localError NOTIFY localChanged)
    // The calendars in the bridge's order while the section is on, none otherwise.
    Q_PROPERTY(QAbstractItemModel *localCalendars READ localCalendars CONSTANT)
    // "Save new events to": labels, and the index of the current choice.
    Q_PROPERTY(QStringList newEventChoices READ newEventChoices NOTIFY localChanged)
    Q_PROPERTY(int newEventIndex READ newEventIndex NOTIFY localChanged)

    // Reminders
    Q_PROPERTY(QStringList reminderChoices READ reminderChoices CONSTANT)
    Q_PROPERTY(int reminderIndex READ reminderIndex NOTIFY preferencesChanged)
    Q_PROPERTY(bool notificationsUnavailable READ notificationsUnavailable NOTIFY notificationsChanged)

    // Display switches
    Q_PROPERTY(bool showHolidays READ showHolidays WRITE setShowHolidays NOTIFY preferencesChanged)
    Q_PROPERTY(bool showSidePanels READ showSidePanels WRITE setShowSidePanels NOTIFY preferencesChanged)

public:
    enum LocalState { LocalOff, LocalDenied, LocalOn };
    Q_ENUM(LocalState)

    static inline const QString showHolidaysKey = QStringLiteral("dayloom.showHolidays");
    static inline const QString showSidePanelsKey = QStringLiteral("dayloom.showSidePanels");
    static inline const QString defaultReminderKey = QStringLiteral("dayloom.defaultReminder");

    using Rescheduler = std::function<void(const EventList &)>;

    explicit SettingsModel(QObject *parent = nullptr);
    ~SettingsModel() override;

    UserStore *userStore() const { return m_userStore; }
    void setUserStore(UserStore *store);
    EventStore *eventStore() const { return m_eventStore; }
    void setEventStore(EventStore *store);
    LocalCalendarSync *localCalendarSync() const { return m_localCalendarSync; }
    void setLocalCalendarSync(LocalCalendarSync *bridge);
    CalendarAccessPrompt *calendarAccess() const { return m_access; }
    void setCalendarAccess(CalendarAccessPrompt *prompt);

    // Platform objects, the shared ones unless a test gives its own.
    void setGoogleClient(GoogleSignInClient *client);
    void setNotificationCenter(NotificationCenter *center) { m_center = center; }
    void setRescheduler(Rescheduler rescheduler) { m_reschedule = std::move(rescheduler); }

    QString accountName() const;
    QString accountEmail() const;

    bool googleConnected() const;
    bool canSyncNow() const { return googleConnected() && !isSyncing(); }
    bool isSyncing() const { return m_eventStore && m_eventStore->isSyncing(); }
    QString syncError() const { return m_eventStore ? m_eventStore->lastSyncErrorText() : QString(); }

    LocalState localState() const;
    QString localStatusText() const;
    bool canOpenCalendarFolder() const { return m_access && m_access->folderExists(); }
    QString localError() const { return m_localCalendarSync ? m_localCalendarSync->lastErrorText() : QString(); }
    LocalCalendarListModel *localCalendars() { return &m_localCalendars; }
    QStringList newEventChoices() const;
    int newEventIndex() const;

    QStringList reminderChoices() const;
    int reminderIndex() const;
    bool notificationsUnavailable() const { return m_notificationsUnavailable; }

    bool showHolidays() const;
    void setShowHolidays(bool show);
    bool showSidePanels() const;
    void setShowSidePanels(bool show);

    // "Sync Now": a synchronisation nobody waits for.
    Q_INVOKABLE void syncNow();
    // "Show Calendars on This Computer": asks for access when nobody answered, then shows them.
    Q_INVOKABLE void showLocalCalendars();
    // "Allow Access…" after a refusal.
    Q_INVOKABLE void allowLocalAccess();
    Q_INVOKABLE void openCalendarFolder();
    // "Stop Showing These Calendars".
    Q_INVOKABLE void stopShowingLocalCalendars();
    Q_INVOKABLE void setCalendarShown(const QString &calendarId, bool shown);
    Q_INVOKABLE void chooseNewEventCalendar(int index);
    // Stores the reminder at `index` of reminderChoices, asks for notification permission when
    // it is not "None", then reschedules every reminder.
    Q_INVOKABLE void chooseReminder(int index);
    QCoro::Task<> setDefaultReminder(int minutes);
    // Looks whether notifications can appear: after a refusal (on this desktop: no notification
    // service answered on the session bus) it asks again, which shows the user nothing.
    Q_INVOKABLE void checkNotifications();
    Q_INVOKABLE void signOut();

    // The writable calendars offered under "Save new events to", after Dayloom's own events
    // ("Google Calendar" while signed in to Google, else "My Events").
    QList<CalendarInfo> newEventCalendars() const;

signals:
    void storesChanged();
    void accountChanged();
    void googleChanged();
    void localChanged();
    void preferencesChanged();
    void notificationsChanged();

private:
    Preferences *preferences() const;
    GoogleSignInClient &googleClient() const;
    NotificationCenter &notificationCenter() const;
    void setNotificationsUnavailable(bool unavailable);
    QCoro::Task<> probeNotifications();
    void updateLocalCalendars();

    LocalCalendarListModel m_localCalendars;
    QPointer<UserStore> m_userStore;
    QPointer<EventStore> m_eventStore;
    QPointer<LocalCalendarSync> m_localCalendarSync;
    QPointer<CalendarAccessPrompt> m_access;
    QPointer<GoogleSignInClient> m_google;
    QMetaObject::Connection m_googleConnection;
    QMetaObject::Connection m_preferencesConnection;
    NotificationCenter *m_center = nullptr;
    Rescheduler m_reschedule;
    bool m_notificationsUnavailable = false;
};
