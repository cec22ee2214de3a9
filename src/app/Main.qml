import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Shell
import Dayloom.App

ApplicationWindow {
    id: window
    title: "Dayloom"
    width: 1200
    height: 800
    minimumWidth: 900
    minimumHeight: 640
    visible: true
    color: Theme.systemBackground
    palette.highlight: Theme.accent
    palette.button: Theme.accent
    // The controls' own colours follow the light or dark style too.
    palette.window: Theme.systemBackground
    palette.windowText: Theme.primary
    palette.base: Theme.systemBackground
    palette.alternateBase: Theme.groupedBackground
    palette.text: Theme.primary
    palette.placeholderText: Theme.tertiary
    palette.mid: Theme.gray4
    // Right-to-left languages mirror the whole window: side menu, panels, rows and arrows.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    // Asked before quitting would lose changes that could not be written.
    property bool quitConfirmed: false
    onClosing: (close) => {
        if (!quitConfirmed && AppRoot.saveStatus.quitQuestion !== "" && !AppRoot.saveStatus.retryNow()) {
            close.accepted = false
            quitQuestion.open()
        }
    }

    SaveFailureBar {
        id: saveFailureBar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        status: AppRoot.saveStatus
    }

    RootContent {
        id: content
        anchors { top: saveFailureBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        focus: true
        userStore: AppRoot.userStore
        eventStore: AppRoot.eventStore
        photoStore: AppRoot.photoStore
        localCalendarSync: AppRoot.localCalendarSync
        calendarAccess: AppRoot.calendarAccess
        caldavAccounts: AppRoot.caldavAccounts
        onDeleteAccountRequested: AppRoot.deleteAccountAndData()
    }

    // A later launch's date and clicked reminders show their day or event once somebody is signed in;
    // a day asked for before that waits for the main view.
    Connections {
        target: AppRoot.windowRequests
        function onDayRequested(day) { window.showPendingDay() }
        function onFileRequested(path) { window.showPendingFile() }
        function onEventRequested(eventId) {
            if (content.mainView)
                content.mainView.showEvent(eventId)
        }
    }
    Connections {
        target: content
        function onMainViewChanged() {
            window.showPendingDay()
            window.showPendingFile()
        }
    }
    // A calendar file from the command line or a later launch: its import preview.
    function showPendingFile() {
        const path = AppRoot.windowRequests.pendingFile
        if (!content.mainView || path === "")
            return
        content.mainView.openCalendarFile(path)
        AppRoot.windowRequests.clearPendingFile()
    }
    function showPendingDay() {
        const day = AppRoot.windowRequests.pendingDay
        if (!content.mainView || isNaN(day.getTime()))
            return
        content.mainView.showDay(day)
        AppRoot.windowRequests.clearPendingDay()
    }

    ConfirmationDialog {
        id: quitQuestion
        title: AppRoot.saveStatus.quitQuestion
        ConfirmationAction {
            text: qsTr("Quit")
            destructive: true
            onTriggered: {
                window.quitConfirmed = true
                window.close()
            }
        }
    }

    // Another Google account signed in while the previous one's changes were not sent yet.
    ConfirmationDialog {
        id: accountSwitchQuestion
        title: AppRoot.eventStore.accountSwitchQuestion
        ConfirmationAction {
            //: %1 is the e-mail address of the Google account signed in before.
            text: qsTr("Sign In as %1").arg(AppRoot.eventStore.previousAccount)
            onTriggered: AppRoot.userStore.signOut()
        }
        ConfirmationAction {
            text: qsTr("Keep Them on This Computer Only")
            onTriggered: AppRoot.eventStore.keepUnsentChangesHere()
        }
    }
    Connections {
        target: AppRoot.eventStore
        function onAccountSwitchChanged() {
            if (AppRoot.eventStore.accountSwitchQuestion !== "")
                accountSwitchQuestion.open()
            else
                accountSwitchQuestion.close()
        }
    }

    CalendarAccessDialog {
        prompt: AppRoot.calendarAccess
    }

    // Told once per run, e.g. that a locked keyring keeps the Google sign-in from being remembered.
    AlertDialog {
        title: qsTr("Sign-In Not Remembered")
        message: AppRoot.userStore.googleNotice
        shown: message !== ""
        onDismissed: AppRoot.userStore.dismissGoogleNotice()
    }
}
