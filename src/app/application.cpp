#include "application.h"

#include "approot.h"
#include "commandline.h"
#include "filecommands.h"
#include "desktopappearance.h"
#include "googleoauthclient.h"
#include "preferences.h"
#include "secretstore.h"
#include "singleinstance.h"
#include "startuptiming.h"
#include "translations.h"
#include "windowgeometry.h"
#include "windowrequests.h"
#include "sqlitepreferencebackend.h"

#include <QDir>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <optional>

#ifndef DAYLOOM_APP_ID
#define DAYLOOM_APP_ID "io.github.dayloom.Dayloom"
#endif
#ifndef DAYLOOM_VERSION
#define DAYLOOM_VERSION "0"
#endif

namespace {

// --help, --version and a bad argument are answered before any window or display is needed.
std::optional<int> answerWithoutWindow(const LaunchRequest &launch)
{
    switch (launch.action) {
    case LaunchRequest::Action::Run:
    case LaunchRequest::Action::Export:
    case LaunchRequest::Action::Import:
        return std::nullopt;
    case LaunchRequest::Action::ShowHelp:
    case LaunchRequest::Action::ShowVersion:
        std::fputs(qPrintable(launch.output), stdout);
        return 0;
    case LaunchRequest::Action::Fail:
        std::fprintf(stderr, "dayloom: %s\nTry 'dayloom --help'.\n", qPrintable(launch.output));
        return 2;
    }
    return 2;
}

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Qt Quick draws through OpenGL, which without a graphics card means Mesa's software rasteriser
// with its LLVM (some 65 MB resident). Qt Quick's own software renderer draws these views just as
// well with none of it, so it is chosen where no card can be had, unless the user chose a renderer.
void chooseRenderer()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    const bool softwareOnly = qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0
            || QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
    if (softwareOnly)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// Quits once the window has shown its first frame and the calendars on this computer are read,
// and the calendar, when it is shown, has shown its month's events; at the latest after a minute.
void quitAfterStartup(StartupTiming &timing, QQuickWindow &window)
{
    constexpr int kLatestQuitMs = 60000;
    const auto quitWhenComplete = [&timing, &window] {
        const bool monthDone = timing.hasMarked(StartupTiming::monthEvents)
                || !window.findChild<QObject *>(QStringLiteral("calendarView"));
        if (timing.hasMarked(StartupTiming::firstFrame) && timing.hasMarked(StartupTiming::localCalendars) && monthDone)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    };
    QObject::connect(&timing, &StartupTiming::marked, &timing, quitWhenComplete);
    QTimer::singleShot(kLatestQuitMs, qApp, [] {
        std::fputs("dayloom: the start-up did not complete within a minute.\n", stderr);
        QCoreApplication::exit(1);
    });
}

// Tells the user in a window why the application cannot start, and ends when it is closed.
int showStartupError(QGuiApplication &app, const QString &message)
{
    registerDayloomQmlModules();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("message"), message}});
    engine.load(QUrl(QStringLiteral("qrc:/Dayloom/App/StartupErrorWindow.qml")));
    if (!engine.rootObjects().isEmpty())
        app.exec();
    return 1;
}

}

int runDayloom(int argc, char *argv[])
{
    QGuiApplication::setApplicationName(QStringLiteral("Dayloom"));
    QGuiApplication::setOrganizationName(QStringLiteral("Dayloom"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Dayloom"));
    QGuiApplication::setApplicationVersion(QStringLiteral(DAYLOOM_VERSION));
    // The desktop entry's name: launchers, the window's application id and notifications use it.
    QGuiApplication::setDesktopFileName(QStringLiteral(DAYLOOM_APP_ID));
    const LaunchRequest launch = parseCommandLine(argumentsOf(argc, argv));
    if (const std::optional<int> exitCode = answerWithoutWindow(launch))
        return *exitCode;

    const QString dataDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (launch.action == LaunchRequest::Action::Export || launch.action == LaunchRequest::Action::Import) {
        QCoreApplication app(argc, argv);
        SingleInstance instance(SingleInstance::keyForDataDirectory(dataDirectory));
        return runFileCommand(launch, instance);
    }

    QApplication app(argc, argv); // widgets only for the file dialog where no portal answers
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Dayloom/App/data/io.github.dayloom.Dayloom.svg")));
    Translations::install(app); // before any window, so that the first frame is in the user's language

    SingleInstance instance(SingleInstance::keyForDataDirectory(dataDirectory));
    if (!instance.claim(launch.day, launch.file))
        return 0;

    // The desktop's light or dark style, read before the window's first frame.
    DesktopAppearance appearance;
    appearance.start();
    DesktopAppearance::setShared(&appearance);
    const auto uninstallAppearance = qScopeGuard([] { DesktopAppearance::setShared(nullptr); });

    // The user's data: a database that cannot be opened now is reported and left alone; the
    // application never runs without it.
    auto preferenceDatabase = std::make_unique<SqlitePreferenceBackend>(Preferences::defaultDatabasePath());
    if (!preferenceDatabase->isOpen())
        return showStartupError(app, preferenceDatabase->openError());
    Preferences preferences(std::move(preferenceDatabase));
    Preferences::setStandard(&preferences);

    // The Google sign-in of this process: tokens in the desktop keyring, endpoints and client ID
    // as configured at build time. Installed before the stores, which take the shared client.
    KeychainSecretStore googleSecrets(QStringLiteral("Dayloom"), QStringLiteral("google-sign-in"),
                                      QDir(dataDirectory).filePath(QStringLiteral("google-sign-in.secret")));
    GoogleOAuthClient googleClient(GoogleOAuthConfig::buildDefaults(), googleSecrets);
    GoogleSignInClient::setShared(&googleClient);
    const auto uninstallClient = qScopeGuard([] { GoogleSignInClient::setShared(nullptr); });

    StartupTiming timing(launch.startupTiming);
    AppRoot root(preferences);
    AppRoot::setInstance(&root);
    root.readLocalCalendarsAhead();
    timing.mark(StartupTiming::stores);

    registerDayloomQmlModules();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    chooseRenderer();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    root.installImageProviders(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Dayloom/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    timing.mark(StartupTiming::qml);

    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    timing.watchFrames(*window, [window] { return window->findChild<QObject *>(QStringLiteral("calendarView")); });
    QObject::connect(&root, &AppRoot::localCalendarsStarted, &timing, [&timing] { timing.mark(StartupTiming::localCalendars); });
    if (launch.quitAfterStartup)
        quitAfterStartup(timing, *window);
    WindowGeometry::restoreAndTrack(*window, Preferences::standard());
    // Asks for the keyboard focus: without a window manager nothing else gives it to the new
    // window, and its shortcuts (F9 for the menu) would not fire.
    window->requestActivate();
    WindowRequests &requests = *root.windowRequests();
    const auto bringToFront = [window] { WindowGeometry::bringToFront(*window); };
    QObject::connect(&instance, &SingleInstance::activationRequested, window, bringToFront);
    QObject::connect(&instance, &SingleInstance::dayRequested, &requests, &WindowRequests::requestDay);
    QObject::connect(&instance, &SingleInstance::fileRequested, &requests, &WindowRequests::requestFile);
    QObject::connect(&requests, &WindowRequests::raiseRequested, window, bringToFront);
    if (launch.day.isValid())
        requests.requestDay(launch.day);
    requests.requestFile(launch.file);
    root.appearAfterFirstFrame(*window);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &root, &AppRoot::applicationStateChanged);
    return app.exec();
}
