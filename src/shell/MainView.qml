import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Dayloom.Ui
import Dayloom.Account
import Dayloom.Calendar
import Dayloom.Photos
import Dayloom.Shell

// The window's content while somebody is signed in: the active screen (calendar, profile or
// settings) and, over it, the dimming layer and the side menu that switches between them.
// F9 and every screen's menu button open and close the menu; Escape and a click outside close it.
//   MainView { userStore: …; eventStore: …; photoStore: …; localCalendarSync: … }
FocusScope {
    id: root

    property UserStore userStore
    property EventStore eventStore
    property PhotoStripStore photoStore
    property QtObject localCalendarSync
    property QtObject calendarAccess
    property QtObject caldavAccounts
    // "Delete Account & Data" was confirmed in the settings.
    signal deleteAccountRequested()
    readonly property alias menu: menuState
    readonly property alias screen: screenLoader.item

    // Every change of showingMenu: the fade, the slide and the screen's enabling.
    readonly property int menuDuration: 250

    MenuState {
        id: menuState
        objectName: "menuState"
    }

    // Behind the width-limited screens, edge to edge.
    Rectangle {
        anchors.fill: parent
        color: Theme.systemBackground
    }

    Loader {
        id: screenLoader
        objectName: "screenLoader"
        anchors.horizontalCenter: parent.horizontalCenter
        width: menuState.maximumScreenWidth > 0 ? Math.min(parent.width, menuState.maximumScreenWidth) : parent.width
        height: parent.height
        // Inert while the menu is open: no clicks, no keys, controls drawn as inactive.
        enabled: !menuState.showingMenu
        focus: !menuState.showingMenu
        // A new screen each time one is chosen, so that nothing of the one left behind remains.
        sourceComponent: menuState.activeScreen === MenuScreen.Profile ? profileScreen
                       : menuState.activeScreen === MenuScreen.Settings ? settingsScreen
                       : calendarScreen
        onLoaded: if (!menuState.showingMenu) item.forceActiveFocus()
    }

    Component {
        id: calendarScreen

        CalendarView {
            id: calendarView
            objectName: "calendarView"
            store: root.eventStore
            userStore: root.userStore
            photoStore: root.photoStore
            onlineAccounts: root.caldavAccounts
            onMenuTapped: menuState.toggleMenu()
            onAvatarTapped: menuState.showProfile()
            onSettingsRequested: menuState.activeScreen = MenuScreen.Settings

            // The calendars on this computer are read for whatever dates the user browses.
            function browseLocalCalendars() {
                if (root.localCalendarSync)
                    root.localCalendarSync.browse(screen.selectedDate, screen.showsYearGrid)
            }
            Connections {
                target: calendarView.screen
                function onSelectedDateChanged() { calendarView.browseLocalCalendars() }
                function onModeChanged() { calendarView.browseLocalCalendars() }
            }
        }
    }

    Component {
        id: profileScreen

        ProfileView {
            objectName: "profileView"
            userStore: root.userStore
            onMenuTapped: menuState.toggleMenu()
        }
    }

    Component {
        id: settingsScreen

        SettingsView {
            objectName: "settingsView"
            userStore: root.userStore
            eventStore: root.eventStore
            photoStore: root.photoStore
            localCalendarSync: root.localCalendarSync
            calendarAccess: root.calendarAccess
            caldavAccounts: root.caldavAccounts
            onMenuTapped: menuState.toggleMenu()
            onDeleteAccountConfirmed: root.deleteAccountRequested()
        }
    }

    Rectangle {
        id: dimming
        objectName: "menuDimming"
        anchors.fill: parent
        color: "black"
        opacity: menuState.showingMenu ? 0.3 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: root.menuDuration; easing.type: Easing.InOutQuad }
        }

        MouseArea {
            anchors.fill: parent
            enabled: menuState.showingMenu
            acceptedButtons: Qt.AllButtons
            onClicked: menuState.closeMenu()
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    SideMenuView {
        id: sideMenu
        objectName: "sideMenu"
        height: parent.height
        // From the leading side: the right one in a right-to-left layout.
        readonly property real hiddenOffset: width + shadowWidth
        readonly property real shownX: LayoutMirroring.enabled ? parent.width - width : 0
        x: shownX + (menuState.showingMenu ? 0 : (LayoutMirroring.enabled ? hiddenOffset : -hiddenOffset))
        visible: Math.abs(x - shownX) < hiddenOffset
        userStore: root.userStore
        menu: menuState
        onImportRequested: root.chooseFileToImport()
        onExportRequested: root.chooseExportFile()
        // While it slides out, clicks already reach the screen.
        enabled: menuState.showingMenu
        focus: menuState.showingMenu
        Behavior on x {
            NumberAnimation { duration: root.menuDuration; easing.type: Easing.InOutQuad }
        }
    }

    // Shows `day` in Day mode on the calendar screen, whatever was open (a date from the command
    // line, a reminder whose event is gone).
    function showDay(day) {
        showCalendar()
        screenLoader.item.screen.openDay(day)
    }

    // Opens the event in the editor on the calendar screen (a clicked reminder).
    function showEvent(eventId) {
        showCalendar()
        screenLoader.item.screen.edit(eventId)
    }

    function showCalendar() {
        menuState.closeMenu()
        if (menuState.activeScreen !== MenuScreen.Calendar)
            menuState.choose(MenuScreen.Calendar)
    }

    // Calendar files: Ctrl+O and "Import…" choose one, a file dropped on the window or handed to
    // Dayloom is opened the same way; each shows its preview before anything is written.
    CalendarFiles {
        id: calendarFiles
        objectName: "calendarFiles"
        store: root.eventStore
        localCalendars: root.localCalendarSync
        onPreviewChanged: hasPreview ? importSheet.open() : importSheet.close()
        onStatusChanged: fileStatus.show()
    }

    ImportSheet {
        id: importSheet
        objectName: "importSheet"
        files: calendarFiles
    }

    ExportSheet {
        id: exportSheet
        objectName: "exportSheet"
        files: calendarFiles
        onChooseFile: exportDialog.open()
    }

    FileDialog {
        id: importDialog
        title: qsTr("Import Calendar File")
        nameFilters: [qsTr("Calendar files (*.ics)"), qsTr("All files (*)")]
        onAccepted: calendarFiles.open(selectedFile)
    }

    FileDialog {
        id: exportDialog
        title: qsTr("Export Calendar")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "ics"
        nameFilters: [qsTr("Calendar files (*.ics)")]
        onAccepted: calendarFiles.exportTo(selectedFile)
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (drop) => {
            if (drop.hasUrls) {
                drop.accept(Qt.CopyAction)
                root.openCalendarFile(drop.urls[0])
            }
        }
    }

    FileStatusBar {
        id: fileStatus
        objectName: "fileStatus"
        files: calendarFiles
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
    }

    function chooseFileToImport() {
        menuState.closeMenu()
        importDialog.open()
    }
    function chooseExportFile() {
        menuState.closeMenu()
        exportSheet.open()
    }
    // Shows the preview of a calendar file (a URL, or a path handed over by a later launch).
    function openCalendarFile(file) {
        showCalendar()
        if (typeof file === "string")
            calendarFiles.openPath(file)
        else
            calendarFiles.open(file)
    }

    Shortcut {
        sequence: StandardKey.Open
        onActivated: root.chooseFileToImport()
    }

    Shortcut {
        sequence: menuState.shortcut
        onActivated: {
            menuState.toggleMenu()
            // Opened from the keyboard: the focus ring shows where the keys are.
            if (menuState.showingMenu)
                sideMenu.focusActiveEntry(Qt.TabFocusReason)
        }
    }

    Shortcut {
        sequence: StandardKey.Cancel
        enabled: menuState.showingMenu
        onActivated: menuState.closeMenu()
    }

    Connections {
        target: menuState
        function onShowingMenuChanged() {
            if (menuState.showingMenu)
                sideMenu.focusActiveEntry(Qt.OtherFocusReason)
            else if (screenLoader.item)
                screenLoader.item.forceActiveFocus()
        }
    }
}
