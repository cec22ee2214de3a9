import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui

// Shown instead of the application when its data cannot be opened: what went wrong, with the
// path, and a button that quits. Nothing has been changed on disk at this point.
ApplicationWindow {
    id: window

    property string message

    title: "Dayloom"
    width: 560
    height: 300
    minimumWidth: 420
    minimumHeight: 240
    visible: true
    color: Theme.systemBackground

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.standardPadding * 2
        spacing: Theme.standardPadding

        Label {
            Layout.fillWidth: true
            text: qsTr("Dayloom Can’t Start")
            font: Theme.title2
            color: Theme.primary
        }

        Label {
            objectName: "startupErrorMessage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: window.message
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
        }

        TextButton {
            Layout.alignment: Qt.AlignRight
            text: qsTr("Quit")
            emphasized: true
            focus: true
            onClicked: Qt.quit()
        }
    }
}
