import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Calendar

// One day: its name and date with buttons to the neighbouring days, the all-day events, and a
// 24-hour timeline with the timed events side by side where they overlap. A tap on an hour opens
// the editor for a new event at that hour, a vertical drag over the hours for an event of that
// span (Escape cancels it); a mostly horizontal drag or the arrow keys change the day. The owner holds the date: the view asks for a new one with dateRequested().
//   DayView { store: AppRoot.eventStore; date: screen.selectedDate
//             onDateRequested: (day) => screen.select(day) }
FocusScope {
    id: view

    property EventStore store
    property date date
    property real hourHeight: 64
    property real labelWidth: 48
    // The pending requests that opened the editor: a stored event, or a new event's start.
    property string editingEventId
    property var newSlotStart
    readonly property alias timeline: timelineModel
    readonly property alias flickable: hours
    readonly property alias editorSheet: editor
    readonly property alias mover: eventMover
    // The block moved with the keyboard keeps the focus when the day is laid out again.
    property string refocusId
    signal dateRequested(date day)
    signal close()

    // -1 where the layout is mirrored: the days run from the right, so "later" is to the left.
    readonly property int forward: LayoutMirroring.enabled ? -1 : 1
    // The x of an item `itemWidth` wide whose leading edge is `x` from the view's leading edge.
    function leading(x, itemWidth) {
        return LayoutMirroring.enabled ? width - x - itemWidth : x
    }

    function step(n) {
        stepAnimation.stop()
        slide.x = n * 40 * forward
        view.dateRequested(timelineModel.steppedDate(n))
        stepAnimation.start()
    }

    function createAt(hour) {
        const start = timelineModel.slotStart(hour)
        if (isNaN(start.getTime()))
            return
        newSlotStart = start
        editor.openForNewEvent(view.date, start)
    }

    function createSpan(slot) {
        newSlotStart = slot.start
        editor.openForNewEvent(view.date, slot.start, slot.end)
    }

    // The block made anew for the moved event takes the focus; a block made later (after a
    // change from elsewhere) does not take it from whatever has it then.
    function refocusAfterMove(eventId) {
        refocusId = eventId
        Qt.callLater(() => view.refocusId = "")
    }

    function edit(eventId) {
        editingEventId = eventId
        editor.openForEvent(eventId)
    }

    function scrollToWorkingHours() {
        const target = timelineModel.scrollTargetHour * view.hourHeight - hours.topMargin
        hours.contentY = Math.max(-hours.topMargin, Math.min(target, hours.contentHeight - hours.height))
    }

    focus: true
    clip: true
    // Left and Right go the way the row runs: a mirrored row runs from the right.
    Keys.onLeftPressed: step(LayoutMirroring.enabled ? 1 : -1)
    Keys.onRightPressed: step(LayoutMirroring.enabled ? -1 : 1)
    Keys.onEscapePressed: (event) => event.accepted = newEventDrag.cancel()
    Component.onCompleted: Qt.callLater(scrollToWorkingHours)

    DayTimelineModel {
        id: timelineModel
        store: view.store
        date: view.date
        hourHeight: view.hourHeight
        labelWidth: view.labelWidth
        layerWidth: hours.width
        onDateChanged: Qt.callLater(view.scrollToWorkingHours)
    }

    EventMover {
        id: eventMover
        store: view.store
    }

    DeleteEventQuestion {
        id: deleteQuestion
        store: view.store
        onConfirmed: (eventId) => timelineModel.remove(eventId)
    }

    EventEditorSheet {
        id: editor
        store: view.store
        focusFallback: view
        onClosed: {
            view.editingEventId = ""
            view.newSlotStart = undefined
        }
    }

    // Follows the whole drag without taking it from the timeline's taps and scrolling.
    PointHandler {
        id: swipe
        property vector2d lastTranslation
        // A drag that moved an event or is making one is not a swipe.
        property bool blockDragged
        property bool creating
        onTranslationChanged: if (active) lastTranslation = translation
        onActiveChanged: {
            if (active) {
                lastTranslation = Qt.vector2d(0, 0)
                blockDragged = false
                creating = false
                return
            }
            if (blockDragged || creating)
                return
            const n = timelineModel.swipeStep(view.forward * lastTranslation.x, lastTranslation.y)
            if (n !== 0)
                view.step(n)
        }
    }

    ColumnLayout {
        id: slide
        width: parent.width
        height: parent.height
        spacing: 0

        NumberAnimation on x {
            id: stepAnimation
            running: false
            to: 0
            duration: 150
            easing.type: Easing.InOutQuad
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            Layout.bottomMargin: 10

            IconButton {
                objectName: "previousDayButton"
                symbol: LayoutMirroring.enabled ? "chevron.right" : "chevron.left" // points the way it steps
                tapSize: 44
                Accessible.name: qsTr("Previous day")
                onClicked: view.step(-1)
            }
            Item { Layout.fillWidth: true }
            Column {
                spacing: 2

                Text {
                    objectName: "weekdayTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: timelineModel.weekdayText
                    font: Theme.headline
                    color: Theme.primary
                }
                Text {
                    objectName: "dateTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: timelineModel.dateText
                    font: Theme.subheadline
                    color: Theme.secondary
                }
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "nextDayButton"
                symbol: LayoutMirroring.enabled ? "chevron.left" : "chevron.right"
                tapSize: 44
                Accessible.name: qsTr("Next day")
                onClicked: view.step(1)
            }
        }

        Divider {}

        Column {
            objectName: "allDayStrip"
            visible: timelineModel.allDayEvents.length > 0
            Layout.fillWidth: true
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            spacing: 6

            Repeater {
                model: timelineModel.allDayEvents
                delegate: AllDayChip {
                    required property var modelData
                    width: parent.width - 24
                    event: modelData
                    onClicked: view.edit(modelData.eventId)
                    onDeleteRequested: deleteQuestion.ask(modelData.eventId, modelData.title)
                }
            }
        }

        Divider {
            visible: timelineModel.allDayEvents.length > 0
        }

        Flickable {
            id: hours
            objectName: "timeline"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            topMargin: 8
            bottomMargin: 8
            contentWidth: width
            // Events that run past midnight may reach below the last row.
            contentHeight: Math.max(24 * view.hourHeight, eventsLayer.childrenRect.height + eventsLayer.childrenRect.y)
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { Accessible.name: qsTr("Scroll the hours") }

            // A block reached with Tab scrolls into view.
            FocusScroller { flickable: hours }

            Column {
                id: hourRows
                width: hours.width

                Repeater {
                    model: timelineModel.hourLabels
                    delegate: Item {
                        id: hourRow

                        required property int index
                        required property string modelData

                        objectName: "hourRow" + index
                        width: hourRows.width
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
                            width: parent.width - view.labelWidth - 18
                            x: view.leading(view.labelWidth + 6, width)
                            height: 1
                            color: Theme.separator
                            opacity: 0.5
                        }
                        TapHandler {
                            onTapped: view.createAt(hourRow.index)
                        }
                    }
                }
            }

            Item {
                id: eventsLayer
                width: hourRows.width
                height: hourRows.height

                NewEventDrag {
                    id: newEventDrag
                    slotAt: (fromY, toY, fine) => timelineModel.draggedSlot(fromY, toY, fine)
                    onActiveChanged: if (active) view.forceActiveFocus(Qt.MouseFocusReason)
                    onSlotChanged: if (active) swipe.creating = slot !== null
                    onFinished: (slot) => view.createSpan(slot)
                }
                NewEventPreview {
                    width: parent.width - view.labelWidth - 18
                    x: view.leading(view.labelWidth + 6, width)
                    slot: newEventDrag.slot
                }

                Repeater {
                    model: timelineModel.blocks
                    delegate: TimelineBlock {
                        required property var modelData
                        placed: modelData
                        mover: eventMover
                        hourHeight: view.hourHeight
                        refocusId: view.refocusId
                        onMoved: (eventId) => view.refocusAfterMove(eventId)
                        onDraggingChanged: if (dragging) swipe.blockDragged = true
                        onClicked: view.edit(modelData.eventId)
                        onDeleteRequested: deleteQuestion.ask(modelData.eventId, modelData.title)
                    }
                }

                NowLine {
                    visible: timelineModel.isToday
                    x: view.leading(timelineModel.nowLine.x, width)
                    y: timelineModel.nowLine.y
                    width: timelineModel.nowLine.width
                }
            }
        }
    }

    MoveQuestions {
        anchors.fill: parent
        mover: eventMover
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.separator
        opacity: 0.5
    }
}
