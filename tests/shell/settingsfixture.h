#pragma once

#include "googlesignin.h"
#include "notificationcenter.h"
#include "settingsstores.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The stores of the settings screen for its QML tests, with a Google client and a notification
// center whose answers the test chooses, installed as the shared ones while the fixture lives:
//   SettingsFixture { id: fixture }
//   SettingsView { userStore: fixture.userStore; eventStore: fixture.eventStore; … }
class SettingsFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserStore *userStore READ userStore CONSTANT)
    Q_PROPERTY(EventStore *eventStore READ eventStore CONSTANT)
    Q_PROPERTY(PhotoStripStore *photoStore READ photoStore CONSTANT)
    Q_PROPERTY(QObject *localCalendarSync READ localCalendarSync CONSTANT)
    Q_PROPERTY(QObject *calendarAccess READ calendarAccess CONSTANT)
    Q_PROPERTY(int authorizationRequests READ authorizationRequests)

public:
    explicit SettingsFixture(QObject *parent = nullptr) : QObject(parent)
    {
        GoogleSignInClient::setShared(&m_stores.google);
        NotificationCenter::setShared(&m_notifications);
        m_stores.userStore->continueWithoutGoogle(QString(), QStringLiteral("ada@example.org"));
    }
    ~SettingsFixture() override
    {
        GoogleSignInClient::setShared(nullptr);
        NotificationCenter::setShared(nullptr);
    }

    UserStore *userStore() const { return m_stores.userStore.get(); }
    EventStore *eventStore() const { return m_stores.eventStore.get(); }
    PhotoStripStore *photoStore() const { return m_stores.photoStore.get(); }
    QObject *localCalendarSync() const { return m_stores.bridge.get(); }
    QObject *calendarAccess() const { return m_stores.prompt.get(); }
    int authorizationRequests() const { return m_notifications.authorizationRequests; }

    Q_INVOKABLE void connectGoogle() { m_stores.google.setUser(FakeGoogleSignInClient::user(QStringLiteral("ada@gmail.com"))); }
    Q_INVOKABLE void setSyncState(bool syncing, const QString &error)
    {
        m_stores.eventStore->setSyncing(syncing);
        m_stores.eventStore->setLastSyncError(error.isEmpty() ? std::nullopt : std::optional<QString>(error));
    }
    Q_INVOKABLE void setNotificationsAnswer(bool granted) { m_notifications.grants = granted; }
    // A calendar folder that appears while the screen is open.
    Q_INVOKABLE void addCalendar(const QString &source, const QString &name, const QString &title)
    {
        m_stores.addCalendar(source, name, title.toUtf8());
    }
    // A file in the calendar folder source/name.
    void addCalendarFile(const QString &calendar, const QString &fileName, const QByteArray &data)
    {
        SettingsStores::writeFile(m_stores.root() + u'/' + calendar + u'/' + fileName, data);
    }
    Q_INVOKABLE QString newEventCalendarID() const { return m_stores.bridge->newEventCalendarText(); }
    // Whether the bridge shows the calendar of this title.
    Q_INVOKABLE bool isCalendarShown(const QString &title) const
    {
        for (const CalendarInfo &calendar : m_stores.bridge->calendars())
            if (calendar.title == title)
                return m_stores.bridge->isCalendarShown(calendar.id);
        return false;
    }

private:
    SettingsStores m_stores;
    RecordingNotificationCenter m_notifications;
};
