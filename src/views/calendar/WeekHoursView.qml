import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Calendar

// The selected week as seven columns of hours: a header of the days, the all-day events as bars
// over the days they cover, and the timed events of each day side by side where they overlap,
// with a red line at the current time in today's column. A tap on a day selects it, a double
// click on an empty hour opens the editor for a one-hour event there, a drag over empty hours for
// an event of that span (Escape cancels it), a tap on an event opens it.
//   WeekHoursView { screen: screen; onNewEventRequested: (day, start, end) => editor.openForNewEvent(day, start, end) }
FocusScope {
    id: view

    required property CalendarScreen screen
    property real hourHeight: Theme.scaled(48)
    // The hour scale's column, wide enough for the all-day row's label in any language.
    property real labelWidth: Math.max(Theme.scaled(48), Math.ceil(allDayLabelMetrics.advanceWidth) + 4)
    TextMetrics { id: allDayLabelMetrics; font: Theme.caption2; text: qsTr("all-day") }
    readonly property alias model: weekModel
    readonly property alias mover: eventMover
    // The block moved with the keyboard keeps the focus when the week is laid out again.
    property string refocusId
    readonly property alias flickable: hours
    readonly property real eventsLeft: labelWidth + 6
    readonly property real allDayRowHeight: Theme.scaled(22)
    readonly property real columnWidth: Math.max(20, (width - eventsLeft - 12) / 7)
    // The x of an item `itemWidth` wide whose leading edge is `x` from the view's leading edge:
    // mirrored, the hour scale sits at the right and the days run from the right.
    function leading(x, itemWidth) {
        return LayoutMirroring.enabled ? width - x - itemWidth : x
    }
    // The drag over empty hours going on, if any.
    property NewEventDrag creating: null
    // `end` is undefined for a one-hour event.
    signal newEventRequested(date day, date start, var end)

    function scrollToWorkingHours() {
        const target = weekModel.scrollTargetHour * view.hourHeight - hours.topMargin
        hours.contentY = Math.max(-hours.topMargin, Math.min(target, hours.contentHeight - hours.height))
    }

    // The block made anew for the moved event takes the focus; a block made later (after a
    // change from elsewhere) does not take it from whatever has it then.
    function refocusAfterMove(eventId) {
        refocusId = eventId
        Qt.callLater(() => view.refocusId = "")
    }

    function createAt(day, hour) {
        const start = weekModel.slotStart(day, hour)
        if (!isNaN(start.getTime()))
            view.newEventRequested(weekModel.days[day].date, start)
    }

    clip: true
    Component.onCompleted: Qt.callLater(scrollToWorkingHours)
    Keys.onEscapePressed: (event) => event.accepted = creating !== null && creating.cancel()

    EventMover {
        id: eventMover
        store: view.screen.store
    }

    DeleteEventQuestion {
        id: deleteQuestion
        store: view.screen.store
        onConfirmed: (eventId) => view.screen.deleteEvent(eventId)
    }

    WeekHoursModel {
        id: weekModel
        store: view.screen.store
        date: view.screen.selectedDate
        hourHeight: view.hourHeight
        columnWidth: view.columnWidth
    }

    Column {
        id: header
        width: parent.width

        Row {
            x: view.leading(view.eventsLeft, width)

            Repeater {
                model: weekModel.dayHeaders
                delegate: Item {
                    id: dayHeader

                    required property int index
                    required property var modelData

                    objectName: "weekDayHeader" + index
                    width: view.columnWidth
                    height: Theme.scaled(44)

                    Column {
                        anchors.centerIn: parent
                        spacing: 1

                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: dayHeader.modelData.weekdayText
                            font: Theme.caption
                            color: Theme.secondary
                        }
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Theme.scaled(26)
                            height: width
                            radius: width / 2
                            color: dayHeader.modelData.isToday ? Theme.red
                                 : dayHeader.modelData.isSelected ? Theme.accent : "transparent"

                            Text {
                                anchors.centerIn: parent
                                text: dayHeader.modelData.dayText
                                font: Theme.font(Theme.Callout, dayHeader.modelData.isToday || dayHeader.modelData.isSelected
                                                 ? Font.DemiBold : Font.Normal)
                                color: dayHeader.modelData.isToday || dayHeader.modelData.isSelected ? Theme.white : Theme.primary
                            }
                        }
                    }
                    TapHandler {
                        onTapped: view.screen.select(dayHeader.modelData.date)
                        onDoubleTapped: view.screen.openDay(dayHeader.modelData.date)
                    }
                }
            }
        }

        Divider {}

        // The all-day events: one bar per event over the days it covers.
        Item {
            objectName: "allDayRow"
            visible: weekModel.allDayRows > 0
            width: parent.width
            height: visible ? weekModel.allDayRows * view.allDayRowHeight + 8 : 0

            Text {
                x: view.leading(0, width)
                width: view.labelWidth
                y: 6
                horizontalAlignment: Text.AlignRight
                text: qsTr("all-day")
                font: Theme.caption2
                color: Theme.secondary
            }

            Repeater {
                model: weekModel.allDayBars
                delegate: AbstractButton {
                    id: bar

                    required property var modelData

                    objectName: "allDayBar"
                    width: modelData.dayCount * view.columnWidth - 4
                    x: view.leading(view.eventsLeft + modelData.firstDay * view.columnWidth + 1, width)
                    y: 4 + modelData.row * view.allDayRowHeight
                    height: view.allDayRowHeight - 2
                    text: modelData.title
                    Accessible.name: modelData.spokenText
                    focusPolicy: Qt.StrongFocus
                    onClicked: view.screen.edit(modelData.eventId)
                    Keys.onReturnPressed: clicked()

                    FocusRing { radius: 5 }
                    background: Rectangle {
                        radius: 5
                        color: Qt.rgba(bar.modelData.colour.r, bar.modelData.colour.g, bar.modelData.colour.b, 0.25)
                    }
                    contentItem: Text {
                        leftPadding: 6
                        rightPadding: 4
                        verticalAlignment: Text.AlignVCenter
                        // The marks point the way the bar goes on: earlier days lie to the right when mirrored.
                        readonly property bool mirrored: LayoutMirroring.enabled
                        text: ((mirrored ? bar.modelData.continuesAfter : bar.modelData.continuesBefore) ? "◂ " : "")
                              + bar.modelData.title
                              + ((mirrored ? bar.modelData.continuesBefore : bar.modelData.continuesAfter) ? " ▸" : "")
                        elide: Text.ElideRight
                        font: Theme.font(Theme.Caption, Font.DemiBold)
                        color: Theme.primary
                    }
                }
            }
        }

        Divider { visible: weekModel.allDayRows > 0 }
    }

    Flickable {
        id: hours
        objectName: "weekTimeline"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        topMargin: 8
        bottomMargin: 8
        contentWidth: width
        contentHeight: weekModel.contentHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { Accessible.name: qsTr("Scroll the hours") }

        FocusScroller { flickable: hours }

        Repeater {
            model: weekModel.hourLabels
            delegate: Item {
                id: hourRow

                required property int index
                required property string modelData

                y: index * view.hourHeight
                width: hours.width
                height: view.hourHeight

                Text {
                    x: view.leading(0, width)
                    width: view.labelWidth
                    y: -6
                    horizontalAlignment: Text.AlignRight
                    text: hourRow.modelData
                    font: Theme.caption2
                    color: Theme.secondary
                }
                Rectangle {
                    width: 7 * view.columnWidth
                    x: view.leading(view.eventsLeft, width)
                    height: 1
                    color: Theme.separator
                    opacity: 0.5
                }
            }
        }

        // The days as a table of one row for assistive technology: each column a cell named like
        // the days of the week's grid, holding its day's blocks in time order. With the keyboard
        // here the arrow keys move the selected day and Return opens it.
        Item {
            id: dayTable
            objectName: "weekDayTable"
            width: hours.width
            height: weekModel.contentHeight
            activeFocusOnTab: true
            Accessible.role: Accessible.Table
            Accessible.name: tableAccess.name
            // Left and Right go the way the row runs: a mirrored row runs from the right.
            Keys.onLeftPressed: view.screen.moveSelection(LayoutMirroring.enabled ? 1 : -1)
            Keys.onRightPressed: view.screen.moveSelection(LayoutMirroring.enabled ? -1 : 1)
            Keys.onReturnPressed: view.screen.openDay(view.screen.selectedDate)
            Keys.onEnterPressed: view.screen.openDay(view.screen.selectedDate)

            AccessibleGrid {
                id: tableAccess
                target: dayTable
                cells: dayColumns
                columns: 7
                currentIndex: weekModel.selectedDay
                name: qsTr("Week")
            }

            // Around the selected day's column while the table has the keyboard.
            Rectangle {
                objectName: "weekDayFocusRing"
                visible: dayTable.activeFocus && weekModel.selectedDay >= 0
                x: view.leading(view.eventsLeft + weekModel.selectedDay * view.columnWidth, width)
                y: hours.contentY
                z: 100
                width: view.columnWidth
                height: hours.height
                color: "transparent"
                border.width: 2
                border.color: Theme.accent
            }

            Repeater {
                id: dayColumns
                model: weekModel.dayCount
                delegate: Item {
                    id: dayColumn

                    required property int index
                    // This day's content, taken anew only when it changed.
                    property var modelData: weekModel.day(index)

                    objectName: "weekDayColumn" + index
                    Accessible.role: Accessible.Cell
                    Accessible.name: modelData.spokenText
                    Accessible.selected: modelData.isSelected
                    // The selected day reads as focused while the table holds the keyboard.
                    Accessible.focused: modelData.isSelected && dayTable.activeFocus
                    Accessible.selectable: true
                    Connections {
                        target: weekModel
                        function onDayChanged(changed) {
                            if (changed === dayColumn.index)
                                dayColumn.modelData = weekModel.day(changed)
                        }
                    }
                    x: view.leading(view.eventsLeft + index * view.columnWidth, width)
                    width: view.columnWidth
                    height: weekModel.contentHeight

                    // The line at the day's leading edge.
                    Rectangle {
                        x: LayoutMirroring.enabled ? parent.width - width : 0
                        width: 1
                        height: parent.height
                        color: Theme.separator
                        opacity: 0.5
                    }
                    // A day shorter than the tallest (the clocks went forward) ends early.
                    Rectangle {
                        y: dayColumn.modelData.height
                        width: parent.width
                        height: Math.max(0, parent.height - y)
                        color: Theme.gray5
                        opacity: 0.6
                    }
                    TapHandler {
                        onTapped: view.screen.select(dayColumn.modelData.date)
                        onDoubleTapped: (point) => view.createAt(dayColumn.index, Math.floor(point.position.y / view.hourHeight))
                    }
                    NewEventDrag {
                        id: newEventDrag
                        slotAt: (fromY, toY, fine) => weekModel.draggedSlot(dayColumn.index, fromY, toY, fine)
                        onActiveChanged: {
                            if (active) {
                                view.creating = newEventDrag
                                view.forceActiveFocus(Qt.MouseFocusReason)
                            } else if (view.creating === newEventDrag) {
                                view.creating = null
                            }
                        }
                        onFinished: (slot) => view.newEventRequested(dayColumn.modelData.date, slot.start, slot.end)
                    }
                    NewEventPreview {
                        x: 1
                        width: parent.width - 4
                        slot: newEventDrag.slot
                    }

                    Repeater {
                        model: weekModel.blocksOf(dayColumn.index)
                        delegate: TimelineBlock {
                            required placed
                            mover: eventMover
                            columnWidth: view.columnWidth
                            hourHeight: view.hourHeight
                            refocusId: view.refocusId
                            onMoved: (eventId) => view.refocusAfterMove(eventId)
                            onClicked: view.screen.edit(placed.eventId)
                            onDeleteRequested: deleteQuestion.ask(placed.eventId, placed.title)
                        }
                    }

                    NowLine {
                        visible: weekModel.nowDay === dayColumn.index
                        x: LayoutMirroring.enabled ? 0 : -4
                        y: weekModel.nowY - 4
                        width: parent.width + 4
                    }
                }
            }
        }
    }

    MoveQuestions {
        anchors.fill: parent
        mover: eventMover
    }

    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Theme.separator
        opacity: 0.5
    }
}
