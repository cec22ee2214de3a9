import QtQuick
import Dayloom.Ui

// One place of a year card: blank outside the month; inside it the day number on a red circle
// for today, a light accent circle for a day with visible events, nothing otherwise. A tap
// emits tapped().
Item {
    id: cell

    // date, text, inMonth, mark (0 none, 1 events, 2 today), isSelected
    required property var day
    property bool focusRingShown: false
    signal tapped()

    objectName: day.inMonth ? "yearDay" + day.text : ""
    implicitHeight: 24
    height: 24

    Rectangle {
        objectName: "mark"
        anchors.centerIn: parent
        width: Math.min(cell.width, cell.height)
        height: width
        radius: width / 2
        visible: cell.day.inMonth
        color: cell.day.mark === 2 ? Theme.red
             : cell.day.mark === 1 ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.2)
             : "transparent"
        border.width: cell.focusRingShown && cell.day.isSelected ? 2 : 0
        border.color: cell.day.mark === 2 ? Theme.primary : Theme.accent
    }

    Text {
        anchors.centerIn: parent
        visible: cell.day.inMonth
        text: cell.day.text
        font: Theme.caption
        color: cell.day.mark === 2 ? Theme.white : Theme.primary
    }

    MouseArea {
        anchors.fill: parent
        enabled: cell.day.inMonth
        onClicked: cell.tapped()
    }
}
