/*
 * Renders the settings screen in ten states at each requested size. For each state and size,
 * render builds a fresh SettingsFixture and a CaldavAccountStore in a temporary folder, signs the
 * user in without Google, and loads SettingsShot.qml with these as initial properties. It then
 * lets the page settle, runs the state's prepare, drives the online-account form where the state
 * asks for it, scrolls to the state's section and grabs the window to a PNG. Each shot builds its
 * own fixture, store and engine, so no state from one shot carries into the next.
 */
#include "settingsshots.h"

#include "settingsfixture.h"

#include "caldavaccountstore.h"
#include "caldavfolderstate.h"
#include "fakeservicelookup.h"
#include "memorysecretstore.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// One state of the settings screen: prepare runs on the fixture after the window is shown, and the
// two flags add the online-account steps in render.
struct SettingsShot
{
    QString name;
    QString section; // the objectName of the section scrolled to, or "" for the top
    std::function<void(SettingsFixture &)> prepare;
    bool online = false; // two online calendar accounts, one with a conflict and one failing
    bool asksServiceHost = false; // signing in at a domain whose DNS names another host
};

void writeText(const QString &path, const QByteArray &text)
{
    // Creates the parent folders first; if the file cannot be opened, nothing is written and no
    // error is reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// Two accounts: a Nextcloud whose "Work" calendar holds a conflict, and a Radicale on this
// computer that is not running, so that its pass fails.
void writeOnlineAccounts(const QString &dir)
{
    // Account a1 has three calendars, with the shared holidays one read-only and disabled; a2 has
    // a single calendar at 127.0.0.1.
    writeText(dir + QStringLiteral("/caldav-accounts.json"), R"json([
  {"id": "a1", "server": "https://cloud.example.org/", "userName": "ada", "folder": "ada@cloud.example.org",
   "home": "https://cloud.example.org/remote.php/dav/calendars/ada/",
   "calendars": [
     {"url": "https://cloud.example.org/remote.php/dav/calendars/ada/personal/", "name": "Personal", "colour": "#0082C9", "enabled": true, "folder": "personal"},
     {"url": "https://cloud.example.org/remote.php/dav/calendars/ada/work/", "name": "Work", "colour": "#E9A23B", "enabled": true, "folder": "work"},
     {"url": "https://cloud.example.org/remote.php/dav/calendars/ada/holidays/", "name": "Holidays (shared)", "colour": "#46BA61", "readOnly": true, "enabled": false, "folder": "holidays"}]},
  {"id": "a2", "server": "http://127.0.0.1:9/", "userName": "ada", "folder": "ada@127.0.0.1",
   "calendars": [{"url": "http://127.0.0.1:9/ada/home/", "name": "Home", "colour": "#AA66CC", "enabled": true, "folder": "home"}]}
])json");
    writeText(dir + QStringLiteral("/calendars/ada@cloud.example.org/work/") + CaldavFolderState::kStateFileName,
              R"({"items": {}, "conflicts": {"budget.ics": {"kind": "changed-on-both", "href": "/w/budget.ics", "summary": "Budget review"}}})");
}

// Runs the event loop for `milliseconds`, so that layouts settle and fading controls appear.
void settle(int milliseconds = 400)
{
    // A nested loop that always runs the full time and quits only when the single-shot timer
    // fires.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Asks for access to the calendars and, unless `answer` is empty, answers.
void askForCalendars(SettingsFixture &fixture, std::optional<bool> answer)
{
    auto *bridge = qobject_cast<LocalCalendarSync *>(fixture.localCalendarSync());
    auto *prompt = qobject_cast<CalendarAccessPrompt *>(fixture.calendarAccess());
    bridge->turnOnLater();
    // Gives the prompt 100 ms to appear; with no answer it stays open, which is the asking state.
    settle(100);
    if (answer) {
        prompt->answer(*answer);
        settle();
    }
}

QList<SettingsShot> settingsShots()
{
    const QString google = QStringLiteral("googleSection");
    const QString local = QStringLiteral("localSection");
    // Ten states; a shot whose section is empty stays at the top of the page.
    return {
        {QStringLiteral("settings-google-signed-out"), {}, [](SettingsFixture &) {}},
        {QStringLiteral("settings-google-idle"), {}, [](SettingsFixture &f) { f.connectGoogle(); }},
        {QStringLiteral("settings-google-syncing"), google, [](SettingsFixture &f) {
             f.connectGoogle();
             f.setSyncState(true, {});
         }},
        {QStringLiteral("settings-google-error"), google, [](SettingsFixture &f) {
             f.connectGoogle();
             f.setSyncState(false, QStringLiteral("Google Calendar is not answering (HTTP 503). Try again later."));
         }},
        {QStringLiteral("settings-local-off"), local, [](SettingsFixture &) {}},
        {QStringLiteral("settings-local-asking"), local, [](SettingsFixture &f) { askForCalendars(f, std::nullopt); }},
        {QStringLiteral("settings-local-denied"), local, [](SettingsFixture &f) { askForCalendars(f, false); }},
        {QStringLiteral("settings-local-on"), local, [](SettingsFixture &f) {
             // The calendar file is added before access is granted, and its folder then becomes
             // the calendar for new events.
             f.addCalendarFile(QStringLiteral("Work/team"), QStringLiteral("offsite.ics"), "not a calendar");
             askForCalendars(f, true);
             auto *bridge = qobject_cast<LocalCalendarSync *>(f.localCalendarSync());
             bridge->setNewEventCalendar(QStringLiteral("Work/team"));
             settle();
         }},
        {QStringLiteral("settings-online"), QStringLiteral("onlineSection"), [](SettingsFixture &) {}, true},
        {QStringLiteral("settings-online-service-host"), QStringLiteral("onlineSection"), [](SettingsFixture &) {}, false,
         true},
    };
}

bool render(const SettingsShot &shot, QSize size, const QDir &output, const QString &suffix)
{
    SettingsFixture fixture;
    // Created for every shot so the account store always has a folder; without online it holds no
    // accounts file.
    QTemporaryDir onlineDir;
    if (shot.online)
        writeOnlineAccounts(onlineDir.path());
    CaldavAccountStore accounts(onlineDir.filePath(QStringLiteral("calendars")),
                                onlineDir.filePath(QStringLiteral("caldav-accounts.json")), [](const QString &) {
                                    // Each account the store asks for gets a new in-memory secret
                                    // store already holding a password.
                                    auto secrets = std::make_unique<MemorySecretStore>();
                                    secrets->setSecret(QByteArray("password"));
                                    return secrets;
                                });
    // Signed in without Google so the screen shows a user; the Google states are then set by
    // prepare.
    fixture.userStore()->continueWithoutGoogle(QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("stores"), QVariant::fromValue<QObject *>(&fixture)},
                                 {QStringLiteral("section"), shot.section},
                                 {QStringLiteral("caldavAccounts"), QVariant::fromValue<QObject *>(&accounts)}});
    engine.load(QUrl(QStringLiteral("qrc:/screenshots/SettingsShot.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr
                                                   : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return false;
    window->resize(size);
    // The pointer rests outside the window, so that no control shows its hover tooltip.
    QCursor::setPos(window->position() + QPoint(size.width() + 50, size.height() + 50));
    window->show();
    // Lets the page lay out before prepare changes its state; prepare's helpers add settles of
    // their own.
    settle();
    shot.prepare(fixture);
    if (shot.online) {
        accounts.syncNow(); // neither server answers here: both statuses show their error
        QMetaObject::invokeMethod(window, "openOnlineForm");
        // The longer wait gives both failing syncs time to report and the form time to open.
        settle(1500);
    }
    if (shot.asksServiceHost) {
        auto lookup = std::make_unique<FakeServiceLookup>();
        // The fake lookup answers only this query, pointing to caldav.hosting-provider.net on port
        // 443.
        lookup->answers.insert(QStringLiteral("_caldavs._tcp.example.org"),
                               ServiceAnswer{{ServiceRecord{QStringLiteral("caldav.hosting-provider.net"), 443, 0, 0}}, {}});
        accounts.setServiceLookup(std::move(lookup));
        QMetaObject::invokeMethod(window, "openOnlineForm");
        settle();
        // The form is filled in for the picture, while the sign-in itself is started on the store
        // directly with the same domain and user.
        QMetaObject::invokeMethod(window, "typeInOnlineForm", Q_ARG(QVariant, QStringLiteral("example.org")),
                                  Q_ARG(QVariant, QStringLiteral("ada")));
        accounts.signIn(QStringLiteral("example.org"), QStringLiteral("ada"), QStringLiteral("password"));
        settle();
    }
    settle();
    // Scrolls only after every state change, so the section is in view at its final size.
    QMetaObject::invokeMethod(window, "scrollToSection");
    settle();
    // For example, settings-local-on at 1400x900 with suffix -dark is written as
    // settings-local-on-1400x900-dark.png.
    const QString file = output.filePath(shot.name + u'-' + QString::number(size.width()) + u'x'
                                         + QString::number(size.height()) + suffix + QStringLiteral(".png"));
    const bool saved = window->grabWindow().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(file));
    return saved;
}

} // namespace

bool renderSettingsShots(const QDir &output, const QString &suffix, const QList<QSize> &sizes)
{
    bool allSaved = true;
    for (const SettingsShot &shot : settingsShots())
        for (const QSize size : sizes)
            allSaved = render(shot, size, output, suffix) && allSaved;
    return allSaved;
}
