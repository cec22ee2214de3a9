#include "settingsstores.h"
#include "settingsmodel.h"
#include "translations.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// The settings screen's rules over real stores: the account row, the Google section, the
// calendars on this computer with their switches and the calendar for new events, and the
// default reminder.
class TestSettingsModel : public QObject
{
    Q_OBJECT

    RecordingNotificationCenter m_notifications;
    QStringList m_log; // permission requests and reschedules, in order
    std::unique_ptr<SettingsStores> m_stores;
    std::unique_ptr<SettingsModel> m_model;

    void makeModel()
    {
        m_model = std::make_unique<SettingsModel>();
        m_model->setGoogleClient(&m_stores->google);
        m_model->setNotificationCenter(&m_notifications);
        m_model->setRescheduler([this](const EventList &events) {
            m_log.append(u"reschedule %1"_s.arg(events.size()));
        });
        m_model->setUserStore(m_stores->userStore.get());
        m_model->setEventStore(m_stores->eventStore.get());
        m_model->setLocalCalendarSync(m_stores->bridge.get());
        m_model->setCalendarAccess(m_stores->prompt.get());
    }

    // Turns the calendars on this computer on, answering "Allow".
    void allowLocalCalendars()
    {
        m_model->showLocalCalendars();
        QTRY_VERIFY(m_stores->prompt->isAsking());
        m_stores->prompt->answer(true);
        QTRY_COMPARE(m_model->localState(), SettingsModel::LocalOn);
    }

    LocalCalendarRow calendarEntry(const QString &id) const
    {
        for (const LocalCalendarRow &row : m_model->localCalendars()->rows())
            if (row.id == id)
                return row;
        return {};
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // English with its plural forms ("1 hour before"), as the application shows it.
        Translations::install(*QCoreApplication::instance(), QStringLiteral("en"), {});
    }

    void init()
    {
        m_log.clear();
        m_notifications.authorizationRequests = 0;
        m_notifications.grants = true;
        m_notifications.log = &m_log;
        m_stores = std::make_unique<SettingsStores>();
        makeModel();
    }
    void cleanup()
    {
        m_model.reset();
        m_stores.reset();
    }

    void accountRowShowsYouForAnEmptyName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("named") << u"Ada"_s << u"Ada"_s;
        QTest::newRow("empty") << QString() << u"You"_s;
        QTest::newRow("blank") << u"  "_s << u"You"_s;
    }
    void accountRowShowsYouForAnEmptyName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QSignalSpy changed(m_model.get(), &SettingsModel::accountChanged);
        m_stores->userStore->continueWithoutGoogle(name, u"ada@example.org"_s);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(m_model->accountName(), shown);
        QCOMPARE(m_model->accountEmail(), u"ada@example.org"_s);
    }

    void syncNowNeedsAGoogleUserAndWaitsForARunningSync()
    {
        QVERIFY(!m_model->googleConnected());
        QVERIFY(!m_model->canSyncNow());

        QSignalSpy changed(m_model.get(), &SettingsModel::googleChanged);
        m_stores->google.setUser(FakeGoogleSignInClient::user(u"ada@gmail.com"_s));
        QVERIFY(changed.count() >= 1);
        QVERIFY(m_model->googleConnected());
        QVERIFY(m_model->canSyncNow());

        m_stores->eventStore->setSyncing(true);
        QVERIFY(m_model->isSyncing());
        QVERIFY(!m_model->canSyncNow());
        m_stores->eventStore->setLastSyncError(u"Google Calendar answered 503."_s);
        m_stores->eventStore->setSyncing(false);
        QVERIFY(m_model->canSyncNow());
        QCOMPARE(m_model->syncError(), u"Google Calendar answered 503."_s);
    }

    // Off until asked; "Don't Allow" is the denied state; "Allow Access…" and "Allow" turn the
    // section on, with the calendars of the folder, without building anything anew.
    void localSectionFollowsTheAnswers()
    {
        QCOMPARE(m_model->localState(), SettingsModel::LocalOff);
        QCOMPARE(m_model->localStatusText(), u"Showing events from the calendars in ~/.local/share/calendars"_s);
        QVERIFY(m_model->canOpenCalendarFolder());

        QSignalSpy changed(m_model.get(), &SettingsModel::localChanged);
        m_model->showLocalCalendars();
        QTRY_VERIFY(m_stores->prompt->isAsking());
        m_stores->prompt->answer(false);
        QTRY_COMPARE(m_model->localState(), SettingsModel::LocalDenied);
        QVERIFY(changed.count() >= 1);

        m_model->allowLocalAccess();
        QTRY_VERIFY(m_stores->prompt->isAsking());
        m_stores->prompt->answer(true);
        QTRY_COMPARE(m_model->localState(), SettingsModel::LocalOn);
        QCOMPARE(m_model->localCalendars()->rowCount(), 3);

        m_model->stopShowingLocalCalendars();
        QCOMPARE(m_model->localState(), SettingsModel::LocalOff);
    }

    void calendarFolderCannotBeOpenedWhenItDoesNotExist()
    {
        QVERIFY(QDir(m_stores->root()).removeRecursively());
        m_stores->prompt->recheckFolder();
        QVERIFY(!m_model->canOpenCalendarFolder());
        int opened = 0;
        m_stores->prompt->setFolderOpener([&](const QString &) { return ++opened, true; });
        m_model->openCalendarFolder();
        QCOMPARE(opened, 0);

        QDir().mkpath(m_stores->root());
        m_model->openCalendarFolder(); // looks again first
        QCOMPARE(opened, 1);
        QVERIFY(m_model->canOpenCalendarFolder());
    }

    // Before any choice the switches show the default calendars (the local source); a flip makes
    // the choice explicit and the switches follow `chosenIDs`.
    void switchesFollowTheChoiceAndTheDefaults()
    {
        allowLocalCalendars();
        QCOMPARE(calendarEntry(u"Local/home"_s).shown, true);
        QCOMPARE(calendarEntry(u"Work/team"_s).shown, false);
        QCOMPARE(calendarEntry(u"Work/team"_s).source, u"Work"_s);
        QCOMPARE(calendarEntry(u"Work/holidays"_s).title, u"Holidays"_s);
        QVERIFY(calendarEntry(u"Work/holidays"_s).readOnly);
        QVERIFY(!calendarEntry(u"Work/team"_s).readOnly);

        m_model->setCalendarShown(u"Work/team"_s, true);
        m_model->setCalendarShown(u"Local/home"_s, false);
        QCOMPARE(m_stores->bridge->chosenIdList(), QStringList{u"Work/team"_s});
        QCOMPARE(calendarEntry(u"Local/home"_s).shown, false);
        QCOMPARE(calendarEntry(u"Work/team"_s).shown, true);
    }

    // A read-only calendar gets its switch but is not offered for new events; Dayloom's own events
    // come first ("My Events", or "Google Calendar" while signed in to Google) and choosing them
    // clears the stored calendar.
    void newEventsGoToAWritableCalendarOrToGoogle()
    {
        allowLocalCalendars();
        QCOMPARE(m_model->localCalendars()->rowCount(), 3);
        QCOMPARE(m_model->newEventChoices(), (QStringList{u"My Events"_s, u"Home (Local)"_s, u"Team (Work)"_s}));
        QSignalSpy choicesChanged(m_model.get(), &SettingsModel::localChanged);
        m_stores->google.setUser(FakeGoogleSignInClient::user(u"ada@gmail.com"_s));
        QVERIFY(!choicesChanged.isEmpty());
        QCOMPARE(m_model->newEventChoices(), (QStringList{u"Google Calendar"_s, u"Home (Local)"_s, u"Team (Work)"_s}));
        QCOMPARE(m_model->newEventIndex(), 0);

        m_model->chooseNewEventCalendar(2);
        QCOMPARE(m_stores->preferences.string(LocalCalendarSync::newEventKey), std::optional<QString>(u"Work/team"_s));
        QCOMPARE(m_model->newEventIndex(), 2);
        QCOMPARE(calendarEntry(u"Work/team"_s).shown, true); // chosen, so shown

        m_model->chooseNewEventCalendar(0);
        QVERIFY(!m_stores->preferences.contains(LocalCalendarSync::newEventKey));
        QCOMPARE(m_stores->bridge->newEventCalendarID(), std::nullopt);
        QCOMPARE(m_model->newEventIndex(), 0);
    }

    // "None" reschedules without asking; a reminder asks for permission first, then reschedules.
    void defaultReminderAsksOnlyForAReminder()
    {
        QCOMPARE(m_model->reminderChoices().first(), u"None"_s);
        QCOMPARE(m_model->reminderChoices().at(1), u"15 minutes before"_s);
        QCOMPARE(m_model->reminderChoices().at(4), u"1 hour before"_s);
        CalendarEvent event;
        event.id = u"E1"_s;
        m_stores->eventStore->add(event);

        m_model->chooseReminder(0);
        QTRY_COMPARE(m_log, QStringList{u"reschedule 1"_s});
        QCOMPARE(m_model->reminderIndex(), 0);

        m_log.clear();
        QSignalSpy changed(m_model.get(), &SettingsModel::preferencesChanged);
        m_model->chooseReminder(1);
        QTRY_COMPARE(m_log, (QStringList{u"permission"_s, u"reschedule 1"_s}));
        QCOMPARE(m_stores->preferences.integer(SettingsModel::defaultReminderKey), 15);
        QCOMPARE(m_model->reminderIndex(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!m_model->notificationsUnavailable());
    }

    // No notification service: the permission is refused, the choice is kept, and the section
    // says so until a later check finds one.
    void refusedNotificationsAreReported()
    {
        m_notifications.grants = false;
        m_model->chooseReminder(4);
        QTRY_VERIFY(m_model->notificationsUnavailable());
        QCOMPARE(m_stores->preferences.integer(SettingsModel::defaultReminderKey), 60);

        m_notifications.grants = true;
        QSignalSpy changed(m_model.get(), &SettingsModel::notificationsChanged);
        m_model->checkNotifications();
        QTRY_VERIFY(!m_model->notificationsUnavailable());
        QCOMPARE(changed.count(), 1);
    }

    void displaySwitchesAreBoundToTheirKeys()
    {
        QVERIFY(m_model->showHolidays());
        QVERIFY(m_model->showSidePanels());
        QSignalSpy changed(m_model.get(), &SettingsModel::preferencesChanged);
        m_model->setShowHolidays(false);
        m_model->setShowHolidays(false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_stores->preferences.optionalBool(SettingsModel::showHolidaysKey), std::optional<bool>(false));
        m_stores->preferences.setBool(SettingsModel::showSidePanelsKey, false); // e.g. from the side panels
        QCOMPARE(changed.count(), 2);
        QVERIFY(!m_model->showSidePanels());
    }
};

QTEST_MAIN(TestSettingsModel)
#include "test_settingsmodel.moc"
