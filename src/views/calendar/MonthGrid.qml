import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Calendar

// The weeks of the selected month under a row of weekday names. It fills the height it is given
// and does not scroll; each cell shows as many chip lines as fit, up to `maxItems`. With
// `singleWeek` it is the week view: the selected date's week as one row of tall cells. With
// keyboard focus the arrow keys move the selected day and Return opens it.
// An event chip dragged onto another day moves the event there keeping its times (Escape
// cancels the drag); a focused chip moves a day with Alt+Left/Right, and in a month a week with
// Alt+Up/Down.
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
    readonly property real labelTextHeight: Math.ceil(labelFont.height)
    readonly property real headerHeight: header.height
    readonly property alias mover: eventMover
    // The chip being dragged (its event summary and the day it was taken from), and the index of
    // the cell under the pointer (-1 outside the grid).
    property var chipDrag: null
    property int dropIndex: -1
    property point dragPosition
    property string refocusId

    function dragChip(event, fromDate, scenePosition) {
        if (!chipDrag) {
            chipDrag = { event: event, fromDate: fromDate, cancelled: false }
            grid.forceActiveFocus(Qt.MouseFocusReason) // for Escape
        }
        if (chipDrag.cancelled)
            return
        dragPosition = grid.mapFromItem(null, scenePosition.x, scenePosition.y)
        const p = cellGrid.mapFromItem(null, scenePosition.x, scenePosition.y)
        const cell = cellGrid.childAt(p.x, p.y)
        dropIndex = cell && cell.index !== undefined ? cell.index : -1
    }

    function dropChip() {
        const drag = chipDrag
        const target = dropIndex >= 0 ? cellRepeater.itemAt(dropIndex) : null
        chipDrag = null
        dropIndex = -1
        if (drag && !drag.cancelled && target)
            eventMover.moveToDay(drag.event.eventId, drag.fromDate, target.date)
    }

    function cancelChipDrag() {
        if (!chipDrag || chipDrag.cancelled)
            return false
        chipDrag.cancelled = true
        dropIndex = -1
        chipDragChanged()
        return true
    }

    function nudgeChip(event, key) {
        const kinds = {
            // Mirrored, the week runs from the right: Left is the day after.
            [Qt.Key_Left]: LayoutMirroring.enabled ? EventMover.DayAfter : EventMover.DayBefore,
            [Qt.Key_Right]: LayoutMirroring.enabled ? EventMover.DayBefore : EventMover.DayAfter,
            [Qt.Key_Up]: singleWeek ? -1 : EventMover.WeekBefore,
            [Qt.Key_Down]: singleWeek ? -1 : EventMover.WeekAfter,
        }
        if (kinds[key] < 0)
            return
        // The chip made anew in the event's new day takes the focus; one made later (after a
        // change from elsewhere) does not take it from whatever has it then.
        refocusId = event.eventId
        eventMover.nudge(event.eventId, kinds[key])
        Qt.callLater(() => grid.refocusId = "")
    }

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
        name: grid.singleWeek ? qsTr("Week") : qsTr("Month")
    }

    // Left and Right go the way the row runs: a mirrored row runs from the right.
    Keys.onLeftPressed: screen.moveSelection(LayoutMirroring.enabled ? 1 : -1)
    Keys.onRightPressed: screen.moveSelection(LayoutMirroring.enabled ? -1 : 1)
    Keys.onUpPressed: screen.moveSelection(-7)
    Keys.onDownPressed: screen.moveSelection(7)
    Keys.onReturnPressed: screen.openDay(screen.selectedDate)
    Keys.onEnterPressed: screen.openDay(screen.selectedDate)
    Keys.onEscapePressed: (event) => event.accepted = cancelChipDrag()

    FontMetrics { id: chipFont; font: Theme.systemFont(10) }
    FontMetrics { id: moreFont; font: Theme.systemFont(9) }
    FontMetrics { id: labelFont; font: Theme.systemFont(17, Font.DemiBold) } // a day cell's label

    MonthGridModel {
        id: cellModel
        // A hidden grid lets go of the store, so that it does no work for changes nobody sees.
        store: grid.visible ? grid.screen.store : null
        selectedDate: grid.screen.selectedDate
        maxItems: grid.maxItems
        singleWeek: grid.singleWeek
        chipHeight: grid.chipHeight
        moreLineHeight: grid.moreLineHeight
        labelTextHeight: grid.labelTextHeight
        chipSpacing: 2
        gridHeight: grid.width > 0 ? grid.height : 1e9
        headerHeight: header.height
    }

    FocusRing { radius: 10 }

    EventMover {
        id: eventMover
        store: grid.visible ? grid.screen.store : null
    }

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
        id: cellGrid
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
                chipsMovable: true
                gridHasKeyboard: grid.Window.activeFocusItem === grid
                refocusId: grid.refocusId
                onTapped: grid.screen.select(date)
                onDoubleTapped: grid.screen.openDay(date)
                onEventTapped: (eventId) => grid.screen.edit(eventId)
                onChipDragMoved: (event, position) => grid.dragChip(event, date, position)
                onChipDragEnded: grid.dropChip()
                onChipNudgeRequested: (event, key) => grid.nudgeChip(event, key)
            }
        }
    }

    // The day a dragged chip would land on, and the chip's title under the pointer.
    Rectangle {
        objectName: "dropHighlight"
        readonly property Item cell: grid.dropIndex >= 0 ? cellRepeater.itemAt(grid.dropIndex) : null
        visible: cell !== null
        x: cell ? cellGrid.x + cell.x : 0
        y: cell ? cellGrid.y + cell.y : 0
        width: cell ? cell.width : 0
        height: cell ? cell.height : 0
        radius: 8
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
        border.width: 2
        border.color: Theme.accent
    }
    Rectangle {
        objectName: "dragGhost"
        visible: grid.chipDrag !== null && !grid.chipDrag.cancelled
        x: grid.dragPosition.x + 8
        y: grid.dragPosition.y - height / 2
        width: Math.min(grid.cellWidth, ghostTitle.implicitWidth + 16)
        height: ghostTitle.implicitHeight + 6
        radius: height / 2
        color: Theme.systemBackground
        border.width: 1
        border.color: grid.chipDrag ? grid.chipDrag.event.colour : Theme.accent
        z: 10

        Text {
            id: ghostTitle
            anchors.centerIn: parent
            width: parent.width - 16
            elide: Text.ElideRight
            text: grid.chipDrag ? grid.chipDrag.event.title : ""
            font: Theme.systemFont(10)
            color: Theme.primary
        }
    }

    MoveQuestions {
        anchors.fill: parent
        mover: eventMover
    }
}
