/*
 * Tests the file import and export model against an in-memory event store, with time fixed at noon
 * on March 1, 2026 in New York. The clock and English translations are installed once for the
 * whole case, while init() gives each test fresh preferences, store and CalendarFiles. Reading a
 * file is a coroutine that waitFor drives to its end. Each test then checks the preview, the
 * choice of target, the import with its undo, or the export through the model's texts and the
 * store's events.
 */
#include "calendarfiles.h"
#include "clock.h"
#include "icsfiles.h"
#include "memorypreferencebackend.h"
#include "preferences.h"
#include "translations.h"
#include "vdircalendardatabase.h"

#include <QDir>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

namespace {

// Shared by the store and the fixed clock, so the dates in the summaries and the month used by the
// export range are counted in New York time.
const Calendar kNewYork(QTimeZone("America/New_York"), 1, QLocale(QLocale::English, QLocale::UnitedStates));

// Blocks until the task ends by running a local event loop. The flag covers a continuation that
// has already run when then() returns: its quit() came before exec(), and without the flag the
// loop would never stop.
void waitFor(QCoro::Task<> &&task)
{
    QEventLoop loop;
    bool done = false;
    auto continuation = task.then([&] {
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
}

QString importFixture(const char *name)
{
    return fixturePath(QStringLiteral("import/") + QString::fromLatin1(name));
}

}

class TestCalendarFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The shared clock stays set for every test and is cleared in cleanupTestCase, before
        // m_clock is destroyed with the test object.
        Clock::setShared(&m_clock);
        // English with its plural forms ("1 event"), as the application shows it.
        Translations::install(*QCoreApplication::instance(), QStringLiteral("en"), {});
    }
    void cleanupTestCase() { Clock::setShared(nullptr); }

    // Runs before each test, so each one starts with an empty store and no chosen target. The
    // recovery folder, though, is shared by all tests.
    void init()
    {
        m_preferences = std::make_unique<Preferences>(std::make_unique<MemoryPreferenceBackend>());
        m_store = std::make_unique<EventStore>(*m_preferences, nullptr, m_recovery.path());
        m_store->setCalendar(kNewYork);
        m_files = std::make_unique<CalendarFiles>();
        // The store must be set before any file is read, because the preview compares the file
        // with the store's events.
        m_files->setStore(m_store.get());
    }

    // The preview writes nothing, and no calendar is chosen for the user, not even after an
    // import into one.
    void previewThenImportIntoTheChosenCalendarThenUndo()
    {
        // A second round shows that an import and its undo leave nothing behind: the next preview
        // again starts with no target (-1) and cannot be imported.
        for (int round = 0; round < 2; ++round) {
            waitFor(m_files->readFile(importFixture("series.ics")));
            QVERIFY(m_files->hasPreview());
            QCOMPARE(m_files->targetIndex(), -1);
            QVERIFY(!m_files->canImport());
            QCOMPARE(m_files->summaryText(), QStringLiteral("5 events from Mar 2, 2026 to Apr 6, 2026"));
            QCOMPARE(m_files->countTexts(), QStringList{QStringLiteral("5 new events")});
            QCOMPARE(m_files->firstEvents().size(), 5);
            QVERIFY(m_store->events().isEmpty());

            // Created after the read, so it counts only the change caused by choosing target 0.
            QSignalSpy canImport(m_files.get(), &CalendarFiles::canImportChanged);
            m_files->setTargetIndex(0);
            QCOMPARE(canImport.count(), 1);
            m_files->importFile();
            QVERIFY(!m_files->hasPreview());
            QCOMPARE(m_store->events().size(), 5);
            QCOMPARE(m_files->statusText(), QStringLiteral("Added 5 events."));
            QVERIFY(m_files->canUndo());
            m_files->undoImport();
            QVERIFY(m_store->events().isEmpty());
            QVERIFY(!m_files->canUndo());
        }
    }

    // A writable calendar of this computer is a target too: the file lands in its folder, and
    // undo takes it out again.
    void importIntoACalendarOfThisComputerThenUndo()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"calendars/Local/home"_qs);
        QDir().mkpath(folder);
        writeFile(dir.filePath(u"access"_qs), "granted\n");
        VdirCalendarDatabase database(dir.filePath(u"calendars"_qs), dir.filePath(u"access"_qs), QTimeZone("America/New_York"));
        // Turned on before the bridge is built, so the bridge starts enabled and the home folder
        // is offered as a target.
        m_preferences->setBool(LocalCalendarSync::enabledKey, true);
        LocalCalendarSync bridge(*m_preferences, database, kNewYork);
        bridge.attach(*m_store);
        m_files->setLocalCalendars(&bridge);

        waitFor(m_files->readFile(importFixture("series.ics")));
        // Dayloom's own events come first, then each writable calendar of this computer as "name
        // (source)".
        QCOMPARE(m_files->targets(), (QStringList{u"Dayloom on this computer"_qs, u"home (Local)"_qs}));
        m_files->setTargetIndex(1);
        QVERIFY(m_files->canImport());
        QCOMPARE(m_files->countTexts(), QStringList{u"5 new events"_qs});
        m_files->importFile();
        QCOMPARE(m_files->statusText(), u"Added 5 events."_qs);
        // All five events are written into a single file in the calendar's folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);

        // Reading the same file again finds all five unchanged in that calendar, so there is
        // nothing left to import.
        waitFor(m_files->readFile(importFixture("series.ics")));
        m_files->setTargetIndex(1);
        QCOMPARE(m_files->countTexts(), QStringList{u"5 events are already here as they are"_qs});
        QVERIFY(!m_files->canImport());
        m_files->closePreview();

        // Undo still applies to the first import after a later preview was closed, and it deletes
        // the file it wrote.
        m_files->undoImport();
        QCOMPARE(m_files->statusText(), u"The import was undone."_qs);
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

    void invitationsAndFilesThatAreNoCalendar()
    {
        waitFor(m_files->readFile(importFixture("invitation.ics")));
        QVERIFY(m_files->isInvitation());
        QCOMPARE(m_files->organizer(), QStringLiteral("Dr Smile"));
        QCOMPARE(m_files->summaryText(), QStringLiteral("1 event on Mar 14, 2026"));

        // A file with no calendar data still gives a preview, but with an error text, and choosing
        // a target does not make it importable.
        waitFor(m_files->readFile(importFixture("photo.ics")));
        QVERIFY(m_files->hasPreview());
        QVERIFY(!m_files->errorText().isEmpty());
        m_files->setTargetIndex(0);
        QVERIFY(!m_files->canImport());

        // One bad event is skipped and listed on its own, its text starting with the event's name.
        waitFor(m_files->readFile(importFixture("one-broken.ics")));
        QCOMPARE(m_files->skippedTexts().size(), 1);
        QVERIFY(m_files->skippedTexts().first().startsWith(QStringLiteral("Broken one: ")));
    }

    void aCancelledReadShowsNothing()
    {
        QCoro::Task<> reading = m_files->readFile(importFixture("series.ics"));
        // A quick reader may have finished before the task was handed back.
        const bool wasReading = m_files->isReading();
        m_files->cancelReading();
        QVERIFY(!m_files->isReading());
        waitFor(std::move(reading));
        // If the read was still running, cancelling drops its result and no preview appears. If it
        // had already finished, the preview is there.
        QCOMPARE(m_files->hasPreview(), !wasReading);
    }

    void exportWritesTheChosenEvents()
    {
        waitFor(m_files->readFile(importFixture("series.ics")));
        m_files->setTargetIndex(0);
        m_files->importFile();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("all.ics"));
        QVERIFY(m_files->exportTo(QUrl::fromLocalFile(path)));
        QCOMPARE(m_files->statusText(), QStringLiteral("Exported 5 events to all.ics."));
        QVERIFY(readAll(path).contains("UID:choir@example.org"));
        // Export fails when the target folder does not exist.
        QVERIFY(!m_files->exportTo(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing/all.ics")))));

        // One calendar, a range of dates: the count follows the choice, and so does the file.
        QCOMPARE(m_files->exportCountText(), u"5 events will be exported."_qs);
        m_files->setExportRangeIndex(2); // this month: March 2026
        QCOMPARE(m_files->exportCountText(), u"4 events will be exported."_qs);
        m_files->setExportCalendarIndex(2); // Google Calendar
        QCOMPARE(m_files->exportCountText(), u"0 events will be exported."_qs);
        m_files->setExportCalendarIndex(1); // Dayloom's own
        QVERIFY(m_files->exportTo(QUrl::fromLocalFile(path)));
        QCOMPARE(m_files->statusText(), u"Exported 4 events to all.ics."_qs);
        // Of the five events, only the one outside March is dropped, which takes the count from 5
        // to 4, and its date is missing from the file.
        QVERIFY(!readAll(path).contains("20260406"));
    }

private:
    // Noon on March 1, 2026 in New York. It is built with the test object, before initTestCase
    // installs it.
    FixedClock m_clock{kNewYork.instantAt(QDate(2026, 3, 1), QTime(12, 0))};
    QTemporaryDir m_recovery;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<CalendarFiles> m_files;
};

QTEST_GUILESS_MAIN(TestCalendarFiles)
#include "test_calendarfiles.moc"
