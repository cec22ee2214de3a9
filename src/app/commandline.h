#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// What a launch of dayloom asks for on its command line.
struct LaunchRequest
{
    enum class Action { Run, ShowHelp, ShowVersion, Fail, Export, Import };
    Action action = Action::Run;
    QDate day;       // the day to open in Day mode, when one was given
    QString output;  // the help or version text, or the error message for Fail
    QString file;    // Export and Import: the calendar file; Run: a calendar file to open, or empty
    std::optional<QDate> from;        // Export: the first and last day written
    std::optional<QDate> to;
    std::optional<QString> calendar;  // Export and Import: the calendar by name
    bool startupTiming = false;    // write the start-up's stages on standard error
    bool quitAfterStartup = false; // quit once the start-up is complete
};

// Reads `arguments` (argv, the program first):
//   dayloom [--help] [--version] [--startup-timing] [--quit-after-startup] [YYYY-MM-DD | FILE.ics]
//   dayloom --export FILE [--from DATE] [--to DATE] [--calendar NAME]
//   dayloom --import FILE [--calendar NAME]
// Needs no application object, so that --help and --version work without a display.
LaunchRequest parseCommandLine(const QStringList &arguments);
