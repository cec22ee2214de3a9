import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Calendar

// The line between a grid and the day list under it. Dragging it, or Up and Down while it has
// keyboard focus, makes the list taller or shorter; the screen remembers the choice and keeps
// the list between its minimum and what the grid's chip lines leave.
Control {
    id: divider

    required property CalendarScreen screen
    // The list's current height, from which a drag starts.
    property real listHeight

    objectName: "gridListDivider"
    z: 1 // the drag area reaches over the grid and the list
    implicitHeight: 1
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Separator
    Accessible.name: qsTr("Resize the day list")

    Keys.onUpPressed: screen.chooseDayListHeight(listHeight + 20)
    Keys.onDownPressed: screen.chooseDayListHeight(listHeight - 20)

    background: Rectangle {
        color: Theme.separator
        opacity: divider.visualFocus || dragArea.containsMouse || dragArea.pressed ? 1 : 0.5
    }

    FocusRing { radius: 2 }

    MouseArea {
        id: dragArea

        property real startY
        property real startHeight

        objectName: "dividerDragArea"
        anchors.centerIn: parent
        width: parent.width
        height: 9
        hoverEnabled: true
        cursorShape: Qt.SizeVerCursor
        onPressed: (mouse) => {
            startY = mapToItem(null, mouse.x, mouse.y).y
            startHeight = divider.listHeight
        }
        onPositionChanged: (mouse) => {
            if (pressed)
                divider.screen.chooseDayListHeight(startHeight - (mapToItem(null, mouse.x, mouse.y).y - startY))
        }
    }
}
