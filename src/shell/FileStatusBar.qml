import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Shell

// At the bottom of the window: a calendar file being read, with "Cancel", and then for a while
// what the last import or export did, with "Undo Import" after an import.
//   FileStatusBar { files: calendarFiles; anchors.bottom: parent.bottom }
Rectangle {
    id: bar

    required property CalendarFiles files
    // How long the result stays, in milliseconds.
    property int showTime: 12000
    property bool showsResult: false

    function show() {
        showsResult = files.statusText !== ""
        hideTimer.restart()
    }

    visible: files.isReading || showsResult
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: Theme.primary

    Timer {
        id: hideTimer
        interval: bar.showTime
        onTriggered: bar.showsResult = false
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 12

        ProgressBar {
            objectName: "readProgress"
            visible: bar.files.isReading
            Layout.preferredWidth: 120
            from: 0
            to: 1
            value: bar.files.readProgress
            Accessible.name: qsTr("Reading the calendar file")
        }
        Label {
            objectName: "fileStatusText"
            text: bar.files.isReading ? qsTr("Reading the calendar file\u2026") : bar.files.statusText
            font: Theme.callout
            color: Theme.systemBackground
        }
        TextButton {
            objectName: "cancelReadingButton"
            visible: bar.files.isReading
            text: qsTr("Cancel")
            onClicked: bar.files.cancelReading()
        }
        TextButton {
            objectName: "undoImportButton"
            visible: !bar.files.isReading && bar.files.canUndo
            text: qsTr("Undo Import")
            onClicked: {
                bar.files.undoImport()
                hideTimer.restart()
            }
        }
    }
}
