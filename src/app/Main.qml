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

    RootContent {
        id: content
        anchors.fill: parent
        focus: true
        userStore: AppRoot.userStore
        eventStore: AppRoot.eventStore
        photoStore: AppRoot.photoStore
        localCalendarSync: AppRoot.localCalendarSync
        calendarAccess: AppRoot.calendarAccess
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

    CalendarAccessDialog {
        prompt: AppRoot.calendarAccess
    }

    // Told once per run, e.g. that a locked keyring keeps the Google sign-in from being remembered.
    AlertDialog {
        title: "Sign-In Not Remembered"
        message: AppRoot.userStore.googleNotice
        shown: message !== ""
        onDismissed: AppRoot.userStore.dismissGoogleNotice()
    }
}
