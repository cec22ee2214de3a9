#include "application.h"
#include "approot.h"
#include "clock.h"
#include "editortestsupport.h"
#include "eventstore.h"
#include "fakegooglecalendar.h"
#include "fakegooglesignin.h"
#include "freedesktopnotificationcenter.h"
#include "googlecalendarapi.h"
#include "icsfiles.h"
#include "memorypreferencebackend.h"
#include "photostripstore.h"
#include "recoverycopy.h"
#include "sqlitepreferencebackend.h"
#include "userstore.h"
#include "uuid.h"
#include "vdircalendardatabase.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <QDBusConnection>
#include <QDir>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The root's wiring of the user store: restoring the Google sign-in at the window's first
// appearance, a synchronisation after it, and the delete-account sequence; the question for the
// calendars on this computer, asked in the window.
class TestAppRoot : public QObject
{
    Q_OBJECT

    CountingNotificationCenter m_notifications;
    std::unique_ptr<FakeGoogleSignInClient> m_google;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<QTemporaryDir> m_folder;

    QString calendarRoot() const { return m_folder->filePath(QStringLiteral("calendars")); }

    // A root signed in before this start, on a calendar tree with one event in "Home".
    std::unique_ptr<AppRoot> signedInRootWithCalendars()
    {
        writeFile(calendarRoot() + QStringLiteral("/Local/home/meeting.ics"), fixture(u"new-york-meeting.ics"_qs));
        writeFile(calendarRoot() + QStringLiteral("/Local/home/displayname"), "Home");
        m_preferences->setBool(UserStore::loggedInKey, true);
        return std::make_unique<AppRoot>(*m_preferences, calendarRoot(),
                                         m_folder->filePath(QStringLiteral("calendar-access")));
    }

    static QStringList importedTitles(const AppRoot &root)
    {
        QStringList titles;
        for (const CalendarEvent &event : root.eventStore()->events())
            if (event.localEventId)
                titles.append(event.title);
        return titles;
    }

    // The application's window, loaded in `engine` for the root set as the instance; null when
    // it did not load.
    static QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Dayloom/App/Main.qml")));
        return engine.rootObjects().size() == 1 ? qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()) : nullptr;
    }

    static GoogleUser googleUser()
    {
        GoogleUser user = FakeGoogleSignInClient::user(QStringLiteral("ada@gmail.com"));
        user.profile->name = QStringLiteral("Ada");
        return user;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        NotificationCenter::setShared(&m_notifications);
        // The fixture's meeting on 12 March 2024 lies inside the imported window.
        m_clock = std::make_unique<FixedClock>(utc("2024-03-10T12:00:00Z"));
        Clock::setShared(m_clock.get());
        registerDayloomQmlModules();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }
    void cleanupTestCase()
    {
        NotificationCenter::setShared(nullptr);
        Clock::setShared(nullptr);
    }

    void init()
    {
        m_google = std::make_unique<FakeGoogleSignInClient>();
        // Token requests fail, so a synchronisation stops before it reaches the network.
        m_google->setRefreshError(GoogleSignInError{GoogleSignInError::unknownCode, QStringLiteral("offline")});
        GoogleSignInClient::setShared(m_google.get());
        m_preferences = std::make_unique<Preferences>(std::make_unique<MemoryPreferenceBackend>());
        m_folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { GoogleSignInClient::setShared(nullptr); }

    void startingSignedOutRestoresAndStaysOnTheLoginScreen()
    {
        AppRoot root(*m_preferences);
        root.windowAppeared();
        QTRY_COMPARE(m_google->restoreCount(), 1);
        QVERIFY(!root.userStore()->isLoggedIn());
        QCOMPARE(m_google->refreshCount(), 0); // the synchronisation found nobody
    }

    // A restored Google sign-in signs in and is followed by a synchronisation.
    void restoredGoogleSignInSynchronises()
    {
        m_google->setRestoreResult(googleUser());
        AppRoot root(*m_preferences);
        root.windowAppeared();
        QTRY_VERIFY(root.userStore()->isLoggedIn());
        QCOMPARE(root.userStore()->profile().name, QStringLiteral("Ada"));
        QTRY_VERIFY(m_google->refreshCount() >= 1);
        QTRY_COMPARE(root.eventStore()->lastSyncError(), std::optional<QString>(QStringLiteral("offline")));
    }

    void deleteAccountLeavesNoDayloomKey()
    {
        AppRoot root(*m_preferences);
        root.windowAppeared();
        root.userStore()->continueWithoutGoogle(QStringLiteral("Ada"), QString());
        CalendarEvent event;
        event.id = QStringLiteral("E1");
        root.eventStore()->add(event);

        root.deleteAccountAndData();
        QVERIFY(!root.userStore()->isLoggedIn());
        QVERIFY(root.eventStore()->events().isEmpty());
        const QStringList keys = m_preferences->allKeys();
        QVERIFY2(std::none_of(keys.begin(), keys.end(), [](const QString &k) { return k.startsWith(u"dayloom."); }),
                 qPrintable(keys.join(u", ")));
        QCOMPARE(m_google->disconnectCount(), 1);
    }

    // First start signed in: the window asks, "Allow" (Return on the focused button) answers,
    // and the calendars of the folder appear in the store.
    void firstStartAsksInTheWindowForTheCalendars()
    {
        const auto root = signedInRootWithCalendars();
        AppRoot::setInstance(root.get());
        QQmlApplicationEngine engine;
        QQuickWindow *window = loadMainWindow(engine);
        QVERIFY(window);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));

        root->windowAppeared();
        QObject *dialog = window->findChild<QObject *>(QStringLiteral("calendarAccessDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(root->calendarAccess()->message().contains(calendarRoot())); // outside the home folder
        QVERIFY(importedTitles(*root).isEmpty());

        QTRY_COMPARE(window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString(),
                     QStringLiteral("allowButton"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(importedTitles(*root), QStringList{u"Budget review"_qs});
        QVERIFY(root->localCalendarSync()->isEnabled());
        QVERIFY(!root->calendarAccess()->isAsking());
        QTRY_VERIFY(!dialog->property("visible").toBool());
        AppRoot::setInstance(nullptr);
    }

    // The window paints its first frame from the stored events while the folder is still being
    // read, and the folder's 2,000 events reach the store in one assignment.
    void firstFrameDoesNotWaitForTheCalendarFolder()
    {
        constexpr int kFolderEvents = 2000;
        for (int i = 0; i < kFolderEvents; ++i) {
            const QByteArray number = QByteArray::number(i);
            const QByteArray start = QDateTime(QDate(2024, 3, 1).addDays(i % 60), QTime(8 + i % 10, 0), QTimeZone::utc())
                                             .toString(u"yyyyMMdd'T'HHmmss'Z'"_qs)
                                             .toLatin1();
            writeFile(calendarRoot() + QStringLiteral("/Local/home/e%1.ics").arg(i),
                      calendarText("BEGIN:VEVENT\nUID:e" + number + "\nDTSTART:" + start
                                   + "\nDURATION:PT1H\nSUMMARY:Folder " + number + "\nEND:VEVENT\n"));
        }
        writeFile(m_folder->filePath(u"calendar-access"_qs), "granted\n");
        m_preferences->setBool(LocalCalendarSync::enabledKey, true);
        m_preferences->setBool(UserStore::loggedInKey, true);
        AppRoot root(*m_preferences, calendarRoot(), m_folder->filePath(u"calendar-access"_qs));
        CalendarEvent stored;
        stored.id = Uuid::create();
        stored.title = u"Stored"_qs;
        stored.startTime = utc("2024-03-11T14:00:00Z");
        stored.endTime = utc("2024-03-11T15:00:00Z");
        stored.date = root.eventStore()->calendar().startOfDay(stored.startTime);
        root.eventStore()->add(stored);
        // The folder's reading waits until the test lets it go.
        QSemaphore gate;
        root.calendarDatabase().setBeforeReadHook([&gate] {
            gate.acquire();
            gate.release();
        });

        AppRoot::setInstance(&root);
        QQmlApplicationEngine engine;
        QQuickWindow *window = loadMainWindow(engine);
        QVERIFY(window);
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        QSignalSpy changed(root.eventStore(), &EventStore::eventsChanged);
        root.windowAppeared();
        QTRY_VERIFY(!frames.isEmpty());
        QVERIFY(window->findChild<QObject *>(QStringLiteral("calendarView")));
        QVERIFY(root.localCalendarSync()->isSyncing());
        QCOMPARE(root.eventStore()->events().size(), 1);
        QCOMPARE(root.eventStore()->visibleEventsForDay(stored.startTime).size(), 1);

        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(!root.localCalendarSync()->isSyncing(), 30000);
        QCOMPARE(importedTitles(root).size(), kFolderEvents);
        QCOMPARE(changed.size(), 1);
        AppRoot::setInstance(nullptr);
    }

    // "Delete Account & Data" confirmed on the settings screen of the window runs the root's
    // deletion: the login screen follows.
    void settingsDeletionReachesTheRoot()
    {
        AppRoot root(*m_preferences, calendarRoot(), m_folder->filePath(QStringLiteral("calendar-access")));
        root.userStore()->continueWithoutGoogle(u"Ada"_qs, QString());
        CalendarEvent event;
        event.id = u"E1"_qs;
        root.eventStore()->add(event);
        AppRoot::setInstance(&root);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Dayloom/App/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        QObject *window = engine.rootObjects().constFirst();
        QObject *menu = window->findChild<QObject *>(QStringLiteral("menuState"));
        QVERIFY(menu);
        menu->setProperty("activeScreen", 2); // the settings
        QObject *settings = nullptr;
        QTRY_VERIFY((settings = window->findChild<QObject *>(QStringLiteral("settingsView"))));

        QVERIFY(QMetaObject::invokeMethod(settings, "deleteAccountConfirmed"));
        QTRY_VERIFY(!root.userStore()->isLoggedIn());
        QVERIFY(root.eventStore()->events().isEmpty());
        QTRY_VERIFY(window->findChild<QObject *>(QStringLiteral("loginView")));
        AppRoot::setInstance(nullptr);
    }

    // "Don't Allow", then "Allow Access…" and "Allow": the calendars show without a restart.
    void askingAgainAfterARefusalTurnsTheBridgeOn()
    {
        const auto root = signedInRootWithCalendars();
        CalendarAccessPrompt &prompt = *root->calendarAccess();
        root->windowAppeared();
        QTRY_VERIFY(prompt.isAsking());
        prompt.answer(false);
        QTRY_VERIFY(root->localCalendarSync()->isDenied());
        QVERIFY(!root->localCalendarSync()->isEnabled());
        QCOMPARE(root->localCalendarSync()->lastError(), std::nullopt);

        prompt.askAgain();
        QTRY_VERIFY(prompt.isAsking());
        prompt.answer(true);
        QTRY_COMPARE(importedTitles(*root), QStringList{u"Budget review"_qs});
        QVERIFY(root->localCalendarSync()->isEnabled());
        QVERIFY(root->localCalendarSync()->hasAccess());
        QVERIFY(!root->localCalendarSync()->isDenied());
    }

    // The answer is kept: the next start neither asks nor loses the calendars.
    void theAnswerIsKeptForTheNextStart()
    {
        {
            const auto root = signedInRootWithCalendars();
            root->windowAppeared();
            QTRY_VERIFY(root->calendarAccess()->isAsking());
            root->calendarAccess()->answer(true);
            QTRY_COMPARE(importedTitles(*root).size(), 1);
        }
        const auto again = signedInRootWithCalendars();
        again->windowAppeared();
        QTRY_COMPARE(importedTitles(*again), QStringList{u"Budget review"_qs});
        QVERIFY(!again->calendarAccess()->isAsking());
    }

    // Deleting the account after a Google synchronisation, an import of the calendars on this
    // computer, a chosen calendar for new events and a photo: nothing of it stays on the device,
    // Google hears nothing of it, and the .ics files stay as they were.
    void deletionLeavesNothingAndTouchesNoCalendar()
    {
        FakeGoogleCalendar server;
        server.addEvent(FakeGoogleCalendar::timedEvent(u"Remote"_qs, u"2024-03-20T15:00:00Z"_qs,
                                                       u"2024-03-20T16:00:00Z"_qs));
        m_google->setRefreshError(std::nullopt);
        m_google->setRestoreResult(googleUser());
        const auto root = signedInRootWithCalendars();
        root->googleApi().setApiRoot(server.rootUrl());
        root->windowAppeared();
        QTRY_VERIFY(root->calendarAccess()->isAsking());
        root->calendarAccess()->answer(true);
        QTRY_COMPARE(importedTitles(*root).size(), 1);
        QTRY_COMPARE(root->eventStore()->events().size(), 2);
        QTRY_VERIFY(!root->eventStore()->isSyncing());
        root->localCalendarSync()->setNewEventCalendar(u"Local/home"_qs);
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QCoro::waitFor(root->photoStore()->importPhotos(PhotoPickerItems{std::make_shared<MemoryPhotoPickerItem>(png)}));
        QCOMPARE(root->photoStore()->photos().size(), 1);

        const auto treeSnapshot = [this] {
            QMap<QString, QByteArray> files;
            QDirIterator it(calendarRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                files.insert(path, readAll(path));
            }
            return files;
        };
        const auto treeBefore = treeSnapshot();
        const qsizetype requestsBefore = server.requests().size();

        root->deleteAccountAndData();
        QTest::qWait(50); // anything the deletion started has had its turn
        QVERIFY(root->eventStore()->events().isEmpty());
        QVERIFY(root->eventStore()->pendingDeletes().isEmpty());
        QVERIFY(root->photoStore()->photos().isEmpty());
        QVERIFY(QDir(root->photoStore()->folder()).entryList(QDir::Files).isEmpty());
        QVERIFY(!root->localCalendarSync()->hasChosenCalendars());
        QCOMPARE(root->localCalendarSync()->newEventCalendarID(), std::nullopt);
        QVERIFY(root->userStore()->profile().name.isEmpty());
        QVERIFY(root->userStore()->profile().email.isEmpty());
        QVERIFY(!root->userStore()->isLoggedIn());
        const QStringList keys = m_preferences->allKeys();
        QVERIFY2(std::none_of(keys.begin(), keys.end(), [](const QString &k) { return k.startsWith(u"dayloom."); }),
                 qPrintable(keys.join(u", ")));
        QCOMPARE(server.requests().size(), requestsBefore);
        QCOMPARE(server.events().size(), 1);
        QCOMPARE(treeSnapshot(), treeBefore);
        // The answer to the calendar access question goes with the rest: the next user is asked.
        QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("calendar-access"))));
    }

    // Reminders still pending name the deleted events: they go at once, with the notification
    // store's unreadable copy, so that quitting right after the deletion leaves none on disk.
    void deletionRemovesPendingRemindersAtOnce()
    {
        FreedesktopNotificationCenter center(m_folder->filePath(u"notifications.json"_qs), nullptr, m_clock.get(),
                                             QDBusConnection(QString()));
        NotificationCenter::setShared(&center);
        const auto restoreCenter = qScopeGuard([this] { NotificationCenter::setShared(&m_notifications); });
        QVERIFY(QCoro::waitFor(center.add({u"dayloom.lecture.30"_qs, u"Lecture"_qs, QString(), true,
                                           m_clock->now().addingSeconds(3600)})));
        writeFile(m_folder->filePath(u"notifications.unreadable.json"_qs), "[{\"title\": \"Therapy\"}]");
        AppRoot root(*m_preferences);

        root.deleteAccountAndData();
        QVERIFY(QCoro::waitFor(center.pendingRequests()).isEmpty());
        QVERIFY(!QFile::exists(m_folder->filePath(u"notifications.unreadable.json"_qs)));
    }

    void homeFolderIsWrittenAsTilde_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("shown");
        QTest::newRow("below home") << u"/home/ada/.local/share/calendars"_qs << u"/home/ada"_qs
                                    << u"~/.local/share/calendars"_qs;
        QTest::newRow("home with slash") << u"/home/ada/cal/"_qs << u"/home/ada/"_qs << u"~/cal"_qs;
        QTest::newRow("home itself") << u"/home/ada"_qs << u"/home/ada"_qs << u"~"_qs;
        QTest::newRow("sibling sharing a prefix") << u"/home/adam/cal"_qs << u"/home/ada"_qs << u"/home/adam/cal"_qs;
        QTest::newRow("outside home") << u"/srv/calendars"_qs << u"/home/ada"_qs << u"/srv/calendars"_qs;
        QTest::newRow("home is the root") << u"/calendars"_qs << u"/"_qs << u"/calendars"_qs;
    }
    void homeFolderIsWrittenAsTilde()
    {
        QFETCH(QString, path);
        QFETCH(QString, home);
        QFETCH(QString, shown);
        QCOMPARE(CalendarAccessPrompt::homeRelativePath(path, home), shown);
    }

    // The account is deleted while the synchronisation waits for Google's listing: the listing
    // arrives and is dropped; nothing of the account comes back.
    void deleteAccountDuringAListingLeavesNothing()
    {
        FakeGoogleCalendar server;
        server.addEvent(FakeGoogleCalendar::timedEvent(QStringLiteral("Remote"), QStringLiteral("2024-03-20T15:00:00Z"),
                                                       QStringLiteral("2024-03-20T16:00:00Z")));
        server.holdNext("GET");
        m_google->setRefreshError(std::nullopt);
        m_google->setRestoreResult(googleUser());
        {
            AppRoot root(*m_preferences);
            root.googleApi().setApiRoot(server.rootUrl());
            root.windowAppeared();
            QTRY_COMPARE(server.heldCount(), 1);

            root.deleteAccountAndData();
            QVERIFY(!m_google->hasSignedInUser()); // before the revoke answer
            server.releaseHeld();
            QTest::qWait(100);
            QVERIFY(root.eventStore()->events().isEmpty());
            QVERIFY(!root.eventStore()->isSyncing());
            const QStringList keys = m_preferences->allKeys();
            QVERIFY2(std::none_of(keys.begin(), keys.end(), [](const QString &k) { return k.startsWith(u"dayloom."); }),
                     qPrintable(keys.join(u", ")));
        }
    }

    // Quitting while a request waits for its answer: the stored data is what the last completed
    // step left, and it reads back.
    void quittingDuringARequestKeepsTheLastCompletedStep()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("prefs.sqlite"));
        FakeGoogleCalendar server;
        server.addEvent(FakeGoogleCalendar::timedEvent(QStringLiteral("Remote"), QStringLiteral("2024-03-20T15:00:00Z"),
                                                       QStringLiteral("2024-03-20T16:00:00Z")));
        m_google->setRefreshError(std::nullopt);
        m_google->setRestoreResult(googleUser());
        CalendarEvent added;
        {
            Preferences preferences(std::make_unique<SqlitePreferenceBackend>(database));
            AppRoot root(preferences);
            root.googleApi().setApiRoot(server.rootUrl());
            root.windowAppeared();
            QTRY_COMPARE(root.eventStore()->events().size(), 1);
            QTRY_VERIFY(!root.eventStore()->isSyncing());

            // The deletion completes; the insert after it is still waiting when the window closes.
            server.holdNext("POST");
            root.eventStore()->remove(root.eventStore()->events()[0]);
            added.id = Uuid::create();
            added.title = QStringLiteral("Unsent");
            root.eventStore()->add(added);
            QTRY_COMPARE(server.heldCount(), 1);
            QVERIFY(root.eventStore()->pendingDeletes().isEmpty());
        }
        server.releaseHeld();
        QTest::qWait(50);

        Preferences reopened(std::make_unique<SqlitePreferenceBackend>(database));
        EventStore store(reopened, nullptr, dir.filePath(QStringLiteral("r")));
        QCOMPARE(store.events().size(), 1);
        QCOMPARE(store.events()[0].title, QStringLiteral("Unsent"));
        QVERIFY(store.events()[0].isDirty);
        QVERIFY(!store.events()[0].googleEventId);
        QVERIFY(store.pendingDeletes().isEmpty());
    }

    // Copies of unreadable stored data may hold the profile: deleting the account takes them too.
    void deleteAccountRemovesRecoveredCopies()
    {
        AppRoot root(*m_preferences);
        QVERIFY(RecoveryCopy::keep(RecoveryCopy::defaultFolder(), QStringLiteral("profile"),
                                   "{\"name\":\"Ada\",\"email\":\"ada@example.com\""));
        root.deleteAccountAndData();
        QVERIFY(!QDir(RecoveryCopy::defaultFolder()).exists());
    }

    // After travelling, a new event's all-day dates must mean the same days to the store, the
    // views and the synchronisation: all of them move to the new zone together.
    void aNewSystemTimeZoneMovesTheStoreAndTheViews()
    {
        qputenv("TZ", "America/New_York");
        AppRoot root(*m_preferences);
        root.windowAppeared();
        root.startupSettled();
        QCOMPARE(root.eventStore()->calendar().timeZone().id(), QByteArray("America/New_York"));
        QSignalSpy moved(root.eventStore(), &EventStore::calendarChanged);

        qputenv("TZ", "Asia/Tokyo");
        root.applicationStateChanged(Qt::ApplicationInactive);
        root.applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(root.eventStore()->calendar().timeZone().id(), QByteArray("Asia/Tokyo"));
        QCOMPARE(moved.count(), 1);
        root.applicationStateChanged(Qt::ApplicationInactive);
        root.applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(moved.count(), 1); // no change, no announcement
        qunsetenv("TZ");
    }

    // Every return to the window counts, the first one included, whether the window started in
    // front or not; only the state it starts in is no return.
    void everyReturnToTheWindowCounts_data()
    {
        QTest::addColumn<bool>("startsInFront");
        QTest::newRow("started in front") << true;
        QTest::newRow("started behind another window") << false;
    }

    void everyReturnToTheWindowCounts()
    {
        QFETCH(bool, startsInFront);
        m_google->setRestoreResult(googleUser());
        AppRoot root(*m_preferences);
        root.windowAppeared();
        // The state the window reaches during the start-up.
        root.applicationStateChanged(startsInFront ? Qt::ApplicationActive : Qt::ApplicationInactive);
        QTRY_VERIFY(m_google->refreshCount() >= 1); // the start-up's synchronisation
        root.startupSettled();
        QTest::qWait(50);
        const int atStart = m_google->refreshCount();

        if (startsInFront)
            root.applicationStateChanged(Qt::ApplicationInactive);
        root.applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(m_google->refreshCount(), atStart + 1);
        root.applicationStateChanged(Qt::ApplicationActive); // no change, no return
        root.applicationStateChanged(Qt::ApplicationInactive);
        root.applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(m_google->refreshCount(), atStart + 2);
        QTest::qWait(50);
        QCOMPARE(m_google->refreshCount(), atStart + 2);
    }
};

QTEST_MAIN(TestAppRoot)
#include "test_approot.moc"
