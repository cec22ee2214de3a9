import QtQuick
import QtQuick.Layouts
import Dayloom.Ui

// An event in a day cell: colour bar, title and, for a timed event, its start time. All-day
// events sit on a capsule of their colour. Reached with Tab, Return opens it; when `movable`, it
// can be dragged (the grid finds the day under the pointer) and Alt with the arrow keys asks the
// grid to move it.
Item {
    id: chip

    // eventId, title, colour, isAllDay, startText, compactStartText and spokenText.
    property var event
    property bool movable: false
    // The chip of this event takes the focus when it is made (after a move from the keyboard).
    property string refocusId
    readonly property bool dragging: dayDrag.active
    signal tapped()
    signal dragMoved(point scenePosition)
    signal dragEnded()
    signal nudgeRequested(int key)

    activeFocusOnTab: true
    Keys.onReturnPressed: tapped()
    Keys.onEnterPressed: tapped()
    Keys.onPressed: (key) => {
        const arrow = key.key === Qt.Key_Left || key.key === Qt.Key_Right || key.key === Qt.Key_Up
                      || key.key === Qt.Key_Down
        if (movable && arrow && (key.modifiers & ~Qt.KeypadModifier) === Qt.AltModifier) {
            chip.nudgeRequested(key.key)
            key.accepted = true
        }
    }
    Component.onCompleted: if (refocusId !== "" && refocusId === event.eventId) forceActiveFocus()
    opacity: dragging ? 0.4 : 1

    // The title keeps its room: when space is short the time shrinks to its compact form
    // ("8:15a"), and goes when even that would leave the title less than most of the chip.
    readonly property real textSpace: row.width - bar.width - row.spacing
    readonly property real titleRoom: Math.min(title.implicitWidth, textSpace * 0.6)
    readonly property string timeText: {
        if (chip.event.isAllDay)
            return ""
        if (title.implicitWidth + row.spacing + fullTime.width <= textSpace)
            return chip.event.startText
        if (titleRoom + row.spacing + compactTime.width <= textSpace)
            return chip.event.compactStartText
        return ""
    }

    objectName: "eventChip"
    implicitHeight: row.implicitHeight + 2
    Accessible.role: Accessible.Button
    Accessible.name: chip.event.spokenText
    Accessible.onPressAction: chip.tapped()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        visible: chip.event.isAllDay
        color: Qt.rgba(chip.event.colour.r, chip.event.colour.g, chip.event.colour.b, 0.22)
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 3
        anchors.rightMargin: 3
        spacing: 4

        Rectangle {
            id: bar
            implicitWidth: 3
            implicitHeight: 10
            radius: 1.5
            color: chip.event.colour
        }
        Text {
            id: title
            objectName: "chipTitle"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: chip.event.title
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true // the chip's name says it in full
            font: Theme.systemFont(10)
            color: Theme.primary
        }
        Text {
            id: time
            objectName: "chipTime"
            visible: chip.timeText !== ""
            text: chip.timeText
            maximumLineCount: 1
            Accessible.ignored: true
            font: Theme.systemFont(9)
            color: Theme.secondary
        }
    }

    TextMetrics {
        id: fullTime
        font: time.font
        text: chip.event.isAllDay ? "" : chip.event.startText
    }
    TextMetrics {
        id: compactTime
        font: time.font
        text: chip.event.isAllDay ? "" : chip.event.compactStartText
    }

    MouseArea {
        anchors.fill: parent
        onClicked: chip.tapped()
    }

    DragHandler {
        id: dayDrag
        enabled: chip.movable
        target: null
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        onCentroidChanged: if (active) chip.dragMoved(centroid.scenePosition)
        onActiveChanged: active ? chip.dragMoved(centroid.scenePosition) : chip.dragEnded()
    }

    FocusRing { radius: 4 }
}
