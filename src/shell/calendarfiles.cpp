/*
 * Backs the window's sheets for opening, importing and exporting calendar files. readFile parses a
 * file on a worker thread while a timer polls the shared ReadProgress. showPreview then stores the
 * ImportFile and counts what an import would do against the store, and choosing a folder target
 * recounts against that folder's database. importFile applies the file to the store or to a
 * folder, keeps that outcome for one undoImport, and closes the preview. Export turns the two
 * export indices into an ExportSelection, picks the store's events through IcsExporter and writes
 * them through QSaveFile.
 */
#include "calendarfiles.h"

#include "calendarformat.h"
#include "clock.h"
#include "icsexporter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace {

// Larger files are refused before reading: no calendar a person keeps comes near it.
constexpr qint64 kLargestFile = 256LL * 1024 * 1024;

}

CalendarFiles::CalendarFiles(QObject *parent) : QObject(parent)
{
    // A large file is read on another thread; the bar shows how far it got a few times a second.
    m_progressTimer.setInterval(100);
    // The reading thread reports only through permille in the shared ReadProgress. Each tick turns
    // it into 0 to 1 (437 permille shows 0.437) and emits readProgressChanged only when that value
    // moved.
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        // Between reads m_readProgress is null, so the bar falls back to 0.
        const double shown = m_readProgress ? m_readProgress->permille / 1000.0 : 0;
        if (shown != m_readProgressShown) {
            m_readProgressShown = shown;
            emit readProgressChanged();
        }
    });
}

CalendarFiles::~CalendarFiles() = default;

void CalendarFiles::setStore(EventStore *store)
{
    if (store == m_store)
        return;
    m_store = store;
    // The cached identities were built from the old store's preferences, and any open preview was
    // counted against the old store, so both are dropped.
    m_identities.reset();
    closePreview();
    emit storeChanged();
}

IcsIdentities &CalendarFiles::identities()
{
    // Built on first use. It dereferences m_store, so every caller here checks for a store first.
    if (!m_identities)
        m_identities = std::make_unique<IcsIdentities>(m_store->preferences());
    return *m_identities;
}

bool CalendarFiles::isInvitation() const
{
    // Only a REQUEST with exactly one readable event counts as an invitation; two events in a
    // REQUEST do not.
    return m_file && m_file->method == QStringLiteral("REQUEST") && m_preview.events == 1;
}

QString CalendarFiles::summaryText() const
{
    if (!m_file || !m_file->error.isEmpty() || !m_store)
        return {};
    if (m_preview.events == 0)
        return tr("The file holds no event that could be read.");
    const QString events = tr("%n events", nullptr, int(m_preview.events));
    const Calendar &calendar = m_store->calendar();
    // Relies on the preview setting firstStart and lastEnd whenever it counted at least one event.
    const QString first = CalendarFormat::abbreviatedDate(*m_preview.firstStart, calendar);
    // The day of an exclusive all-day end is the day after the last one.
    const QString last = CalendarFormat::abbreviatedDate(m_preview.lastEnd->addingSeconds(-1), calendar);
    //: %1 is a number of events ("3 events"), %2 a date.
    return first == last ? tr("%1 on %2").arg(events, first)
                         //: %1 is a number of events ("3 events"), %2 and %3 dates.
                         : tr("%1 from %2 to %3").arg(events, first, last);
}

QStringList CalendarFiles::countTexts() const
{
    QStringList texts;
    if (!m_file || !m_file->error.isEmpty())
        return texts;
    // Fixed order of the preview lines. Zero counts are left out, so added 3 with nothing else
    // gives the single line "3 new events"; tr fills in the plural at run time.
    const struct
    {
        qsizetype count;
        const char *text;
    } lines[] = {
            {m_preview.added, QT_TR_N_NOOP("%n new events")},
            {m_preview.updated, QT_TR_N_NOOP("%n events already here will be updated")},
            {m_preview.unchanged, QT_TR_N_NOOP("%n events are already here as they are")},
            {m_preview.olderInFile, QT_TR_N_NOOP("%n events skipped: the copies here are newer")},
            {m_preview.skipped, QT_TR_N_NOOP("%n items could not be read")},
    };
    for (const auto &line : lines) {
        if (line.count > 0)
            texts.append(tr(line.text, nullptr, int(line.count)));
    }
    return texts;
}

QVariantList CalendarFiles::firstEvents() const
{
    QVariantList list;
    // Dates need the store's calendar, so there are no rows without a store.
    if (!m_store)
        return list;
    const Calendar &calendar = m_store->calendar();
    for (const CalendarEvent &event : m_preview.firstEvents) {
        list.append(QVariantMap{
                // The summary above names the years.
                {QStringLiteral("dateText"), CalendarFormat::monthDay(event.startTime, calendar)},
                {QStringLiteral("timeText"), event.isAllDay ? tr("All day")
                                                            : CalendarFormat::shortTime(event.startTime, calendar)},
                {QStringLiteral("title"), event.title},
        });
    }
    return list;
}

QStringList CalendarFiles::skippedTexts() const
{
    QStringList texts;
    // Comes from the file alone, so it needs no store and no target.
    if (m_file) {
        for (const SkippedItem &item : m_file->skipped)
            //: %1 names an item of the file that was not imported, %2 says why.
            texts.append(tr("%1: %2").arg(item.what, item.reason));
    }
    return texts;
}

QStringList CalendarFiles::targets() const
{
    // Index 0 is always the store. Folder calendars follow from index 1, which targetCalendarId
    // undoes by subtracting 1.
    QStringList names{tr("Dayloom on this computer")};
    for (const CalendarInfo &calendar : m_folderTargets)
        names.append(calendarWithSource(calendar));
    return names;
}

void CalendarFiles::setLocalCalendars(QObject *object)
{
    // An object of any other type casts to null and clears the bridge.
    auto *bridge = qobject_cast<LocalCalendarSync *>(object);
    if (bridge == m_localCalendars)
        return;
    m_localCalendars = bridge;
    // m_folderTargets is not refreshed here; the offered folders change only with the next file
    // shown. The signal also notifies exportCalendars.
    emit targetsChanged();
}

QString CalendarFiles::targetCalendarId() const
{
    // -1 (nothing chosen) and 0 (the store) both give an empty id. For example, index 2 gives
    // m_folderTargets[1].
    return m_targetIndex >= 1 && m_targetIndex <= m_folderTargets.size() ? m_folderTargets[m_targetIndex - 1].id : QString();
}

// The counts follow the target: a calendar folder holds other copies than the store.
void CalendarFiles::updatePreview()
{
    if (!m_file || !m_store)
        return;
    const QString folder = targetCalendarId();
    // If a folder is chosen but the bridge is gone, the counts fall back to the store.
    if (!folder.isEmpty() && m_localCalendars)
        m_preview = IcsFolderImporter(m_localCalendars->database(), folder).preview(*m_file);
    else
        m_preview = IcsImporter(*m_store, identities()).preview(*m_file);
    emit previewChanged();
}

void CalendarFiles::setTargetIndex(int index)
{
    if (index == m_targetIndex)
        return;
    // Taken before the change, so canImportChanged fires only when the answer actually flips.
    const bool couldImport = canImport();
    const bool folderBefore = m_targetIndex >= 1;
    m_targetIndex = index;
    emit targetIndexChanged();
    // Moves between -1 and 0 keep the store counts that showPreview already took. A move from or
    // to a folder recounts: 0 to 2 counts against the folder, and 2 to 0 counts against the store
    // again.
    if (folderBefore || index >= 1)
        updatePreview();
    if (couldImport != canImport())
        emit canImportChanged();
}

bool CalendarFiles::canImport() const
{
    // Needs a chosen target in range and something to write. A file whose events are all unchanged
    // or older cannot be imported.
    return m_store && m_file && m_file->error.isEmpty() && m_targetIndex >= 0 && m_targetIndex < targets().size()
            && m_preview.added + m_preview.updated > 0;
}

void CalendarFiles::setStatus(const QString &text)
{
    // statusChanged also notifies canUndo, so callers change the import outcomes before calling
    // this.
    m_statusText = text;
    emit statusChanged();
}

void CalendarFiles::open(const QUrl &url)
{
    // A non-local URL is handed on in its string form as a path.
    openPath(url.isLocalFile() ? url.toLocalFile() : url.toString());
}

void CalendarFiles::openPath(const QString &path)
{
    // The task is not awaited here; the coroutine carries on after this returns.
    readFile(path); // runs on by itself; its result lands in the properties
}

namespace {

// What reading a file answers: the file as read, or why it could not be read.
ImportFile readCalendarFile(const QString &path, const Calendar &calendar, Instant now,
                            const std::shared_ptr<ReadProgress> &progress)
{
    QFile file(path);
    ImportFile failed;
    if (!file.open(QIODevice::ReadOnly)) {
        //: %1 is the system's reason.
        failed.error = CalendarFiles::tr("The file could not be opened: %1.").arg(file.errorString());
        return failed;
    }
    // The size is checked after opening but before readAll, so an oversized file is never loaded
    // into memory.
    if (file.size() > kLargestFile) {
        failed.error = CalendarFiles::tr("The file is too large to be a calendar.");
        return failed;
    }
    // The task's own copy of the shared_ptr keeps ReadProgress alive after setReading drops
    // m_readProgress.
    return IcsImporter::read(file.readAll(), calendar, now, progress.get());
}

}

QCoro::Task<> CalendarFiles::readFile(const QString &path)
{
    if (!m_store)
        co_return;
    // A generation number: a result is shown only if no later readFile or cancelReading bumped the
    // counter while it was read.
    const int reading = ++m_reading;
    closePreview();
    setReading(true);
    // Detects deletion of this object during the await, before any member is touched.
    QPointer<CalendarFiles> self(this);
    // The calendar and the time are taken on the window thread and copied to the worker, so the
    // worker never reaches into the store.
    const Calendar calendar = m_store->calendar();
    const Instant now = Clock::shared().now();
    const auto progress = std::make_shared<ReadProgress>();
    // Shared so that the timer and cancelReading can reach the worker's progress.
    m_readProgress = progress;
    const ImportFile file = co_await QtConcurrent::run(readCalendarFile, path, calendar, now, progress);
    // Cancelled, replaced by a later file, or gone meanwhile: nothing to show.
    if (!self || reading != m_reading || !m_store)
        co_return;
    // Set before showPreview emits previewChanged, which also notifies fileName.
    m_fileName = QFileInfo(path).fileName();
    setReading(false);
    showPreview(file);
}

void CalendarFiles::cancelReading()
{
    // Makes the pending result stale, so readFile drops it on arrival.
    ++m_reading;
    // Lets the reading thread see the request through the shared ReadProgress.
    if (m_readProgress)
        m_readProgress->cancelled = true;
    setReading(false);
}

void CalendarFiles::setReading(bool reading)
{
    if (reading == m_isReading)
        return;
    m_isReading = reading;
    // The bar starts from 0 on both edges, so a new read never shows the last one's value.
    m_readProgressShown = 0;
    if (reading) {
        m_progressTimer.start();
    } else {
        m_progressTimer.stop();
        // Drops only this object's reference; the running task keeps its own.
        m_readProgress.reset();
    }
    emit readProgressChanged();
    emit isReadingChanged();
}

void CalendarFiles::showPreview(const ImportFile &file)
{
    m_file = file;
    // The target starts at -1, so the first counts are always taken against the store.
    m_preview = IcsImporter(*m_store, identities()).preview(file);
    // A snapshot of the bridge's writable calendars, so target indices stay stable while this
    // preview is open.
    m_folderTargets = m_localCalendars ? m_localCalendars->writableCalendars() : QList<CalendarInfo>();
    emit targetsChanged();
    // The calendar is chosen anew for every file.
    m_targetIndex = -1;
    emit targetIndexChanged();
    emit previewChanged();
    emit canImportChanged();
}

void CalendarFiles::importFile()
{
    if (!canImport())
        return;
    // A non-empty id means a folder was chosen; index 0 leaves the id empty and writes to the
    // store.
    if (const QString folder = targetCalendarId(); !folder.isEmpty()) {
        importIntoFolder(folder);
        return;
    }
    const ImportOutcome outcome = IcsImporter(*m_store, identities()).apply(*m_file);
    m_lastImport = outcome;
    // Only the latest import can be undone, so the folder outcome is forgotten.
    m_lastFolderImport.reset();
    closePreview();
    setStatus(importedText(outcome.added, outcome.updated, false));
}

void CalendarFiles::importIntoFolder(const QString &calendarId)
{
    if (!m_localCalendars)
        return;
    const FolderImportOutcome outcome = IcsFolderImporter(m_localCalendars->database(), calendarId).apply(*m_file);
    m_lastFolderImport = outcome;
    m_lastImport.reset();
    m_localCalendars->refreshLater();
    // outcome.skipped includes the file's unreadable items. Anything beyond them failed to be
    // written: with 2 unreadable in the file and 3 skipped, the note is added. It must be read
    // before closePreview clears m_file.
    const bool someNotWritten = outcome.skipped > m_file->skipped.size();
    closePreview();
    setStatus(importedText(outcome.added, outcome.updated, someNotWritten));
}

QString CalendarFiles::importedText(qsizetype added, qsizetype updated, bool someNotWritten)
{
    // Updates are added only when there are some. Nothing added and nothing updated still reads
    // "Added 0 events."
    QString text = tr("Added %n events", nullptr, int(added));
    if (updated > 0)
        //: Follows "Added 3 events": how many events already in the calendar were updated.
        text = tr("%1, updated %n", nullptr, int(updated)).arg(text);
    if (someNotWritten)
        text = tr("%1, some could not be written").arg(text);
    //: The end of the sentence that says what an import did.
    return tr("%1.").arg(text);
}

QString CalendarFiles::calendarWithSource(const CalendarInfo &calendar)
{
    //: A calendar's name with its source, such as an account or a folder.
    return tr("%1 (%2)").arg(calendar.title, calendar.source);
}

void CalendarFiles::closePreview()
{
    // Without a file nothing changes and nothing is emitted. m_fileName and m_folderTargets stay
    // until the next file.
    if (!m_file)
        return;
    m_file.reset();
    m_preview = {};
    m_targetIndex = -1;
    emit previewChanged();
    emit targetIndexChanged();
    emit canImportChanged();
}

void CalendarFiles::undoImport()
{
    // Each import clears the other outcome, so at most one of the two is set and the folder case
    // is tried first.
    if (m_lastFolderImport && m_localCalendars) {
        const auto failure = IcsFolderImporter::undo(m_localCalendars->database(), *m_lastFolderImport);
        m_lastFolderImport.reset();
        m_localCalendars->refreshLater();
        // A non-empty failure carries the reason; the outcome is dropped either way, so undo runs
        // only once.
        setStatus(failure ? tr("The import could not be undone completely: %1").arg(*failure)
                          : tr("The import was undone."));
        return;
    }
    if (!m_lastImport || !m_store)
        return;
    IcsImporter(*m_store, identities()).undo(*m_lastImport);
    m_lastImport.reset();
    setStatus(tr("The import was undone."));
}

// ---- export

namespace {

// The fixed choices of the export sheet before the calendars of this computer.
const char *const kExportCalendarNames[] = {QT_TRANSLATE_NOOP("CalendarFiles", "All Calendars"),
                                            QT_TRANSLATE_NOOP("CalendarFiles", "Dayloom on this computer"),
                                            QT_TRANSLATE_NOOP("CalendarFiles", "Google Calendar")};
// Parallel to kExportCalendarNames: index 0 (empty key) means all calendars, 1 and 2 name sources,
// and index 3 onward maps to the local calendars in order.
const QStringList kExportCalendarKeys{QString(), QStringLiteral("Local"), QStringLiteral("Google")};

}

QStringList CalendarFiles::exportCalendars() const
{
    QStringList names;
    // Must keep the same order that exportSelection decodes: the fixed names first, then
    // calendars() as listed.
    for (const char *name : kExportCalendarNames)
        names.append(tr(name));
    if (m_localCalendars) {
        for (const CalendarInfo &calendar : m_localCalendars->calendars())
            names.append(calendarWithSource(calendar));
    }
    return names;
}

QStringList CalendarFiles::exportRanges()
{
    return {tr("All Dates"), tr("From Today On"), tr("This Month"), tr("This Year")};
}

void CalendarFiles::setExportCalendarIndex(int index)
{
    // Out-of-range indices are ignored rather than clamped.
    if (index == m_exportCalendarIndex || index < 0 || index >= exportCalendars().size())
        return;
    m_exportCalendarIndex = index;
    emit exportChoiceChanged();
}

void CalendarFiles::setExportRangeIndex(int index)
{
    if (index == m_exportRangeIndex || index < 0 || index >= exportRanges().size())
        return;
    m_exportRangeIndex = index;
    emit exportChoiceChanged();
}

ExportSelection CalendarFiles::exportSelection() const
{
    ExportSelection selection;
    // Index 0, a vanished bridge or an index past the list all leave selection.calendar as
    // default-constructed. For example, index 4 with 3 fixed keys picks calendars[1].
    if (m_exportCalendarIndex > 0 && m_exportCalendarIndex < kExportCalendarKeys.size()) {
        selection.calendar = kExportCalendarKeys[m_exportCalendarIndex];
    } else if (m_exportCalendarIndex >= kExportCalendarKeys.size() && m_localCalendars) {
        const QList<CalendarInfo> &calendars = m_localCalendars->calendars();
        const qsizetype at = m_exportCalendarIndex - kExportCalendarKeys.size();
        if (at < calendars.size())
            selection.calendar = calendars[at].id;
    }
    // Falls back to the current calendar without a store, so the ranges are still defined.
    const Calendar calendar = m_store ? m_store->calendar() : Calendar::current();
    const QDate today = calendar.dateOf(Clock::shared().now());
    switch (m_exportRangeIndex) {
    case 1:
        selection.from = today;
        break;
    // The month runs from its 1st to the day before the next month's 1st; in a leap-year February
    // that is the 1st to the 29th. Range 0 sets neither bound.
    case 2:
        selection.from = QDate(today.year(), today.month(), 1);
        selection.to = selection.from->addMonths(1).addDays(-1);
        break;
    case 3:
        selection.from = QDate(today.year(), 1, 1);
        selection.to = QDate(today.year(), 12, 31);
        break;
    default:
        break;
    }
    return selection;
}

QString CalendarFiles::exportCountText() const
{
    if (!m_store)
        return {};
    // Runs the same selection that exportTo writes, so the count matches the file as long as the
    // store does not change in between.
    const qsizetype count = IcsExporter::select(m_store->events(), exportSelection(), m_store->calendar()).size();
    return tr("%n events will be exported.", nullptr, int(count));
}

bool CalendarFiles::exportTo(const QUrl &url)
{
    if (!m_store)
        return false;
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const QList<CalendarEvent> chosen = IcsExporter::select(m_store->events(), exportSelection(), m_store->calendar());
    const QByteArray text = IcsExporter(m_store->calendar(), &identities(), Clock::shared().now()).write(chosen);
    QSaveFile file(path);
    // A short write counts as a failure. Without commit, QSaveFile leaves any existing file
    // untouched and discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        setStatus(tr("Couldn't export to %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
        return false;
    }
    //: %1 is the name of the file written.
    setStatus(tr("Exported %n events to %1.", nullptr, int(chosen.size())).arg(QFileInfo(path).fileName()));
    return true;
}
