import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui

// Across the top of the window while changes cannot be written: why, and where. It stays until a
// write succeeds; "Try Again" writes at once instead of waiting for the next attempt.
Rectangle {
    id: bar

    required property var status

    visible: status.isFailing
    implicitHeight: visible ? row.implicitHeight + Theme.standardPadding : 0
    color: Theme.red

    Accessible.role: Accessible.AlertMessage
    Accessible.name: status.message

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.standardPadding
        anchors.rightMargin: Theme.standardPadding
        spacing: Theme.standardPadding

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "saveFailureMessage"
                Layout.fillWidth: true
                text: bar.status.message
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.white
            }
            Label {
                objectName: "saveFailureLocation"
                Layout.fillWidth: true
                text: bar.status.location
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.white
            }
        }

        Button {
            objectName: "saveFailureRetry"
            text: qsTr("Try Again")
            onClicked: bar.status.retryNow()
        }
    }
}
