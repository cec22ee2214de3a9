import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui

// The settings' "Online Calendars": each CalDAV account with its status, its calendars (colour,
// name, switch), the conflicts waiting for a choice and "Remove Account"; "Add Account…" opens
// the sign-in rows. `accounts` is the account store; the section decides nothing itself.
//   OnlineCalendarsSection { accounts: … }
FormSection {
    id: section

    property QtObject accounts
    property bool adding: false
    readonly property bool asksAboutServiceHost: accounts !== null && accounts.serviceHostQuestion !== ""
    // The sign-in fields' width: the rest of the row leaves room for a label in any language.
    readonly property real fieldWidth: width * 0.6

    objectName: "onlineSection"
    title: qsTr("Online Calendars")
    footer: qsTr("Calendars on CalDAV servers such as Nextcloud, Fastmail or Radicale. Events sync both ways; a copy is kept on this computer.")

    component Caption: Label {
        Layout.fillWidth: true
        font: Theme.caption
        color: Theme.secondary
        wrapMode: Text.Wrap
    }

    Repeater {
        model: section.accounts ? section.accounts.accounts : []

        delegate: Column {
            id: accountBlock

            required property var modelData
            required property int index
            width: parent ? parent.width : 0

            FormRow {
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        Layout.fillWidth: true
                        text: accountBlock.modelData.title
                        font: Theme.font(Theme.Body, Font.Medium)
                        color: Theme.primary
                        elide: Text.ElideRight
                    }
                    Caption {
                        objectName: "onlineStatus" + accountBlock.index
                        text: accountBlock.modelData.status
                        color: accountBlock.modelData.statusIsError ? Theme.red : Theme.secondary
                    }
                }
            }

            Repeater {
                model: accountBlock.modelData.calendars

                delegate: FormRow {
                    id: calendarRow

                    required property var modelData
                    required property int index

                    Rectangle {
                        Layout.preferredWidth: 12
                        Layout.preferredHeight: 12
                        radius: 6
                        color: calendarRow.modelData.colour !== "" ? calendarRow.modelData.colour : Theme.accent
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1

                        Label {
                            Layout.fillWidth: true
                            text: calendarRow.modelData.name
                            font: Theme.body
                            color: Theme.primary
                            elide: Text.ElideRight
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: calendarRow.modelData.readOnly
                            text: qsTr("Read only")
                            font: Theme.caption
                            color: Theme.secondary
                        }
                    }
                    Switch {
                        objectName: "onlineCalendarSwitch" + accountBlock.index + "_" + calendarRow.index
                        Accessible.name: calendarRow.modelData.name
                        palette.dark: Theme.accent
                        checked: calendarRow.modelData.enabled
                        onToggled: section.accounts.setCalendarEnabled(accountBlock.modelData.accountId,
                                                                       calendarRow.index, checked)
                        Keys.onReturnPressed: { toggle(); toggled() }
                        Keys.onEnterPressed: { toggle(); toggled() }
                    }
                }
            }

            Repeater {
                model: accountBlock.modelData.conflicts

                delegate: FormRow {
                    id: conflictRow

                    required property var modelData

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4

                        Label {
                            Layout.fillWidth: true
                            text: conflictRow.modelData.title
                            font: Theme.body
                            color: Theme.primary
                            elide: Text.ElideRight
                        }
                        Caption {
                            text: conflictRow.modelData.text
                            color: Theme.red
                        }
                        // The two choices wrap under each other where large text makes them wider
                        // than the row.
                        Flow {
                            Layout.fillWidth: true
                            Layout.leftMargin: -keepServer.leftPadding
                            spacing: 16
                            TextButton {
                                id: keepServer
                                text: qsTr("Keep Server Version")
                                onClicked: section.accounts.keepServerVersion(accountBlock.modelData.accountId,
                                                                              conflictRow.modelData.calendarIndex,
                                                                              conflictRow.modelData.fileName)
                            }
                            TextButton {
                                text: qsTr("Keep This Computer's Version")
                                onClicked: section.accounts.keepThisComputersVersion(accountBlock.modelData.accountId,
                                                                                     conflictRow.modelData.calendarIndex,
                                                                                     conflictRow.modelData.fileName)
                            }
                        }
                    }
                }
            }

            FormRow {
                TextButton {
                    objectName: "removeAccountButton" + accountBlock.index
                    Layout.leftMargin: -leftPadding
                    text: qsTr("Remove Account")
                    destructive: true
                    onClicked: section.accounts.removeAccount(accountBlock.modelData.accountId)
                }
            }
        }
    }

    FormRow {
        visible: section.accounts !== null && section.accounts.notice !== ""

        Caption {
            objectName: "onlineNotice"
            text: section.accounts ? section.accounts.notice : ""
        }
    }

    FormRow {
        visible: !section.adding || (section.accounts !== null && section.accounts.accounts.length > 0)

        TextButton {
            objectName: "addAccountButton"
            Layout.leftMargin: -leftPadding
            text: qsTr("Add Account…")
            visible: !section.adding
            onClicked: section.adding = true
        }
        TextButton {
            objectName: "onlineSyncNowButton"
            Layout.leftMargin: section.adding ? -leftPadding : 0
            text: qsTr("Sync Now")
            visible: section.accounts !== null && section.accounts.accounts.length > 0
            enabled: !section.accounts || !section.accounts.isSyncing
            onClicked: section.accounts.syncNow()
        }
        Item { Layout.fillWidth: true }
    }

    // Signing in: server, user name and password.
    FormRow {
        visible: section.adding
        label: qsTr("Server")

        FormTextField {
            id: serverField
            objectName: "serverField"
            // One width for the three fields, so they line up whatever their labels' lengths.
            Layout.fillWidth: false
            Layout.preferredWidth: section.fieldWidth
            placeholderText: "cloud.example.org"
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        }
    }
    FormRow {
        visible: section.adding
        label: qsTr("User Name")

        FormTextField {
            id: userField
            objectName: "userField"
            Layout.fillWidth: false
            Layout.preferredWidth: section.fieldWidth
            inputMethodHints: Qt.ImhNoAutoUppercase
        }
    }
    FormRow {
        visible: section.adding
        label: qsTr("Password")

        FormTextField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: false
            Layout.preferredWidth: section.fieldWidth
            placeholderText: qsTr("Password or app password")
            echoMode: TextInput.Password
        }
    }
    FormRow {
        visible: section.adding && section.accounts !== null && section.accounts.signInError !== ""

        Caption {
            objectName: "signInError"
            text: section.accounts ? section.accounts.signInError : ""
            color: Theme.red
        }
    }
    // The domain named another host for its calendars: nothing goes there until the user agrees.
    FormRow {
        visible: section.adding && section.asksAboutServiceHost

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Label {
                objectName: "serviceHostQuestion"
                Layout.fillWidth: true
                text: section.accounts ? section.accounts.serviceHostQuestion : ""
                font: Theme.body
                color: Theme.primary
                wrapMode: Text.Wrap
            }
            RowLayout {
                spacing: 16
                TextButton {
                    objectName: "serviceHostSignInButton"
                    Layout.leftMargin: -leftPadding
                    text: qsTr("Sign In")
                    emphasized: true
                    onClicked: section.accounts.signInAtServiceHost(serverField.text, userField.text, passwordField.text)
                }
                TextButton {
                    objectName: "serviceHostCancelButton"
                    text: qsTr("Cancel")
                    onClicked: section.accounts.clearSignInError()
                }
            }
        }
    }
    FormRow {
        visible: section.adding && !section.asksAboutServiceHost

        TextButton {
            objectName: "signInButton"
            Layout.leftMargin: -leftPadding
            text: qsTr("Sign In")
            emphasized: true
            enabled: serverField.text !== "" && userField.text !== "" && !section.accounts.isSigningIn
            onClicked: section.accounts.signIn(serverField.text, userField.text, passwordField.text)
        }
        TextButton {
            objectName: "trustCertificateButton"
            visible: section.accounts !== null && section.accounts.untrustedFingerprint !== ""
            text: qsTr("Trust This Certificate")
            onClicked: section.accounts.trustCertificateAndSignIn(serverField.text, userField.text, passwordField.text)
        }
        TextButton {
            text: qsTr("Cancel")
            onClicked: {
                section.adding = false
                section.accounts.clearSignInError()
            }
        }
        Item { Layout.fillWidth: true }
        BusyIndicator {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            padding: 0
            palette.dark: Theme.secondary
            visible: running
            running: section.accounts !== null && section.accounts.isSigningIn
        }
    }

    Connections {
        target: section.accounts
        function onSignedIn() {
            section.adding = false
            passwordField.text = ""
        }
    }
}
