/*
 * Imports the items of a read calendar file into one calendar folder held by CalendarDatabase, one
 * file per item. decide compares each item with the file the folder already has for its UID, then
 * picks a verdict and a file name. preview only counts those verdicts. apply writes Add and Update
 * items through putItemFile and records each file's former content in the outcome. undo walks
 * those records backwards to restore them. decide reads the database again on every call, so
 * preview and apply each see the folder as it is at that moment.
 */
#include "icsfolderimporter.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

// Whether the calendar's copy is newer than the file's item.
bool isNewerHere(const QByteArray &here, const ImportedItem &item)
{
    // Reads SEQUENCE and LAST-MODIFIED from the stored text and lets versionVerdict judge the
    // file's item against them; a verdict of Older means the copy here wins. When those lines are
    // missing, the sequence reads as 0 and the date as empty, so only the sequence can decide.
    return versionVerdict(item, IcsImporter::lineValue(here, "SEQUENCE").toInt(),
                          QString::fromLatin1(IcsImporter::lineValue(here, "LAST-MODIFIED")))
            == ImportVerdict::Older;
}

}

IcsFolderImporter::IcsFolderImporter(CalendarDatabase &database, QString calendarId)
    : m_database(database), m_calendarId(std::move(calendarId))
{
}

QString IcsFolderImporter::fileNameFor(const QString &uid)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9@._-]{1,120}$"));
    if (plain.match(uid).hasMatch() && !uid.startsWith(u'.'))
        return uid + QStringLiteral(".ics");
    // Any other UID, for example one with a slash or a space, becomes the 40 hex digits of the
    // SHA-1 of its UTF-8 bytes plus .ics, so the same UID always gets the same name.
    return QString::fromLatin1(QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha1).toHex())
            + QStringLiteral(".ics");
}

QList<IcsFolderImporter::Decision> IcsFolderImporter::decide(const ImportFile &file)
{
    // Each UID already in the folder maps to the name of the file that holds it; an item whose UID
    // is absent gets a new name from fileNameFor.
    const QHash<QString, QString> known = m_database.itemFilesByUid(m_calendarId);
    // There is one decision per item, in the order of file.items, and preview and apply pair
    // decisions with items by index.
    QList<Decision> decisions;
    for (const ImportedItem &item : file.items) {
        const auto found = known.constFind(item.uid);
        if (found == known.cend()) {
            decisions.append({ImportVerdict::Add, fileNameFor(item.uid)});
            continue;
        }
        // A byte-identical file is Unchanged. If the stored file cannot be read, the item counts
        // as an Update of that file.
        const auto here = m_database.itemFileContent(m_calendarId, *found);
        if (here && *here == item.text)
            decisions.append({ImportVerdict::Unchanged, *found});
        else if (here && isNewerHere(*here, item))
            decisions.append({ImportVerdict::Older, *found});
        else
            decisions.append({ImportVerdict::Update, *found});
    }
    return decisions;
}

ImportPreview IcsFolderImporter::preview(const ImportFile &file)
{
    ImportPreview preview;
    const QList<Decision> decisions = decide(file);
    for (qsizetype i = 0; i < decisions.size(); ++i)
        preview.count(decisions[i].verdict, file.items[i].occurrences.size());
    preview.skipped = file.skipped.size();
    return preview;
}

FolderImportOutcome IcsFolderImporter::apply(const ImportFile &file)
{
    FolderImportOutcome outcome;
    outcome.calendarId = m_calendarId;
    outcome.skipped = file.skipped.size();
    const QList<Decision> decisions = decide(file);
    for (qsizetype i = 0; i < decisions.size(); ++i) {
        const Decision &decision = decisions[i];
        const ImportedItem &item = file.items[i];
        if (decision.verdict == ImportVerdict::Add || decision.verdict == ImportVerdict::Update) {
            // Only a successful write yields FormerContent, which is kept for undo. A failed write
            // counts the item's events as skipped and leaves them out of the verdict counts.
            auto written = m_database.putItemFile(m_calendarId, decision.fileName, item.text);
            if (auto *former = std::get_if<CalendarDatabase::FormerContent>(&written)) {
                outcome.written.append({decision.fileName, *former});
            } else {
                outcome.skipped += item.occurrences.size();
                continue;
            }
        }
        // Unchanged and Older items are only counted; the folder is not touched for them.
        outcome.count(decision.verdict, item.occurrences.size());
    }
    return outcome;
}

std::optional<QString> IcsFolderImporter::undo(CalendarDatabase &database, const FolderImportOutcome &outcome)
{
    std::optional<QString> failure;
    // Last written first, so that a file written twice ends with what it held before both.
    for (auto it = outcome.written.crbegin(); it != outcome.written.crend(); ++it) {
        // The loop keeps going after a failure, so every other file is still restored, but only
        // the first error's description is returned.
        if (auto error = database.restoreItemFile(outcome.calendarId, it->first, it->second); error && !failure)
            failure = error->description;
    }
    return failure;
}
