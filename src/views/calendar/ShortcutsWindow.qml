import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui

// The list of the calendar screen's keyboard shortcuts, over the window; Escape, Return or
// "Done" close it.
//   ShortcutsWindow { shortcuts: screen.shortcuts }   …   shortcutsWindow.open()
Popup {
    id: window

    // { keys, action } entries.
    property var shortcuts: []

    objectName: "shortcutsWindow"
    DialogName { forPopup: window; name: qsTr("Keyboard shortcuts") }
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 460
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle {
        color: Theme.dimming
    }

    background: Rectangle {
        radius: 14
        color: Theme.systemBackground
        border.width: 1
        border.color: Theme.gray4
    }

    contentItem: ColumnLayout {
        spacing: 12
        Keys.onReturnPressed: window.close()
        Keys.onEnterPressed: window.close()

        Text {
            text: qsTr("Keyboard Shortcuts")
            font: Theme.headline
            color: Theme.primary
        }

        GridLayout {
            columns: 2
            columnSpacing: 16
            rowSpacing: 6

            Repeater {
                model: window.shortcuts
                delegate: Text {
                    required property var modelData
                    Layout.row: index
                    Layout.column: 0
                    required property int index
                    text: modelData.keys
                    font: Theme.font(Theme.Subheadline, Font.DemiBold)
                    color: Theme.primary
                }
            }
            Repeater {
                model: window.shortcuts
                delegate: Text {
                    required property var modelData
                    required property int index
                    Layout.row: index
                    Layout.column: 1
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: modelData.action
                    font: Theme.subheadline
                    color: Theme.secondary
                }
            }
        }

        TextButton {
            objectName: "shortcutsDoneButton"
            Layout.alignment: Qt.AlignRight
            text: qsTr("Done")
            emphasized: true
            onClicked: window.close()
        }
    }
}
