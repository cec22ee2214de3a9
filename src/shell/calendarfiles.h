#pragma once

#include "eventstore.h"
#include "icsexporter.h"
#include "icsfolderimporter.h"
#include "localcalendarsync.h"
#include "icsidentities.h"
#include "icsimporter.h"

#include <QObject>
#include <QTimer>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// Opening, importing and exporting calendar files from the window: the preview of a file before
// anything is written, the import into the calendar the user picks (none is picked for them), one
// "Undo Import", and the export of every event. Texts are ready to show.
//   CalendarFiles { id: files; store: AppRoot.eventStore }
//   files.open(url); files.targetIndex = 0; files.importFile(); files.undoImport()
class CalendarFiles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    // Its writable calendars are offered as targets besides the store.
    Q_PROPERTY(QObject *localCalendars READ localCalendars WRITE setLocalCalendars NOTIFY targetsChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    // A file is being read, away from the window's thread; cancelReading() forgets it.
    Q_PROPERTY(bool isReading READ isReading NOTIFY isReadingChanged)
    Q_PROPERTY(double readProgress READ readProgress NOTIFY readProgressChanged) // 0 to 1 while reading
    Q_PROPERTY(QString fileName READ fileName NOTIFY previewChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY previewChanged) // a file that is no calendar
    Q_PROPERTY(bool isInvitation READ isInvitation NOTIFY previewChanged)
    Q_PROPERTY(QString organizer READ organizer NOTIFY previewChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY previewChanged)
    Q_PROPERTY(QStringList countTexts READ countTexts NOTIFY previewChanged)
    // The earliest events: maps with dateText, timeText and title.
    Q_PROPERTY(QVariantList firstEvents READ firstEvents NOTIFY previewChanged)
    Q_PROPERTY(QStringList skippedTexts READ skippedTexts NOTIFY previewChanged)
    Q_PROPERTY(QStringList targets READ targets NOTIFY targetsChanged)
    Q_PROPERTY(int targetIndex READ targetIndex WRITE setTargetIndex NOTIFY targetIndexChanged)
    Q_PROPERTY(bool canImport READ canImport NOTIFY canImportChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged) // what the last action did
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY statusChanged)
    // What "Export…" writes: all calendars or one, all dates or a range around today.
    Q_PROPERTY(QStringList exportCalendars READ exportCalendars NOTIFY targetsChanged)
    Q_PROPERTY(int exportCalendarIndex READ exportCalendarIndex WRITE setExportCalendarIndex NOTIFY exportChoiceChanged)
    Q_PROPERTY(QStringList exportRanges READ exportRanges CONSTANT)
    Q_PROPERTY(int exportRangeIndex READ exportRangeIndex WRITE setExportRangeIndex NOTIFY exportChoiceChanged)
    Q_PROPERTY(QString exportCountText READ exportCountText NOTIFY exportChoiceChanged)

public:
    explicit CalendarFiles(QObject *parent = nullptr);
    ~CalendarFiles() override;

    EventStore *store() const { return m_store; }
    void setStore(EventStore *store);
    LocalCalendarSync *localCalendars() const { return m_localCalendars; }
    void setLocalCalendars(QObject *bridge); // a LocalCalendarSync

    bool hasPreview() const { return m_file.has_value(); }
    bool isReading() const { return m_isReading; }
    double readProgress() const { return m_readProgressShown; }
    QString fileName() const { return m_fileName; }
    QString errorText() const { return m_file ? m_file->error : QString(); }
    bool isInvitation() const;
    QString organizer() const { return m_file ? m_file->organizer : QString(); }
    QString summaryText() const;
    QStringList countTexts() const;
    QVariantList firstEvents() const;
    QStringList skippedTexts() const;
    QStringList targets() const;
    int targetIndex() const { return m_targetIndex; }
    void setTargetIndex(int index);
    bool canImport() const;
    QString statusText() const { return m_statusText; }
    bool canUndo() const { return m_lastImport.has_value() || m_lastFolderImport.has_value(); }
    QStringList exportCalendars() const;
    int exportCalendarIndex() const { return m_exportCalendarIndex; }
    void setExportCalendarIndex(int index);
    static QStringList exportRanges();
    int exportRangeIndex() const { return m_exportRangeIndex; }
    void setExportRangeIndex(int index);
    QString exportCountText() const;
    ExportSelection exportSelection() const;

    // Reads the file and shows what importing it would do; nothing is written. Large files are
    // read on another thread while the window goes on.
    Q_INVOKABLE void open(const QUrl &url);
    Q_INVOKABLE void openPath(const QString &path);
    Q_INVOKABLE void cancelReading();
    // The same, for callers that wait for the preview (tests).
    QCoro::Task<> readFile(const QString &path);
    // Imports the previewed file into the chosen calendar and closes the preview.
    Q_INVOKABLE void importFile();
    Q_INVOKABLE void closePreview();
    Q_INVOKABLE void undoImport();
    // Writes the chosen events to the file; answers whether it was written.
    Q_INVOKABLE bool exportTo(const QUrl &url);

signals:
    void storeChanged();
    void previewChanged();
    void isReadingChanged();
    void readProgressChanged();
    void targetIndexChanged();
    void targetsChanged();
    void exportChoiceChanged();
    void canImportChanged();
    void statusChanged();

private:
    // What an import did: "Added 3 events, updated 1."
    static QString importedText(qsizetype added, qsizetype updated, bool someNotWritten);
    static QString calendarWithSource(const CalendarInfo &calendar);
    IcsIdentities &identities();
    void setStatus(const QString &text);
    void setReading(bool reading);
    void showPreview(const ImportFile &file);
    // The calendar folder chosen as the target, or empty for the store.
    QString targetCalendarId() const;
    void updatePreview();
    void importIntoFolder(const QString &calendarId);

    QPointer<EventStore> m_store;
    QPointer<LocalCalendarSync> m_localCalendars;
    QList<CalendarInfo> m_folderTargets; // as offered when the preview was shown
    std::unique_ptr<IcsIdentities> m_identities;
    std::optional<ImportFile> m_file;
    ImportPreview m_preview;
    QString m_fileName;
    int m_targetIndex = -1;
    bool m_isReading = false;
    std::shared_ptr<ReadProgress> m_readProgress; // of the file being read
    double m_readProgressShown = 0;
    QTimer m_progressTimer;
    int m_reading = 0; // counts the files asked for, so that only the last one read is shown
    QString m_statusText;
    std::optional<ImportOutcome> m_lastImport;
    std::optional<FolderImportOutcome> m_lastFolderImport;
    int m_exportCalendarIndex = 0;
    int m_exportRangeIndex = 0;
};
