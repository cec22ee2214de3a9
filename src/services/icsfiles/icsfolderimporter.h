#pragma once

#include "calendardatabase.h"
#include "icsimporter.h"

#include <QList>
#include <QString>

// What an import into a calendar folder did, with what undoing it needs: the former content of
// every file it wrote, none for a file it created.
struct FolderImportOutcome : ImportCounts
{
    QString calendarId;
    QList<std::pair<QString, CalendarDatabase::FormerContent>> written; // file name, former content
};

// Imports a calendar file into a calendar folder of this computer (or an online calendar kept as
// one): each item becomes a file of its own holding everything the file gave it, named after its
// UID, or replaces the file that holds that UID already. Items are compared as the store's import
// compares them: the same text is unchanged, a higher SEQUENCE (then a later LAST-MODIFIED)
// updates, an older one is skipped. Undo gives every file back its former bytes.
class IcsFolderImporter
{
public:
    IcsFolderImporter(CalendarDatabase &database, QString calendarId);

    ImportPreview preview(const ImportFile &file);
    FolderImportOutcome apply(const ImportFile &file);
    // Gives back what `outcome` overwrote and removes what it created; answers the first failure.
    static std::optional<QString> undo(CalendarDatabase &database, const FolderImportOutcome &outcome);

    // The file name an item with `uid` gets when the calendar has none for it.
    static QString fileNameFor(const QString &uid);

private:
    struct Decision
    {
        ImportVerdict verdict;
        QString fileName;
    };
    QList<Decision> decide(const ImportFile &file);

    CalendarDatabase &m_database;
    QString m_calendarId;
};
