import QtQuick
import Dayloom.Ui
import Dayloom.Calendar

// One day of the month grid: its label, then holiday chips, event chips and the "+N more" line.
// A tap selects the day, a double tap opens it, a tap on an event chip opens that event.
Item {
    id: cell

    required property int index
    required property date date
    required property string label
    required property color labelColour
    required property color labelFill
    required property bool labelSemibold
    required property var holidays
    required property var events
    required property string moreText
    required property bool isSelected
    // "Tuesday, 14 May, 3 events, today"
    required property string spokenText
    property real labelHeight: 36
    // Chips can be dragged to another day and moved with Alt and the arrow keys.
    property bool chipsMovable: false
    // The grid itself holds the keyboard: the selected day then reads as focused, so that a
    // screen reader follows the arrow keys to it.
    property bool gridHasKeyboard: false
    property string refocusId
    signal tapped()
    signal doubleTapped()
    signal eventTapped(string eventId)
    signal chipDragMoved(var event, point scenePosition)
    signal chipDragEnded()
    signal chipNudgeRequested(var event, int key)

    objectName: "dayCell" + index
    clip: true
    Accessible.role: Accessible.Cell
    Accessible.name: spokenText
    Accessible.selected: isSelected
    Accessible.focused: isSelected && gridHasKeyboard
    Accessible.selectable: true

    MouseArea {
        anchors.fill: parent
        onClicked: cell.tapped()
        onDoubleClicked: cell.doubleTapped()
    }

    Column {
        x: 4
        y: 3
        width: parent.width - 8
        spacing: 3

        Rectangle {
            objectName: "dayLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            height: cell.labelHeight
            width: Math.min(parent.width, Math.max(height, labelText.implicitWidth + 18))
            radius: height / 2
            color: cell.labelFill

            Text {
                id: labelText
                anchors.centerIn: parent
                text: cell.label
                Accessible.ignored: true // the cell's name says the day
                font: Theme.systemFont(17, cell.labelSemibold ? Font.DemiBold : Font.Normal)
                color: cell.labelColour
            }
        }

        Column {
            width: parent.width
            spacing: 2

            Repeater {
                model: cell.holidays
                delegate: HolidayChip {
                    required property string modelData
                    width: parent.width
                    name: modelData
                }
            }
            Repeater {
                model: cell.events
                delegate: EventChip {
                    required property var modelData
                    width: parent.width
                    event: modelData
                    movable: cell.chipsMovable
                    refocusId: cell.refocusId
                    onTapped: cell.eventTapped(modelData.eventId)
                    onDragMoved: (position) => cell.chipDragMoved(modelData, position)
                    onDragEnded: cell.chipDragEnded()
                    onNudgeRequested: (key) => cell.chipNudgeRequested(modelData, key)
                }
            }
            Text {
                objectName: "moreLine"
                visible: cell.moreText !== ""
                leftPadding: 4
                text: cell.moreText
                // The cell's own name already says how many events the day holds; a second
                // child here makes screen readers read the cell as its contents instead.
                Accessible.ignored: true
                font: Theme.systemFont(9)
                color: Theme.secondary
            }
        }
    }
}
