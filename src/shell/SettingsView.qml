import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Account
import Dayloom.Editor
import Dayloom.Photos
import Dayloom.Shell

// The settings screen: who is signed in, the Google Calendar connection with a manual sync, the
// calendars on this computer with their choices, the default reminder, the two display switches,
// and signing out or deleting everything. It owns no data: `model` reads and changes the stores.
// Every control is reached with Tab and works with Space and Return.
//   SettingsView { userStore: …; eventStore: …; photoStore: …; localCalendarSync: …; calendarAccess: …
//                  onMenuTapped: …; onDeleteAccountConfirmed: AppRoot.deleteAccountAndData() }
FocusScope {
    id: root

    property UserStore userStore
    property EventStore eventStore
    property PhotoStripStore photoStore
    property QtObject localCalendarSync
    property QtObject calendarAccess
    property QtObject caldavAccounts
    readonly property alias model: settings
    property bool confirmingSignOut: false
    property bool confirmingDelete: false
    signal menuTapped()
    // "Delete Account & Data" was confirmed: the owner of the stores runs the deletion.
    signal deleteAccountConfirmed()

    // A symbol and a line of text, as the status lines of the sections show them.
    component SymbolLabel: RowLayout {
        property alias symbol: icon.name
        property alias text: label.text
        property color color: Theme.primary

        spacing: 8

        SymbolIcon {
            id: icon
            size: 20
            color: parent.color === Theme.primary ? Theme.accent : parent.color
        }
        Label {
            id: label
            Layout.fillWidth: true
            font: Theme.body
            color: parent.color
            wrapMode: Text.Wrap
        }
    }

    // A button at the leading edge of a row, its text aligned with the other rows' texts.
    component RowButton: TextButton {
        Layout.leftMargin: -leftPadding
    }

    // Caption text inside a row: explanations, and errors in red.
    component CaptionText: Label {
        Layout.fillWidth: true
        font: Theme.caption
        color: Theme.secondary
        wrapMode: Text.Wrap
    }

    // A switch in the accent colour that Return flips as well as Space.
    component SettingsSwitch: Switch {
        palette.dark: Theme.accent
        Keys.onReturnPressed: { toggle(); toggled() }
        Keys.onEnterPressed: { toggle(); toggled() }
    }

    SettingsModel {
        id: settings
        userStore: root.userStore
        eventStore: root.eventStore
        localCalendarSync: root.localCalendarSync
        calendarAccess: root.calendarAccess
    }

    Component.onCompleted: {
        settings.checkNotifications()
        if (root.calendarAccess)
            root.calendarAccess.recheckFolder()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.groupedBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenTopBar {
            Layout.fillWidth: true
            title: qsTr("Settings")
            onMenuTapped: root.menuTapped()
        }

        FormView {
            id: form
            objectName: "settingsForm"
            Layout.fillWidth: true
            Layout.fillHeight: true

            FormSection {
                title: qsTr("Account")

                FormRow {
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        AvatarView {
                            objectName: "settingsAvatar"
                            profile: root.userStore ? root.userStore.profile : undefined
                            size: 44
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                objectName: "accountName"
                                Layout.fillWidth: true
                                text: settings.accountName
                                font: Theme.font(Theme.Body, Font.Medium)
                                color: Theme.primary
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "accountEmail"
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: settings.accountEmail
                                font: Theme.caption
                                color: Theme.secondary
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }

            FormSection {
                objectName: "googleSection"
                title: qsTr("Google Calendar")

                FormRow {
                    SymbolLabel {
                        objectName: "googleStatus"
                        Layout.fillWidth: true
                        symbol: settings.googleConnected ? "checkmark.icloud" : "icloud.slash"
                        text: settings.googleConnected ? qsTr("Connected — events sync automatically")
                                                       : qsTr("Not connected — sign in with Google to sync")
                        color: settings.googleConnected ? Theme.primary : Theme.secondary
                    }
                }

                FormRow {
                    visible: settings.googleConnected

                    RowButton {
                        objectName: "syncNowButton"
                        text: qsTr("Sync Now")
                        enabled: settings.canSyncNow
                        onClicked: settings.syncNow()
                    }
                    Item { Layout.fillWidth: true }
                    BusyIndicator {
                        objectName: "syncActivity"
                        palette.dark: Theme.secondary
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                        padding: 0
                        visible: running
                        running: settings.isSyncing
                    }
                }

                FormRow {
                    visible: settings.googleConnected && settings.syncError !== ""

                    CaptionText {
                        objectName: "syncError"
                        text: settings.syncError
                        color: Theme.red
                    }
                }
            }

            FormSection {
                objectName: "localSection"
                title: qsTr("Calendars on This Computer")

                // On: the folder, a switch per calendar, the calendar for new events.
                FormRow {
                    visible: settings.localState === SettingsModel.LocalOn

                    SymbolLabel {
                        objectName: "localStatus"
                        Layout.fillWidth: true
                        symbol: "checkmark.circle"
                        text: settings.localStatusText
                    }
                }

                Repeater {
                    model: settings.localCalendars

                    delegate: FormRow {
                        id: calendarRow

                        required property string calendarId
                        required property string title
                        required property string source
                        required property bool readOnly
                        required property string problem
                        required property bool shown
                        required property int index

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1

                            Label {
                                Layout.fillWidth: true
                                text: calendarRow.title
                                font: Theme.body
                                color: Theme.primary
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                //: %1 is the name of the calendar's source, such as an account or a folder.
                                text: calendarRow.readOnly ? qsTr("%1 \u00B7 Read only").arg(calendarRow.source) : calendarRow.source
                                font: Theme.caption
                                color: Theme.secondary
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "calendarProblem" + calendarRow.index
                                Layout.fillWidth: true
                                visible: calendarRow.problem !== ""
                                text: calendarRow.problem
                                font: Theme.caption
                                color: Theme.red
                                wrapMode: Text.Wrap
                            }
                        }

                        SettingsSwitch {
                            objectName: "calendarSwitch" + calendarRow.index
                            Accessible.name: calendarRow.title
                            checked: calendarRow.shown
                            onToggled: settings.setCalendarShown(calendarRow.calendarId, checked)
                        }
                    }
                }

                FormRow {
                    visible: settings.localState === SettingsModel.LocalOn
                    label: qsTr("Save new events to")

                    PickerField {
                        objectName: "newEventPicker"
                        Accessible.name: qsTr("Save new events to")
                        model: settings.newEventChoices
                        currentIndex: settings.newEventIndex
                        onActivated: (index) => settings.chooseNewEventCalendar(index)
                    }
                }

                FormRow {
                    visible: settings.localState === SettingsModel.LocalOn

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6

                        CaptionText {
                            text: qsTr("Pick a calendar and new events are saved there as .ics files, where any program that syncs that folder carries them to your other devices. They are not sent to Google, so nothing is duplicated.")
                        }
                        CaptionText {
                            text: qsTr("Tip: if a calendar is also synced through Google, leave it off here to avoid duplicates.")
                        }
                    }
                }

                FormRow {
                    visible: settings.localState === SettingsModel.LocalOn

                    RowButton {
                        objectName: "stopLocalButton"
                        text: qsTr("Stop Showing These Calendars")
                        destructive: true
                        onClicked: settings.stopShowingLocalCalendars()
                    }
                }

                // Denied: the way back.
                FormRow {
                    visible: settings.localState === SettingsModel.LocalDenied

                    Label {
                        objectName: "deniedText"
                        Layout.fillWidth: true
                        text: qsTr("Dayloom is not allowed to use the calendars on this computer.")
                        font: Theme.body
                        color: Theme.secondary
                        wrapMode: Text.Wrap
                    }
                }

                FormRow {
                    visible: settings.localState === SettingsModel.LocalDenied

                    RowButton {
                        objectName: "allowAccessButton"
                        text: qsTr("Allow Access…")
                        onClicked: settings.allowLocalAccess()
                    }
                    TextButton {
                        objectName: "openFolderButton"
                        visible: settings.canOpenCalendarFolder
                        text: qsTr("Open Calendar Folder")
                        onClicked: settings.openCalendarFolder()
                    }
                    Item { Layout.fillWidth: true }
                }

                // Off.
                FormRow {
                    visible: settings.localState === SettingsModel.LocalOff

                    RowButton {
                        objectName: "showLocalButton"
                        text: qsTr("Show Calendars on This Computer")
                        onClicked: settings.showLocalCalendars()
                    }
                    Item { Layout.fillWidth: true }
                }

                FormRow {
                    visible: settings.localError !== ""

                    CaptionText {
                        objectName: "localError"
                        text: settings.localError
                        color: Theme.red
                    }
                }
            }

            OnlineCalendarsSection {
                accounts: root.caldavAccounts
            }

            FormSection {
                title: qsTr("Reminders")
                footer: qsTr("You get a notification this long before an event starts. It applies to every event that doesn't have its own reminder, including Google events and events from the calendars on this computer. You can also pick reminders on each event. If no notification appears, check that your desktop's notification settings allow them for Dayloom.")

                FormRow {
                    label: qsTr("Default reminder")

                    PickerField {
                        objectName: "reminderPicker"
                        Accessible.name: qsTr("Default reminder")
                        model: settings.reminderChoices
                        currentIndex: settings.reminderIndex
                        onActivated: (index) => settings.chooseReminder(index)
                    }
                }

                FormRow {
                    visible: settings.notificationsUnavailable

                    CaptionText {
                        objectName: "notificationsCaption"
                        text: qsTr("No notification service answers on this desktop, so reminders cannot appear until one runs.")
                        color: Theme.red
                    }
                }
            }

            FormSection {
                title: qsTr("Holidays")
                footer: qsTr("Shows US holidays (Christmas, Halloween, Thanksgiving and more) on the calendar. They aren't saved as events.")

                FormRow {
                    label: qsTr("Show holidays")

                    SettingsSwitch {
                        objectName: "holidaysSwitch"
                        Accessible.name: qsTr("Show holidays")
                        checked: settings.showHolidays
                        onToggled: settings.showHolidays = checked
                    }
                }
            }

            FormSection {
                title: qsTr("Wide Window")
                footer: qsTr("When the window is wide, shows a mini month and calendar list on the left and your upcoming events on the right.")

                FormRow {
                    label: qsTr("Show side panels")

                    SettingsSwitch {
                        objectName: "sidePanelsSwitch"
                        Accessible.name: qsTr("Show side panels")
                        checked: settings.showSidePanels
                        onToggled: settings.showSidePanels = checked
                    }
                }
            }

            FormSection {
                FormRow {
                    RowButton {
                        objectName: "signOutButton"
                        text: qsTr("Sign Out")
                        destructive: true
                        onClicked: root.confirmingSignOut = true
                    }
                    Item { Layout.fillWidth: true }
                }
            }

            FormSection {
                footer: qsTr("Erases your profile, settings, saved events and photos from this device and disconnects Google. Events already in Google Calendar or in the calendars on this computer are not deleted.")

                FormRow {
                    RowButton {
                        objectName: "deleteAccountButton"
                        text: qsTr("Delete Account & Data")
                        destructive: true
                        onClicked: root.confirmingDelete = true
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }

    SignOutQuestion {
        id: signOutDialog
        onClosed: root.confirmingSignOut = false
        onConfirmed: settings.signOut()
    }

    ConfirmationDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        title: qsTr("Delete your account and all Dayloom data on this device? This can't be undone.")
        onClosed: root.confirmingDelete = false

        ConfirmationAction {
            text: qsTr("Delete Account & Data")
            destructive: true
            onTriggered: root.deleteAccountConfirmed()
        }
    }

    onConfirmingSignOutChanged: if (confirmingSignOut) signOutDialog.open()
    onConfirmingDeleteChanged: if (confirmingDelete) deleteDialog.open()
}
