#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

LaunchRequest parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Dayloom, a personal calendar."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption startupTiming(
            QStringLiteral("startup-timing"),
            QStringLiteral("Write each stage of the start-up as \"startup <stage> <milliseconds since the process "
                           "started>\" on standard error: qml, stores, first-frame, month-events (the calendar "
                           "showing its month's events; not while the login screen shows) and local-calendars."));
    const QCommandLineOption quitAfterStartup(QStringLiteral("quit-after-startup"),
                                              QStringLiteral("Quit as soon as the start-up is complete."));
    parser.addOption(startupTiming);
    parser.addOption(quitAfterStartup);
    parser.addPositionalArgument(QStringLiteral("date"), QStringLiteral("A day to open in Day mode, as YYYY-MM-DD."),
                                 QStringLiteral("[date]"));

    LaunchRequest request;
    if (!parser.parse(arguments)) {
        request.action = LaunchRequest::Action::Fail;
        request.output = parser.errorText();
        return request;
    }
    if (parser.isSet(help)) {
        request.action = LaunchRequest::Action::ShowHelp;
        request.output = parser.helpText();
        return request;
    }
    if (parser.isSet(version)) {
        request.action = LaunchRequest::Action::ShowVersion;
        request.output = QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
        return request;
    }
    request.startupTiming = parser.isSet(startupTiming);
    request.quitAfterStartup = parser.isSet(quitAfterStartup);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        request.action = LaunchRequest::Action::Fail;
        request.output = QStringLiteral("Only one date can be opened.");
        return request;
    }
    if (!positional.isEmpty()) {
        request.day = QDate::fromString(positional.constFirst(), Qt::ISODate);
        if (!request.day.isValid()) {
            request.action = LaunchRequest::Action::Fail;
            request.output = QStringLiteral("\"%1\" is not a date; give it as YYYY-MM-DD, for example 2026-03-14.")
                                     .arg(positional.constFirst());
        }
    }
    return request;
}
