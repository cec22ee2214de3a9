import QtQuick
import QtTest
import Dayloom.Ui
import Dayloom.Calendar
import Dayloom.CalendarTesting

// The toolbar's synchronisation state: activity while a pass runs, a red mark with the error as
// its tooltip afterwards, and nothing once the error is gone. Activating the mark asks for the
// settings, by mouse and by keyboard.
TestCase {
    id: testCase
    name: "SyncIndicator"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    Component {
        id: fixtureComponent
        CalendarTestFixture {}
    }

    Component {
        id: viewComponent
        CalendarView {
            width: testCase.width
            height: testCase.height
        }
    }

    SignalSpy {
        id: settingsSpy
        signalName: "settingsRequested"
    }

    function test_statesAndActivation() {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        const view = createTemporaryObject(viewComponent, testCase, { store: fixture.store })
        settingsSpy.target = view
        settingsSpy.clear()
        const button = findChild(view, "syncStateButton")
        const activity = findChild(view, "syncActivity")
        const mark = findChild(view, "syncErrorMark")
        verify(!button.visible)

        fixture.setSyncState(true, "")
        tryVerify(() => button.visible && activity.visible)
        verify(!mark.visible)
        verify(!button.enabled) // nothing to open while it runs
        mouseClick(button)
        compare(settingsSpy.count, 0)

        // A run that ends with an error: the mark replaces the activity, even while the next
        // run starts the mark gives way to it.
        fixture.setSyncState(false, "Google Calendar answered 503.")
        tryVerify(() => mark.visible && !activity.visible)
        compare(findChild(view, "syncIndicator").toolTip, "Google Calendar answered 503.")
        mouseClick(button)
        compare(settingsSpy.count, 1)
        button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        compare(settingsSpy.count, 3)

        fixture.setSyncState(true, "Google Calendar answered 503.")
        tryVerify(() => activity.visible && !mark.visible)

        fixture.setSyncState(false, "")
        tryVerify(() => !button.visible)
    }

    Component {
        id: onlineAccountsComponent
        QtObject {
            property bool isSyncing: false
            property string syncError: ""
        }
    }

    // The online calendar accounts show on the same indicator; Google's own error comes first.
    function test_onlineAccounts() {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        const accounts = createTemporaryObject(onlineAccountsComponent, testCase)
        const view = createTemporaryObject(viewComponent, testCase, { store: fixture.store, onlineAccounts: accounts })
        const button = findChild(view, "syncStateButton")
        const indicator = findChild(view, "syncIndicator")
        verify(!button.visible)

        accounts.isSyncing = true
        tryVerify(() => button.visible && findChild(view, "syncActivity").visible)
        accounts.isSyncing = false
        accounts.syncError = "alice@dav.example: The server did not accept the user name or password."
        tryVerify(() => findChild(view, "syncErrorMark").visible)
        compare(indicator.toolTip, accounts.syncError)

        fixture.setSyncState(false, "Google Calendar answered 503.")
        tryCompare(indicator, "toolTip", "Google Calendar answered 503.")
        fixture.setSyncState(false, "")
        accounts.syncError = ""
        tryVerify(() => !button.visible)
    }
}
