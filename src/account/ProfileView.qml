import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Platform
import Dayloom.Account

// The profile screen: the photo (click it to pick another), the name with "Save Changes", and
// the e-mail. The typed name reaches the profile only through "Save Changes" or Return.
//   ProfileView { userStore: …; onMenuTapped: … }
FocusScope {
    id: root

    property UserStore userStore
    readonly property alias editor: editor
    readonly property alias photoDialog: dialog
    signal menuTapped()

    ProfileEditor {
        id: editor
        userStore: root.userStore
    }

    PhotoPickerDialog {
        id: dialog
        title: qsTr("Choose a Photo")
        picker.selectionLimit: 1
        picker.onItemsChanged: {
            if (picker.count > 0) {
                editor.pickPhoto(picker)
                picker.clear()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenTopBar {
            Layout.fillWidth: true
            title: qsTr("Profile")
            onMenuTapped: root.menuTapped()
        }

        FormView {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The photo, without a section background.
            Column {
                width: parent.width
                spacing: 10

                AbstractButton {
                    id: photoButton
                    objectName: "photoButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    implicitWidth: 96
                    implicitHeight: 96
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: qsTr("Change photo")
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: dialog.open()

                    contentItem: AvatarView {
                        objectName: "profileAvatar"
                        profile: root.userStore ? root.userStore.profile : undefined
                        size: 96
                        opacity: photoButton.down ? 0.7 : 1

                        // A picked file still being read.
                        BusyIndicator {
                            objectName: "photoLoading"
                            anchors.centerIn: parent
                            running: editor.isLoadingPhoto
                            visible: running
                        }

                        // The camera badge over the bottom-trailing corner.
                        Rectangle {
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            width: camera.size + 14
                            height: width
                            radius: width / 2
                            color: Theme.white
                            border.width: 1
                            border.color: Theme.gray4

                            SymbolIcon {
                                id: camera
                                anchors.centerIn: parent
                                name: "camera.fill"
                                size: Theme.caption.pixelSize
                                color: Theme.accent
                            }
                        }
                    }

                    background: Rectangle {
                        visible: photoButton.visualFocus
                        anchors.fill: parent
                        anchors.margins: -4
                        radius: width / 2
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.accent
                    }
                }

                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Click to change photo")
                    font: Theme.caption
                    color: Theme.secondary
                }
                Label {
                    objectName: "photoProblem"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, 420)
                    visible: text !== ""
                    text: editor.photoProblem
                    font: Theme.caption
                    color: Theme.red
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            FormSection {
                title: qsTr("Name")
                FormRow {
                    FormTextField {
                        objectName: "nameField"
                        placeholderText: qsTr("Your name")
                        text: editor.name
                        onTextEdited: editor.name = text
                        Keys.onReturnPressed: editor.save()
                        Keys.onEnterPressed: editor.save()
                    }
                }
            }

            FormSection {
                title: qsTr("Email")
                FormRow {
                    Label {
                        objectName: "emailText"
                        Layout.fillWidth: true
                        text: editor.emailText
                        font: Theme.body
                        color: Theme.secondary
                        elide: Text.ElideRight
                    }
                }
            }

            FormSection {
                FormRow {
                    TextButton {
                        objectName: "saveButton"
                        text: qsTr("Save Changes")
                        leftPadding: 0
                        onClicked: editor.save()
                    }
                }
            }
        }
    }
}
