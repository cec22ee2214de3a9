import QtQuick
import Dayloom.Ui

// One place of a year card: blank outside the month; inside it the day number on a red circle
// for today, a light accent circle for a day with visible events, nothing otherwise. A tap
// emits tapped().
Item {
    id: cell

    required property date date
    required property string text
    required property bool inMonth
    required property int mark // YearDayMark: 0 none, 1 events, 2 today
    required property bool isSelected
    required property string spokenText
    property bool focusRingShown: false
    signal tapped()

    objectName: inMonth ? "yearDay" + text : ""
    height: Theme.scaled(24)
    // Places outside the month are blank and say nothing.
    Accessible.ignored: !inMonth
    Accessible.role: Accessible.Cell
    Accessible.name: spokenText
    Accessible.selected: isSelected
    Accessible.selectable: true

    Rectangle {
        objectName: "mark"
        anchors.centerIn: parent
        width: Math.min(cell.width, cell.height)
        height: width
        radius: width / 2
        visible: cell.inMonth
        color: cell.mark === 2 ? Theme.red
             : cell.mark === 1 ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.2)
             : "transparent"
        border.width: cell.focusRingShown && cell.isSelected ? 2 : 0
        border.color: cell.mark === 2 ? Theme.primary : Theme.accent
    }

    Text {
        anchors.centerIn: parent
        visible: cell.inMonth
        text: cell.text
        Accessible.ignored: true // the cell's name says the day
        font: Theme.caption
        color: cell.mark === 2 ? Theme.white : Theme.primary
    }

    MouseArea {
        anchors.fill: parent
        enabled: cell.inMonth
        onClicked: cell.tapped()
    }
}
