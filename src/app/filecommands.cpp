/*
 * Runs --export and --import without a window. It opens the preferences database, builds an
 * EventStore and IcsIdentities over it, and hands them to IcsExporter or IcsImporter. Reports go
 * to standard output; errors go to standard error with exit status 1. An import reads its file
 * first and then tries to claim the single instance, so when a window already runs, only the path
 * is passed on and nothing is written here.
 */
#include "filecommands.h"

#include "clock.h"
#include "commandline.h"
#include "eventstore.h"
#include "icsexporter.h"
#include "icsidentities.h"
#include "icsimporter.h"
#include "preferences.h"
#include "singleinstance.h"
#include "sqlitepreferencebackend.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace {

// Returns 1 so callers can return its result as the exit status directly.
int failWith(const QString &message)
{
    std::fprintf(stderr, "dayloom: %s\n", qUtf8Printable(message));
    return 1;
}

// On failure answers null with `error` set; on success the Preferences takes ownership of the
// backend.
std::unique_ptr<Preferences> openPreferences(QString &error)
{
    auto database = std::make_unique<SqlitePreferenceBackend>(Preferences::defaultDatabasePath());
    if (!database->isOpen()) {
        error = database->openError();
        return nullptr;
    }
    return std::make_unique<Preferences>(std::move(database));
}

// The exporter filters the stored events by the request's day range and calendar name, then writes
// them stamped with one clock reading.
int exportEvents(const LaunchRequest &request, EventStore &store, const IcsIdentities &identities)
{
    ExportSelection selection;
    selection.from = request.from;
    selection.to = request.to;
    selection.calendar = request.calendar;
    const QList<CalendarEvent> events = IcsExporter::select(store.events(), selection, store.calendar());
    const QByteArray text = IcsExporter(store.calendar(), &identities, Clock::shared().now()).write(events);
    QSaveFile file(request.file);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
    // file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return failWith(QStringLiteral("cannot write %1: %2").arg(request.file, file.errorString()));
    std::printf("Exported %lld events to %s\n", static_cast<long long>(events.size()), qUtf8Printable(request.file));
    return 0;
}

int importEvents(const QByteArray &data, EventStore &store, IcsIdentities &identities)
{
    // A file-level error fails before anything is applied; items skipped while reading are listed
    // on standard error but do not fail the run.
    const ImportFile file = IcsImporter::read(data, store.calendar(), Clock::shared().now());
    if (!file.error.isEmpty())
        return failWith(file.error);
    for (const SkippedItem &item : file.skipped)
        std::fprintf(stderr, "Skipped \"%s\": %s\n", qUtf8Printable(item.what), qUtf8Printable(item.reason));
    if (file.eventCount() == 0)
        return failWith(QStringLiteral("the file holds no event that could be read."));
    const ImportOutcome outcome = IcsImporter(store, identities).apply(file);
    // The skipped total adds both kinds; for example, 2 older and 1 unreadable prints "skipped 3
    // (2 older …, 1 unreadable)".
    std::printf("Added %lld, updated %lld, already here %lld, skipped %lld (%lld older than the copy here, %lld "
                "unreadable)\n",
                static_cast<long long>(outcome.added), static_cast<long long>(outcome.updated),
                static_cast<long long>(outcome.unchanged),
                static_cast<long long>(outcome.olderInFile + outcome.skipped),
                static_cast<long long>(outcome.olderInFile), static_cast<long long>(outcome.skipped));
    return 0;
}

}

int runFileCommand(const LaunchRequest &request, SingleInstance &instance)
{
    const bool importing = request.action == LaunchRequest::Action::Import;
    QByteArray data;
    // An unreadable file fails before any hand-over. An export never claims the instance, so it
    // runs even while a window is open.
    if (importing) {
        QFile file(request.file);
        if (!file.open(QIODevice::ReadOnly))
            return failWith(QStringLiteral("cannot read %1: %2").arg(request.file, file.errorString()));
        data = file.readAll();
        // The running window imports it, after showing what it would do.
        if (!instance.claim({}, request.file)) {
            std::printf("Dayloom is running; the import of %s continues in its window.\n", qUtf8Printable(request.file));
            return 0;
        }
    }
    QString error;
    const std::unique_ptr<Preferences> preferences = openPreferences(error);
    if (!preferences)
        return failWith(error);
    // Reached only when this process holds the single-instance lock, or for an export.
    EventStore store(*preferences);
    IcsIdentities identities(*preferences);
    return importing ? importEvents(data, store, identities) : exportEvents(request, store, identities);
}
