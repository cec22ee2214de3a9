// Renders every screen of Dayloom offscreen to PNG files, with fixture data, a pinned clock, the
// time zone America/New_York and the locale en_US (or the language given with --language), so that
// anyone can look at them without a display.
#include "application.h"
#include "approot.h"
#include "calendarshots.h"
#include "desktopshots.h"
#include "editorshots.h"
#include "settingsshots.h"
#include "startupshots.h"
#include "photoshots.h"
#include "eventstore.h"
#include "sqlitepreferencebackend.h"
#include "calendar.h"
#include "clock.h"
#include "desktopappearance.h"
#include "preferences.h"
#include "screenshotgoogleclient.h"
#include "shellshots.h"
#include "sidepanelshots.h"
#include "symboltable.h"
#include "translations.h"
#include "userstore.h"
#include "weekyearshots.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

struct Shot
{
    QString name;
    QString qmlUrl;
    QSize size;
    QVariantMap properties; // initial properties of the root window
    std::function<void(QQuickWindow *)> prepare = {}; // puts the loaded window into the state shown
    bool signedIn = true; // the root window shows the login screen when false
};

UserStore *s_userStore = nullptr;
ScreenshotGoogleClient *s_googleClient = nullptr;

// Presses "Sign in with Google" on the login screen: the client either fails, which opens the
// alert, or waits for the browser.
void signInWithGoogle(QQuickWindow *window, bool waitsForBrowser)
{
    s_googleClient->waitsForBrowser = waitsForBrowser;
    QObject *login = window->findChild<QObject *>(QStringLiteral("loginView"));
    auto *controller = login ? login->property("controller").value<QObject *>() : nullptr;
    if (controller)
        QMetaObject::invokeMethod(controller, "signInWithGoogle", Q_ARG(QWindow *, window));
}

// The locale of the shots: English (United States) unless a language was asked for.
QLocale s_locale(QLocale::English, QLocale::UnitedStates);

// Weekdays are numbered 1 (Sunday) to 7 (Saturday).
int firstWeekday()
{
    return int(s_locale.firstDayOfWeek()) % 7 + 1;
}

const Calendar &newYork()
{
    static const Calendar calendar(QTimeZone("America/New_York"), firstWeekday(), s_locale);
    return calendar;
}

QList<Shot> shots()
{
    const QString root = QStringLiteral("qrc:/Dayloom/App/Main.qml");
    const QString controls = QStringLiteral("qrc:/screenshots/ControlsGallery.qml");
    const QString openPopup = QStringLiteral("openPopup");
    return {
        {QStringLiteral("window-900x640"), root, {900, 640}, {}},
        {QStringLiteral("window-1400x900"), root, {1400, 900}, {}},
        {QStringLiteral("login-900x640"), root, {900, 640}, {}, {}, false},
        {QStringLiteral("login-1400x900"), root, {1400, 900}, {}, {}, false},
        {QStringLiteral("login-error-900x640"), root, {900, 640}, {}, [](QQuickWindow *w) { signInWithGoogle(w, false); }, false},
        {QStringLiteral("login-waiting-900x640"), root, {900, 640}, {}, [](QQuickWindow *w) { signInWithGoogle(w, true); }, false},
        {QStringLiteral("controls-gallery"), controls, {900, 640}, {{openPopup, QStringLiteral("date")}}},
        {QStringLiteral("controls-sheet"), controls, {900, 640}, {{openPopup, QStringLiteral("sheet")}}},
        {QStringLiteral("controls-dialog"), controls, {900, 640}, {{openPopup, QStringLiteral("dialog")}}},
        {QStringLiteral("startup-error"), QStringLiteral("qrc:/Dayloom/App/StartupErrorWindow.qml"), {560, 300}, {{QStringLiteral("message"), sampleStartupError()}}},
        {QStringLiteral("symbols"), QStringLiteral("qrc:/screenshots/SymbolsGallery.qml"), {900, 640},
         {{QStringLiteral("names"), SymbolTable::names()}}},
        {QStringLiteral("calendar-month-900x640"), root, {900, 640}, {}, [](QQuickWindow *w) { showFixtureMonth(w, newYork()); }},
        {QStringLiteral("calendar-month-1400x900"), root, {1400, 900}, {}, [](QQuickWindow *w) { showFixtureMonth(w, newYork()); }},
        {QStringLiteral("calendar-day-900x640"), root, {900, 640}, {}, [](QQuickWindow *w) { showFixtureDay(w, newYork()); }},
        {QStringLiteral("calendar-day-1400x900"), root, {1400, 900}, {}, [](QQuickWindow *w) { showFixtureDay(w, newYork()); }},
        {QStringLiteral("calendar-day-night-900x640"), root, {900, 640}, {}, [](QQuickWindow *w) { showFixtureNight(w, newYork()); }},
        {QStringLiteral("calendar-day-today-900x640"), root, {900, 640}, {}, [](QQuickWindow *w) { showFixtureToday(w, newYork()); }},
    };
}

// The screens that hold the most text, as they are rendered with the desktop's text at 200 %.
bool inLargeTextSet(const QString &name)
{
    static const QStringList names = {
            QStringLiteral("calendar-month-1400x900"), QStringLiteral("calendar-week-1400x900"),
            QStringLiteral("calendar-week-days-1400x900"), QStringLiteral("calendar-day-1400x900"),
            QStringLiteral("calendar-year-1400x900"), QStringLiteral("editor-new-event-1400x900"),
            QStringLiteral("editor-existing-event-1400x900"), QStringLiteral("side-panels-month"),
            QStringLiteral("side-panels-week"), QStringLiteral("side-panels-day"),
    };
    return names.contains(name);
}

const QString kLargeTextOption = QStringLiteral("--large-text");
const QString kLanguageOption = QStringLiteral("--language");
const QString kLargeTextSuffix = QStringLiteral("-text200");

struct Options
{
    bool largeText = false;
    QString language; // empty: English (United States)
    QString output;
};

// [--large-text] [--language LANGUAGE] OUTPUT_FOLDER, the options in any order.
std::optional<Options> parseOptions(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == kLargeTextOption)
            options.largeText = true;
        else if (arguments[i] == kLanguageOption && i + 1 < arguments.size())
            options.language = arguments[++i];
        else if (options.output.isEmpty() && !arguments[i].startsWith(QLatin1String("--")))
            options.output = arguments[i];
        else
            return std::nullopt;
    }
    if (options.output.isEmpty())
        return std::nullopt;
    return options;
}

// Dates and numbers in the language's usual country (de: Germany, ar: Egypt), its catalogue
// chosen as LANGUAGE would choose it, and its layout direction.
void useLanguage(QGuiApplication &app, const QString &language)
{
    if (language.isEmpty())
        return;
    s_locale = QLocale(language);
    Translations::install(app, language, {});
}

// Before the application exists: text resolved at twice the normal 96 DPI while the rest of the
// interface keeps its size, as a desktop set to 200 % text does (Qt's own scaling of everything
// by the font DPI is turned off so that only the text grows).
void requestLargeText()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "192");
}

// The large-text set comes from a second run of this program, as the text size is fixed when the
// application starts.
bool renderLargeTextSetInChildProcess(const QDir &output, const QString &language)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments{kLargeTextOption};
    if (!language.isEmpty())
        arguments << kLanguageOption << language;
    child.start(QCoreApplication::applicationFilePath(), arguments << output.absolutePath());
    return child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

bool render(const Shot &shot, const QDir &output)
{
    if (shot.signedIn != s_userStore->isLoggedIn()) {
        if (shot.signedIn)
            s_userStore->continueWithoutGoogle(QStringLiteral("Ada"), QStringLiteral("ada@example.com"));
        else
            s_userStore->signOut();
    }
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties(shot.properties);
    engine.load(QUrl(shot.qmlUrl));
    if (engine.rootObjects().isEmpty())
        return false;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return false;
    window->resize(shot.size);
    window->show();
    if (shot.prepare)
        shot.prepare(window);
    // Let bindings, layouts and the first frame settle before grabbing.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString file = output.filePath(shot.name + QStringLiteral(".png"));
    const bool saved = window->grabWindow().save(file);
    s_googleClient->cancelSignIn(); // a sign-in still waiting ends with its window
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(file));
    return saved;
}

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "America/New_York");
    qputenv("LANG", "en_US.UTF-8");
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const std::optional<Options> options = parseOptions(arguments);
    if (options && options->largeText)
        requestLargeText();
    // Views that follow the system's locale follow the language's too.
    if (options && !options->language.isEmpty())
        qputenv("LC_ALL", QLocale(options->language).name().toUtf8() + ".UTF-8");
    QGuiApplication app(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: dayloom-screenshots [--large-text] [--language LANGUAGE] OUTPUT_FOLDER\n");
        return 2;
    }
    const bool largeText = options->largeText;
    useLanguage(app, options->language);
    QLocale::setDefault(s_locale);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dataDir;
    qputenv("XDG_DATA_HOME", dataDir.path().toUtf8());

    // 10:00 on Wednesday 13 March 2024, New York.
    const Calendar calendar(QTimeZone("America/New_York"), firstWeekday(), s_locale);
    FixedClock clock(calendar.instantAt(QDate(2024, 3, 13), QTime(10, 0)));
    Clock::setShared(&clock);

    // The window's stores, on preferences of their own, holding the fixture events.
    Preferences preferences(std::make_unique<SqlitePreferenceBackend>(dataDir.filePath(QStringLiteral("preferences.sqlite"))));
    Preferences::setStandard(&preferences);
    ScreenshotGoogleClient googleClient;
    s_googleClient = &googleClient;
    GoogleSignInClient::setShared(&googleClient);
    AppRoot appRoot(preferences);
    AppRoot::setInstance(&appRoot);
    s_userStore = appRoot.userStore();
    appRoot.eventStore()->setCalendar(calendar);
    appRoot.eventStore()->setEvents(calendarFixtureEvents(calendar));

    registerDayloomQmlModules();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const QDir output(options->output);
    QDir().mkpath(output.absolutePath());
    bool allSaved = true;
    // Every shot in the light style, then again in the dark one with "-dark" after its name.
    DesktopAppearance appearance{QDBusConnection(QString())};
    DesktopAppearance::setShared(&appearance);
    if (largeText) {
        QList<Shot> all = shots();
        for (const EditorShot &shot : editorShots(calendar))
            all.append({shot.name + QStringLiteral("-1400x900"), QStringLiteral("qrc:/screenshots/EditorShot.qml"),
                        {1400, 900}, shot.properties, settleEditorShot});
        for (const WeekYearShot &shot : weekYearShots(calendar))
            all.append({shot.name, QStringLiteral("qrc:/Dayloom/App/Main.qml"), shot.size, {}, shot.prepare});
        for (const SidePanelShot &shot : sidePanelShots(calendar))
            all.append({shot.name, QStringLiteral("qrc:/Dayloom/App/Main.qml"), shot.size, {}, shot.prepare});
        for (Shot &shot : all) {
            if (!inLargeTextSet(shot.name))
                continue;
            shot.name += kLargeTextSuffix;
            allSaved = render(shot, output) && allSaved;
        }
        allSaved = renderSettingsShots(output, kLargeTextSuffix, {QSize(1400, 900)}) && allSaved;
        DesktopAppearance::setShared(nullptr);
        return allSaved ? 0 : 1;
    }
    for (const bool dark : {false, true}) {
        appearance.setPrefersDark(dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QString();
        QList<Shot> all = shots();
        for (const DesktopShot &shot : desktopShots(s_locale))
            all.append({shot.name, QStringLiteral("qrc:/Dayloom/App/Main.qml"), shot.size, {}, shot.prepare});
        const QString editor = QStringLiteral("qrc:/screenshots/EditorShot.qml");
        for (const EditorShot &shot : editorShots(calendar)) {
            all.append({shot.name, editor, {900, 640}, shot.properties, settleEditorShot});
            // The editor of an existing event, of a new one and of a conflict in the larger window too.
            if (shot.name == QStringLiteral("editor-existing-event") || shot.name == QStringLiteral("editor-new-event")
                || shot.name == QStringLiteral("editor-conflict"))
                all.append({shot.name + QStringLiteral("-1400x900"), editor, {1400, 900}, shot.properties, settleEditorShot});
        }
        for (const WeekYearShot &shot : weekYearShots(calendar))
            all.append({shot.name, QStringLiteral("qrc:/Dayloom/App/Main.qml"), shot.size, {}, shot.prepare});
        for (const ShellShot &shot : shellShots())
            all.append({shot.name, shot.qmlUrl, shot.size, {}, shot.prepare});
        for (const PhotoShot &shot : photoShots(*appRoot.photoStore()))
            all.append({shot.name, QStringLiteral("qrc:/Dayloom/App/Main.qml"), shot.size, {}, shot.prepare});
        for (Shot &shot : all) {
            shot.name += suffix;
            allSaved = render(shot, output) && allSaved;
        }
        allSaved = renderSettingsShots(output, suffix) && allSaved;
    }
    // Last, as the empty-week shot moves the clock on; it is put back before each style.
    for (const bool dark : {false, true}) {
        appearance.setPrefersDark(dark);
        Clock::setShared(&clock);
        const QString suffix = dark ? QStringLiteral("-dark") : QString();
        for (const SidePanelShot &shot : sidePanelShots(calendar))
            allSaved = render({shot.name + suffix, QStringLiteral("qrc:/Dayloom/App/Main.qml"), shot.size, {}, shot.prepare},
                              output)
                    && allSaved;
    }
    // The bar shown while the database refuses writes: another program holds its lock, and an
    // edit fails once its wait runs out.
    {
        const DatabaseWriteLock lock(dataDir.filePath(QStringLiteral("preferences.sqlite")));
        appRoot.eventStore()->update(appRoot.eventStore()->events().constFirst());
        for (const bool dark : {false, true}) {
            appearance.setPrefersDark(dark);
            const QString suffix = dark ? QStringLiteral("-dark") : QString();
            for (const QSize size : {QSize(900, 640), QSize(1400, 900)}) {
                const QString name = QStringLiteral("save-failure-%1x%2").arg(size.width()).arg(size.height()) + suffix;
                allSaved = render({name, QStringLiteral("qrc:/Dayloom/App/Main.qml"), size, {},
                                   [](QQuickWindow *w) { showFixtureMonth(w, newYork()); }},
                                  output)
                        && allSaved;
            }
        }
    }
    appRoot.saveStatus()->retryNow();
    // The question when another Google account signs in while changes of the previous one wait.
    EventStore &store = *appRoot.eventStore();
    store.setSyncedAccount(QStringLiteral("ada@example.com"));
    for (const bool dark : {false, true}) {
        appearance.setPrefersDark(dark);
        const QString name = QStringLiteral("account-switch-900x640") + (dark ? QStringLiteral("-dark") : QString());
        allSaved = render({name, QStringLiteral("qrc:/Dayloom/App/Main.qml"), QSize(900, 640), {},
                           [&store](QQuickWindow *w) {
                               showFixtureMonth(w, newYork());
                               store.askAboutAccountSwitch(QStringLiteral("grace@example.com"));
                           }},
                          output)
                && allSaved;
        store.clearAccountSwitch();
    }
    DesktopAppearance::setShared(nullptr);
    allSaved = renderLargeTextSetInChildProcess(output, options->language) && allSaved;
    return allSaved ? 0 : 1;
}
