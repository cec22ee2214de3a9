#pragma once

#include "localcalendarsync.h"
#include "calendaraccessprompt.h"
#include "eventstore.h"
#include "fakegooglesignin.h"
#include "memorypreferencebackend.h"
#include "notificationcenter.h"
#include "photostripstore.h"
#include "preferences.h"
#include "userstore.h"
#include "vdircalendardatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A notification center that records the permission requests and answers with `grants`.
class RecordingNotificationCenter final : public NotificationCenter
{
public:
    QStringList *log = nullptr; // "permission" for each request, when set
    int authorizationRequests = 0;
    bool grants = true;

    QCoro::Task<QList<NotificationRequest>> pendingRequests() override { co_return QList<NotificationRequest>(); }
    void removePendingRequests(const QStringList &) override {}
    QCoro::Task<bool> add(NotificationRequest) override { co_return true; }
    QCoro::Task<NotificationAuthorization> authorizationStatus() override
    {
        co_return grants ? NotificationAuthorization::Authorized : NotificationAuthorization::Denied;
    }
    QCoro::Task<bool> requestAuthorization() override
    {
        ++authorizationRequests;
        if (log)
            log->append(QStringLiteral("permission"));
        co_return grants;
    }
};

// The stores the settings screen works on, in memory and in a temporary folder tree:
//   <root>/Local/home        "Home", writable, local (shown before any choice)
//   <root>/Work/team         "Team", writable
//   <root>/Work/holidays     "Holidays", read-only
// Nobody has answered the access question yet; the prompt is installed.
struct SettingsStores
{
    QTemporaryDir folder;
    Preferences preferences{std::make_unique<MemoryPreferenceBackend>()};
    FakeGoogleSignInClient google;
    std::unique_ptr<UserStore> userStore;
    std::unique_ptr<EventStore> eventStore;
    std::unique_ptr<PhotoStripStore> photoStore;
    std::unique_ptr<VdirCalendarDatabase> database;
    std::unique_ptr<LocalCalendarSync> bridge;
    std::unique_ptr<CalendarAccessPrompt> prompt;

    // Where the calendars are in a home folder; `folder` stands for the home folder.
    QString root() const { return folder.filePath(QStringLiteral(".local/share/calendars")); }

    void addCalendar(const QString &source, const QString &name, const QByteArray &title, bool readOnly = false) const
    {
        const QString path = root() + u'/' + source + u'/' + name;
        QDir().mkpath(path);
        writeFile(path + QStringLiteral("/displayname"), title);
        if (readOnly)
            writeFile(path + QStringLiteral("/dayloom-read-only"), "");
    }

    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    explicit SettingsStores(bool withCalendars = true)
    {
        if (withCalendars) {
            addCalendar(QStringLiteral("Local"), QStringLiteral("home"), "Home");
            addCalendar(QStringLiteral("Work"), QStringLiteral("team"), "Team");
            addCalendar(QStringLiteral("Work"), QStringLiteral("holidays"), "Holidays", true);
        }
        userStore = std::make_unique<UserStore>(preferences, google, nullptr, folder.filePath(QStringLiteral("Recovered")));
        eventStore = std::make_unique<EventStore>(preferences, nullptr, folder.filePath(QStringLiteral("Recovered")));
        photoStore = std::make_unique<PhotoStripStore>(preferences, folder.filePath(QStringLiteral("PhotoStrip")));
        database = std::make_unique<VdirCalendarDatabase>(root(), folder.filePath(QStringLiteral("calendar-access")));
        bridge = std::make_unique<LocalCalendarSync>(preferences, *database);
        bridge->attach(*eventStore);
        prompt = std::make_unique<CalendarAccessPrompt>(*database, *bridge, root(), folder.path());
        prompt->install();
    }
};
