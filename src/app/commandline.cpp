#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The parser names the program by the running application's full path, or "<executable_name>"
// while there is none yet; the usage line names the command as typed instead.
QString withProgramName(QString help, const QStringList &arguments)
{
    const QString named = QCoreApplication::instance() ? QCoreApplication::arguments().value(0)
                                                       : QStringLiteral("<executable_name>");
    const QString program =
            arguments.isEmpty() ? QStringLiteral("dayloom") : QFileInfo(arguments.constFirst()).fileName();
    if (const qsizetype at = help.indexOf(named); !named.isEmpty() && at >= 0)
        help.replace(at, named.size(), program);
    return help;
}

}

LaunchRequest parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Dayloom, a personal calendar."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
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
        request.output = withProgramName(parser.helpText(), arguments);
        return request;
    }
    if (parser.isSet(version)) {
        request.action = LaunchRequest::Action::ShowVersion;
        request.output = QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
        return request;
    }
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
