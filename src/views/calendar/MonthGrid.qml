import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Calendar

// The weeks of the selected month under a row of weekday names. It fills the height it is given
// and does not scroll; each cell shows as many chip lines as fit, up to `maxItems`. With
// `singleWeek` it is the week view: the selected date's week as one row of tall cells. With
// keyboard focus the arrow keys move the selected day and Return opens it.
Control {
    id: grid

    required property CalendarScreen screen
    property int maxItems: 3
    property bool singleWeek: false
    readonly property alias cells: cellModel
    readonly property real cellWidth: width / 7
    // Measured heights of the grid's lines, for the screen's share of the height.
    readonly property real chipHeight: Math.ceil(chipFont.height) + 2
    readonly property real moreLineHeight: Math.ceil(moreFont.height)
    readonly property real headerHeight: header.height

    focusPolicy: Qt.StrongFocus
    padding: 0
    Accessible.role: Accessible.Table
    Accessible.name: access.name

    // Rows, columns and the selected day as assistive technology asks for them.
    AccessibleGrid {
        id: access
        target: grid
        cells: cellRepeater
        columns: 7
        currentIndex: cellModel.selectedIndex
        name: grid.singleWeek ? "Week" : "Month"
    }

    Keys.onLeftPressed: screen.moveSelection(-1)
    Keys.onRightPressed: screen.moveSelection(1)
    Keys.onUpPressed: screen.moveSelection(-7)
    Keys.onDownPressed: screen.moveSelection(7)
    Keys.onReturnPressed: screen.openDay(screen.selectedDate)
    Keys.onEnterPressed: screen.openDay(screen.selectedDate)

    FontMetrics { id: chipFont; font: Theme.systemFont(10) }
    FontMetrics { id: moreFont; font: Theme.systemFont(9) }

    MonthGridModel {
        id: cellModel
        // A hidden grid lets go of the store, so that it does no work for changes nobody sees.
        store: grid.visible ? grid.screen.store : null
        selectedDate: grid.screen.selectedDate
        maxItems: grid.maxItems
        singleWeek: grid.singleWeek
        chipHeight: grid.chipHeight
        moreLineHeight: grid.moreLineHeight
        chipSpacing: 2
        gridHeight: grid.width > 0 ? grid.height : 1e9
        headerHeight: header.height
    }

    FocusRing { radius: 10 }

    Row {
        id: header
        width: parent.width
        topPadding: 6
        bottomPadding: 6

        Repeater {
            model: cellModel.weekdaySymbols
            delegate: Text {
                required property string modelData
                width: grid.cellWidth
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                // Each day's name already says its weekday.
                Accessible.ignored: true
                font: Theme.systemFont(12, Font.Medium)
                color: Theme.secondary
            }
        }
    }

    Grid {
        anchors.top: header.bottom
        columns: 7
        rowSpacing: 2

        Repeater {
            id: cellRepeater
            model: cellModel
            delegate: DayCell {
                width: grid.cellWidth
                height: cellModel.cellHeight
                labelHeight: cellModel.labelHeight
                onTapped: grid.screen.select(date)
                onDoubleTapped: grid.screen.openDay(date)
                onEventTapped: (eventId) => grid.screen.edit(eventId)
            }
        }
    }
}
