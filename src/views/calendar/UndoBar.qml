import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Calendar

// The small bar that tells what a deletion, a move or an undo just did, with "Undo" while the
// change can be taken back; it leaves after eight seconds.
//   UndoBar { undo: undoSupport; anchors.bottom: parent.bottom }
Rectangle {
    id: bar

    required property UndoSupport undo
    readonly property bool shown: undo.notice !== ""

    objectName: "undoBar"
    visible: shown
    implicitWidth: row.implicitWidth + 24
    implicitHeight: Theme.scaled(40)
    radius: 10
    color: Theme.dark ? Theme.gray4 : Theme.primary
    Accessible.role: Accessible.AlertMessage
    Accessible.name: undo.notice

    onShownChanged: if (shown) hideTimer.restart()
    Connections {
        target: bar.undo
        function onStateChanged() { if (bar.shown) hideTimer.restart() }
    }
    Timer {
        id: hideTimer
        interval: 8000
        onTriggered: bar.undo.clearNotice()
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 16

        Text {
            objectName: "undoNotice"
            anchors.verticalCenter: parent.verticalCenter
            text: bar.undo.notice
            font: Theme.subheadline
            color: Theme.systemBackground
        }
        AbstractButton {
            id: undoButton
            objectName: "undoButton"
            visible: bar.undo.noticeOffersUndo
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.StrongFocus
            text: qsTr("Undo")
            Accessible.name: text
            onClicked: bar.undo.undo()
            Keys.onReturnPressed: clicked()
            contentItem: Text {
                text: undoButton.text
                font: Theme.font(Theme.Subheadline, Font.DemiBold)
                color: Theme.accent
            }
            background: Item {}
        }
    }
}
