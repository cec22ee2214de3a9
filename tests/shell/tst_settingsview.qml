import QtQuick
import QtQuick.Controls
import QtTest
import Dayloom.Ui
import Dayloom.Shell
import Dayloom.ShellTesting

// The settings screen over stores in memory and a temporary calendar folder ("Home" writable and
// local, "Team" writable, "Holidays" read-only): what each section shows, the access question
// asked again after a refusal, the confirmation dialogs, and the keyboard.
TestCase {
    id: testCase
    name: "SettingsView"
    width: 900
    height: 640
    visible: true
    when: windowShown

    Component {
        id: fixtureComponent
        SettingsFixture {}
    }

    Component {
        id: viewComponent
        SettingsView {
            width: testCase.width
            height: testCase.height
        }
    }

    SignalSpy {
        id: deleteSpy
        signalName: "deleteAccountConfirmed"
    }

    function makeView(setUp) {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        if (setUp)
            setUp(fixture)
        const view = createTemporaryObject(viewComponent, testCase, {
            userStore: fixture.userStore, eventStore: fixture.eventStore, photoStore: fixture.photoStore,
            localCalendarSync: fixture.localCalendarSync, calendarAccess: fixture.calendarAccess
        })
        view.forceActiveFocus()
        waitForRendering(view)
        return { fixture: fixture, view: view }
    }

    function shown(view, name) {
        const item = findChild(view, name)
        return item !== null && item.visible
    }

    // Answers the access question from the section's button ("Show …" or "Allow Access…").
    // Presses a button with the keyboard: focus scrolls it into view, Space presses it.
    function press(view, name) {
        findChild(view, name).forceActiveFocus()
        keyClick(Qt.Key_Space)
    }

    function answerAccess(t, buttonName, granted) {
        mouseClick(findChild(t.view, buttonName))
        tryVerify(() => t.fixture.calendarAccess.isAsking)
        t.fixture.calendarAccess.answer(granted)
    }

    function test_accountRowAndGoogleSection() {
        const t = makeView()
        compare(findChild(t.view, "accountName").text, "You")
        compare(findChild(t.view, "accountEmail").text, "ada@example.org")
        compare(findChild(t.view, "settingsAvatar").size, 44)
        verify(!shown(t.view, "syncNowButton"))

        t.fixture.connectGoogle()
        tryVerify(() => shown(t.view, "syncNowButton"))
        const syncNow = findChild(t.view, "syncNowButton")
        verify(syncNow.enabled)
        verify(!shown(t.view, "syncActivity"))

        t.fixture.setSyncState(true, "")
        verify(!syncNow.enabled)
        verify(shown(t.view, "syncActivity"))
        t.fixture.setSyncState(false, "Google Calendar answered 503.")
        verify(syncNow.enabled)
        verify(shown(t.view, "syncError"))
        compare(findChild(t.view, "syncError").text, "Google Calendar answered 503.")
    }

    // Off, then "Don't Allow": the way back is "Allow Access…"; "Allow" shows the calendars with
    // their switches, the read-only one not offered for new events.
    function test_deniedThenAllowedShowsTheCalendars() {
        const t = makeView()
        verify(shown(t.view, "showLocalButton"))
        answerAccess(t, "showLocalButton", false)
        tryVerify(() => shown(t.view, "allowAccessButton"))
        verify(shown(t.view, "openFolderButton"))
        verify(shown(t.view, "deniedText"))
        verify(!shown(t.view, "showLocalButton"))

        answerAccess(t, "allowAccessButton", true)
        tryVerify(() => shown(t.view, "localStatus"))
        verify(!shown(t.view, "allowAccessButton"))
        for (let i = 0; i < 3; ++i)
            verify(shown(t.view, "calendarSwitch" + i), "switch " + i)
        const picker = findChild(t.view, "newEventPicker")
        compare(picker.count, 3) // "My Events", Home, Team
        compare(picker.displayText, "My Events")

        // Sorted by source: Local/home, Work/holidays, Work/team. Home is shown by default.
        verify(findChild(t.view, "calendarSwitch0").checked)
        verify(!findChild(t.view, "calendarSwitch2").checked)
        const team = findChild(t.view, "calendarSwitch2")
        waitForRendering(t.view)
        mouseClick(team)
        tryVerify(() => team.checked && t.fixture.isCalendarShown("Team"))
        // The stored choice redraws the row in place: Space on the focused switch turns it off
        // again and the focus stays on it.
        team.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryVerify(() => !team.checked)
        verify(team.activeFocus)
        verify(!t.fixture.isCalendarShown("Team"))

        press(t.view, "stopLocalButton")
        tryVerify(() => shown(t.view, "showLocalButton"))
    }

    // A calendar folder made while the screen is open shows up without leaving it.
    function test_aNewCalendarAppearsLive() {
        const t = makeView()
        answerAccess(t, "showLocalButton", true)
        tryVerify(() => shown(t.view, "calendarSwitch2"))
        t.fixture.addCalendar("Work", "trips", "Trips")
        tryVerify(() => shown(t.view, "calendarSwitch3"), 10000)
    }

    function test_notificationCaptionWhenNoServiceAnswers() {
        const t = makeView((fixture) => fixture.setNotificationsAnswer(false))
        tryVerify(() => shown(t.view, "notificationsCaption"))
        t.fixture.setNotificationsAnswer(true)
        const picker = findChild(t.view, "reminderPicker")
        picker.activated(1) // "15 minutes before" asks again
        tryVerify(() => !shown(t.view, "notificationsCaption"))
    }

    // Both dialogs start on "Cancel", which Escape chooses; the destructive button acts.
    function test_confirmationDialogs() {
        const t = makeView()
        deleteSpy.target = t.view
        deleteSpy.clear()
        const signOutDialog = findChild(t.view, "signOutDialog")
        const deleteDialog = findChild(t.view, "deleteDialog")

        press(t.view, "deleteAccountButton")
        tryCompare(deleteDialog, "opened", true)
        compare(deleteDialog.title, "Delete your account and all Dayloom data on this device? This can't be undone.")
        const cancel = findChild(deleteDialog.contentItem, "dialogButton1")
        compare(cancel.text, "Cancel")
        verify(cancel.activeFocus)
        keyClick(Qt.Key_Escape)
        tryCompare(deleteDialog, "visible", false)
        verify(!t.view.confirmingDelete)
        compare(deleteSpy.count, 0)

        press(t.view, "deleteAccountButton")
        tryCompare(deleteDialog, "opened", true)
        mouseClick(findChild(deleteDialog.contentItem, "dialogButton0"))
        compare(deleteSpy.count, 1)

        press(t.view, "signOutButton")
        tryCompare(signOutDialog, "opened", true)
        compare(signOutDialog.title, "Sign out of Dayloom?")
        verify(findChild(signOutDialog.contentItem, "dialogButton1").activeFocus)
        keyClick(Qt.Key_Backtab) // back to "Sign Out", then Return
        verify(findChild(signOutDialog.contentItem, "dialogButton0").activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(() => !t.fixture.userStore.isLoggedIn)
    }

    // Tab reaches every control in order, and Space and Return work them.
    function test_keyboard() {
        const t = makeView((fixture) => fixture.connectGoogle())
        findChild(t.view, "menuButton").forceActiveFocus()
        const reached = []
        for (let i = 0; i < 12; ++i) {
            keyClick(Qt.Key_Tab)
            const item = t.view.Window.activeFocusItem
            if (item && item.objectName !== "")
                reached.push(item.objectName)
        }
        for (const name of ["syncNowButton", "showLocalButton", "reminderPicker", "holidaysSwitch",
                            "sidePanelsSwitch", "signOutButton", "deleteAccountButton"])
            verify(reached.indexOf(name) >= 0, name + " in " + reached)

        const holidays = findChild(t.view, "holidaysSwitch")
        holidays.forceActiveFocus()
        verify(holidays.checked)
        keyClick(Qt.Key_Space)
        verify(!holidays.checked)
        compare(t.view.model.showHolidays, false)
        keyClick(Qt.Key_Return)
        verify(holidays.checked)
        compare(t.view.model.showHolidays, true)

        const picker = findChild(t.view, "reminderPicker")
        picker.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryVerify(() => picker.popup.opened)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryVerify(() => !picker.popup.visible)
        compare(t.view.model.reminderIndex, 1)

        findChild(t.view, "showLocalButton").forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryVerify(() => t.fixture.calendarAccess.isAsking)
        t.fixture.calendarAccess.answer(false)
    }
}
