import QtQuick
import Dayloom.Ui
import Dayloom.Calendar

// What moving an event by hand may need from the user: the series question before a repeating
// event changes, and a note when the event's calendar refuses the change.
//   MoveQuestions { mover: mover; anchors.fill: parent }
Item {
    id: questions

    required property EventMover mover

    ConfirmationDialog {
        id: seriesQuestion
        objectName: "seriesMoveQuestion"
        title: qsTr("Change repeating event")
        visible: questions.mover.pendingSeriesCount > 0
        onCancelled: questions.mover.cancelPending()

        ConfirmationAction { text: qsTr("This Event Only"); onTriggered: questions.mover.applyToSeries(0) }
        ConfirmationAction { text: qsTr("All Future Events"); onTriggered: questions.mover.applyToSeries(1) }
        ConfirmationAction { text: qsTr("All Events"); onTriggered: questions.mover.applyToSeries(2) }
    }

    Rectangle {
        objectName: "moveRefusal"
        visible: questions.mover.refusal !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 72
        width: Math.min(parent.width - 32, refusalText.implicitWidth + 24)
        height: Theme.scaled(36)
        radius: 10
        color: Theme.dark ? Theme.gray4 : Theme.primary
        Accessible.role: Accessible.AlertMessage
        Accessible.name: questions.mover.refusal
        onVisibleChanged: if (visible) refusalTimer.restart()

        Text {
            id: refusalText
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: questions.mover.refusal
            Accessible.ignored: true // the alert says it
            font: Theme.subheadline
            color: Theme.systemBackground
        }
        Timer {
            id: refusalTimer
            interval: 5000
            onTriggered: questions.mover.clearRefusal()
        }
    }
}
