import QtQuick
import Dayloom.Ui
import Dayloom.Account
import Dayloom.Photos
import Dayloom.Shell

// What the window shows: the main view while somebody is signed in, made anew at each sign-in
// with the menu closed on the calendar, and the login screen otherwise, at most 760 wide and
// centred.
//   RootContent { anchors.fill: parent; userStore: …; eventStore: …; photoStore: …; localCalendarSync: … }
Item {
    id: root

    property UserStore userStore
    property EventStore eventStore
    property PhotoStripStore photoStore
    property QtObject localCalendarSync
    property QtObject calendarAccess
    property QtObject caldavAccounts
    // "Delete Account & Data" was confirmed in the settings.
    signal deleteAccountRequested()
    readonly property alias content: loader.item
    // The main view while somebody is signed in, null otherwise.
    readonly property var mainView: loader.sourceComponent === signedInContent ? loader.item : null

    Loader {
        id: loader
        anchors.fill: parent
        focus: true
        sourceComponent: root.userStore && root.userStore.isLoggedIn ? signedInContent : loginContent
    }

    Component {
        id: signedInContent

        MainView {
            objectName: "mainView"
            focus: true
            userStore: root.userStore
            eventStore: root.eventStore
            photoStore: root.photoStore
            localCalendarSync: root.localCalendarSync
            calendarAccess: root.calendarAccess
            caldavAccounts: root.caldavAccounts
            onDeleteAccountRequested: root.deleteAccountRequested()
        }
    }

    Component {
        id: loginContent

        Item {
            LoginView {
                objectName: "loginView"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 760)
                height: parent.height
                userStore: root.userStore
            }
        }
    }
}
