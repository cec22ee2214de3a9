import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui

// The question whether Dayloom may use the calendars on this computer, open while the prompt
// asks. "Allow" has the keyboard focus; Tab moves between the buttons, Space and Return press
// them, Escape answers "Don't Allow".
//   CalendarAccessDialog { prompt: AppRoot.calendarAccess }
Popup {
    id: dialog

    required property QtObject prompt
    readonly property bool shown: prompt.isAsking

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    function reply(granted) {
        close()
        prompt.answer(granted)
    }

    objectName: "calendarAccessDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 430
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose

    Overlay.modal: Rectangle {
        color: Theme.dimming
    }

    background: Rectangle {
        radius: 14
        color: Theme.systemBackground
        border.width: 1
        border.color: Theme.gray4
    }

    contentItem: FocusScope {
        implicitHeight: column.implicitHeight
        focus: true
        DialogName { forPopup: dialog; name: dialog.prompt.title }
        Keys.onEscapePressed: dialog.reply(false)

        Column {
            id: column
            width: parent.width
            topPadding: Theme.standardPadding

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "calendar"
                size: 32
                color: Theme.accent
            }

            Label {
                objectName: "accessTitle"
                width: parent.width
                padding: Theme.standardPadding
                bottomPadding: 4
                text: dialog.prompt.title
                font: Theme.headline
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Label {
                objectName: "accessMessage"
                width: parent.width
                padding: Theme.standardPadding
                topPadding: 4
                text: dialog.prompt.message
                font: Theme.footnote
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.separator
            }

            RowLayout {
                width: parent.width
                spacing: 0

                Repeater {
                    // Refusing first, the answer that changes something last.
                    model: [{ text: qsTr("Don't Allow"), granted: false }, { text: qsTr("Allow"), granted: true }]

                    delegate: Button {
                        id: choice

                        required property var modelData
                        required property int index

                        objectName: modelData.granted ? "allowButton" : "dontAllowButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: Theme.scaled(46)
                        flat: true
                        focus: modelData.granted
                        text: modelData.text
                        font: Theme.font(Theme.Body, modelData.granted ? Font.DemiBold : -1)
                        onClicked: dialog.reply(modelData.granted)
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()

                        contentItem: Label {
                            text: choice.text
                            font: choice.font
                            color: Theme.accent
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }

                        background: Item {
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 2
                                visible: choice.down || choice.visualFocus
                                radius: 10
                                color: Theme.gray5
                                border.width: choice.visualFocus ? 2 : 0
                                border.color: Theme.accent
                            }
                            Rectangle {
                                visible: choice.index > 0
                                width: 1
                                height: parent.height
                                color: Theme.separator
                            }
                        }
                    }
                }
            }
        }
    }
}
