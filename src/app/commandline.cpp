/*
 * Turns argv into a LaunchRequest by registering every option on one QCommandLineParser and then
 * deciding in a fixed order: a parse error, --help, --version, the --export and --import options,
 * and last the single positional date or calendar file. Each decision that settles the request
 * returns it with its action and output already set. readFileOptions answers through its return
 * value whether it settled the request, so the positional argument is only looked at when neither
 * file option was given.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace {

// Keeps the registered option objects together so the later isSet and value queries name the same
// options that were added.
struct FileOptions
{
    QCommandLineOption exportTo{QStringLiteral("export"), QStringLiteral("Writes the events to a calendar file (.ics)."),
                                QStringLiteral("file")};
    QCommandLineOption importFrom{QStringLiteral("import"),
                                  QStringLiteral("Imports a calendar file (.ics) and prints what it added, updated and "
                                                 "skipped."),
                                  QStringLiteral("file")};
    QCommandLineOption from{QStringLiteral("from"), QStringLiteral("With --export: the first day, as YYYY-MM-DD."),
                            QStringLiteral("date")};
    QCommandLineOption to{QStringLiteral("to"), QStringLiteral("With --export: the last day, as YYYY-MM-DD."),
                          QStringLiteral("date")};
    // --calendar is shared by both commands; --from and --to are accepted only with --export,
    // which readFileOptions checks.
    QCommandLineOption calendar{QStringLiteral("calendar"),
                                QStringLiteral("With --export: Local, Google or a calendar folder's name. With "
                                               "--import: Local (the only calendar imports go to)."),
                                QStringLiteral("name")};
};

// Registers all five file options in one call and hands the set back for reading the parse result.
FileOptions addFileOptions(QCommandLineParser &parser)
{
    FileOptions options;
    parser.addOptions({options.exportTo, options.importFrom, options.from, options.to, options.calendar});
    return options;
}

// Sets Fail with `message` and answers true, so callers can write `return fail(...)` wherever a
// settled request is expected.
bool fail(LaunchRequest &request, const QString &message)
{
    request.action = LaunchRequest::Action::Fail;
    request.output = message;
    return true;
}

// An absent option gives nullopt and leaves `bad` alone. A present one is read as an ISO date, and
// an unreadable value such as "2026-02-30" sets `bad` while the invalid date is still returned.
std::optional<QDate> dateOption(const QCommandLineParser &parser, const QCommandLineOption &option, bool &bad)
{
    if (!parser.isSet(option))
        return std::nullopt;
    const QDate date = QDate::fromString(parser.value(option), Qt::ISODate);
    // `bad` is only ever raised, never cleared, so one flag collects the result for both --from
    // and --to.
    bad = bad || !date.isValid();
    return date;
}

// The calendar file an argument names: a file URL (as file managers hand it over), a path ending
// in ".ics", or an existing file that is no date; empty for anything else.
QString calendarFilePath(const QString &argument)
{
    if (argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return QUrl(argument).toLocalFile();
    const QFileInfo file(argument);
    // A name ending in .ics counts even when no such file exists. Any other name counts only when
    // it is an existing file that does not read as a date, so an existing file named 2026-03-14 is
    // still opened as a day.
    if (argument.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive)
        || (file.isFile() && !QDate::fromString(argument, Qt::ISODate).isValid()))
        return file.absoluteFilePath();
    return {};
}

// Fills `request` for --export and --import; answers whether the request is complete.
bool readFileOptions(const QCommandLineParser &parser, const FileOptions &options, LaunchRequest &request)
{
    const bool exporting = parser.isSet(options.exportTo);
    const bool importing = parser.isSet(options.importFrom);
    // Checked before anything else, so giving both options fails whatever else is on the line.
    if (exporting && importing)
        return fail(request, QStringLiteral("--export and --import cannot be given together."));
    // With neither option, stray --from, --to or --calendar is an error; otherwise false hands the
    // request back for the positional argument.
    if (!exporting && !importing) {
        if (parser.isSet(options.from) || parser.isSet(options.to) || parser.isSet(options.calendar))
            return fail(request, QStringLiteral("--from, --to and --calendar go with --export or --import."));
        return false;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(request, QStringLiteral("--export and --import take no date or other file."));
    if (importing && (parser.isSet(options.from) || parser.isSet(options.to)))
        return fail(request, QStringLiteral("--from and --to go with --export."));
    request.action = exporting ? LaunchRequest::Action::Export : LaunchRequest::Action::Import;
    // Made absolute here so the path still names the same file if it is later handed to another
    // process.
    request.file = QFileInfo(parser.value(exporting ? options.exportTo : options.importFrom)).absoluteFilePath();
    bool badDate = false;
    // Both dates are read before the check, so one message covers a bad value in either.
    request.from = dateOption(parser, options.from, badDate);
    request.to = dateOption(parser, options.to, badDate);
    if (badDate)
        return fail(request, QStringLiteral("Give --from and --to as YYYY-MM-DD, for example 2026-03-14."));
    // Equal dates pass, giving a single day; only a --to strictly earlier than --from fails.
    if (request.from && request.to && *request.to < *request.from)
        return fail(request, QStringLiteral("--to is before --from."));
    if (parser.isSet(options.calendar))
        request.calendar = parser.value(options.calendar);
    // Compared case-insensitively, so "local" is accepted; the name is kept as typed.
    if (importing && request.calendar && request.calendar->compare(QStringLiteral("Local"), Qt::CaseInsensitive) != 0)
        return fail(request, QStringLiteral("Imports go to the Local calendar; \"%1\" cannot be chosen.").arg(*request.calendar));
    return true;
}

// The parser names the program by the running application's full path, or "<executable_name>"
// while there is none yet; the usage line names the command as typed instead.
QString withProgramName(QString help, const QStringList &arguments)
{
    // With an application object the parser's text names argv[0]; without one it uses the
    // placeholder, so the same string is searched for.
    const QString named = QCoreApplication::instance() ? QCoreApplication::arguments().value(0)
                                                       : QStringLiteral("<executable_name>");
    const QString program =
            arguments.isEmpty() ? QStringLiteral("dayloom") : QFileInfo(arguments.constFirst()).fileName();
    // Only the first occurrence is replaced. For example, "/usr/bin/dayloom" becomes "dayloom",
    // and an empty argument list gives "dayloom".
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
    const QCommandLineOption startupTiming(
            QStringLiteral("startup-timing"),
            QStringLiteral("Write each stage of the start-up as \"startup <stage> <milliseconds since the process "
                           "started>\" on standard error: qml, stores, first-frame, month-events (the calendar "
                           "showing its month's events; not while the login screen shows) and local-calendars."));
    const QCommandLineOption quitAfterStartup(QStringLiteral("quit-after-startup"),
                                              QStringLiteral("Quit as soon as the start-up is complete."));
    parser.addOption(startupTiming);
    parser.addOption(quitAfterStartup);
    parser.addPositionalArgument(QStringLiteral("date"),
                                 QStringLiteral("A day to open in Day mode, as YYYY-MM-DD, or a calendar file (.ics) to "
                                                "import."),
                                 QStringLiteral("[date|file]"));
    const FileOptions files = addFileOptions(parser);

    LaunchRequest request;
    // Unknown options and options missing their value end here, with the parser's own message.
    if (!parser.parse(arguments)) {
        request.action = LaunchRequest::Action::Fail;
        request.output = parser.errorText();
        return request;
    }
    // --help is checked before --version, so it wins when both are given.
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
    // A settled export, import or file-option error returns here, before the start-up flags are
    // read, so those flags are never set on that path.
    if (readFileOptions(parser, files, request))
        return request;
    request.startupTiming = parser.isSet(startupTiming);
    request.quitAfterStartup = parser.isSet(quitAfterStartup);
    const QStringList positional = parser.positionalArguments();
    // More than one positional argument fails, whether they are dates or files.
    if (positional.size() > 1) {
        request.action = LaunchRequest::Action::Fail;
        request.output = QStringLiteral("Only one date can be opened.");
        return request;
    }
    // A calendar file leaves the action as Run with `file` set; `day` stays invalid.
    if (!positional.isEmpty() && !calendarFilePath(positional.constFirst()).isEmpty()) {
        request.file = calendarFilePath(positional.constFirst());
    } else if (!positional.isEmpty()) {
        // Anything that is not a calendar file must be an ISO date. An unreadable one fails, and
        // the invalid date is left in `day`.
        request.day = QDate::fromString(positional.constFirst(), Qt::ISODate);
        if (!request.day.isValid()) {
            request.action = LaunchRequest::Action::Fail;
            request.output = QStringLiteral("\"%1\" is not a date; give it as YYYY-MM-DD, for example 2026-03-14.")
                                     .arg(positional.constFirst());
        }
    }
    return request;
}
