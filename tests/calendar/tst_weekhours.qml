import QtQuick
import QtTest
import Dayloom.Ui
import Dayloom.Calendar
import Dayloom.CalendarTesting

// The week on the hour scale, on the pinned today, Wednesday 13 March 2024: moving and resizing
// blocks by mouse and keyboard, undo, the Delete key, and the table of days by keyboard.
TestCase {
    id: testCase
    name: "WeekHours"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    Component {
        id: fixtureComponent
        CalendarTestFixture {}
    }

    Component {
        id: viewComponent
        CalendarView {
            width: testCase.width
            height: testCase.height
        }
    }

    function makeWeek() {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        fixture.enableUndo()
        const id = fixture.addEvent("Dentist", new Date(2024, 2, 13, 9, 0), new Date(2024, 2, 13, 10, 0))
        const view = createTemporaryObject(viewComponent, testCase, { store: fixture.store })
        view.forceActiveFocus()
        view.screen.mode = view.screen.modeLabels.indexOf("Week")
        waitForRendering(view)
        const week = findChild(view, "weekHoursLoader").item
        verify(week)
        week.flickable.contentY = 8 * week.hourHeight
        waitForRendering(view)
        return { fixture: fixture, view: view, week: week, id: id }
    }

    function block(week) {
        return findChild(findChild(week, "weekDayColumn3"), "timelineBlock")
    }

    // Drags from (x, y) of `item` by (dx, dy), in the coordinates of the still week view: the
    // dragged block itself moves under the pointer.
    function drag(week, item, x, y, dx, dy) {
        const p = item.mapToItem(week, x, y)
        mousePress(week, p.x, p.y)
        for (let i = 1; i <= 6; ++i)
            mouseMove(week, p.x + dx * i / 6, p.y + dy * i / 6)
        mouseRelease(week, p.x + dx, p.y + dy)
        waitForRendering(week)
    }

    function test_dragMovesToAnotherTimeAndDay() {
        const t = makeWeek()
        const dentist = block(t.week)
        verify(dentist)
        // One column right and an hour and ten minutes down: Thursday 10:15 on the quarter hours.
        drag(t.week, dentist, dentist.width / 2, 10, t.week.columnWidth, t.week.hourHeight * 70 / 60)
        const start = t.fixture.startOf(t.id)
        compare(start.getDate(), 14)
        compare(start.getHours(), 10)
        compare(start.getMinutes(), 15)
        compare(t.fixture.endOf(t.id).getHours(), 11)
        compare(findChild(t.view, "undoNotice").text, "Moved \u201CDentist\u201D to Thu 10:15 AM")
        mouseClick(findChild(t.view, "undoButton"))
        compare(t.fixture.startOf(t.id).getDate(), 13)
        compare(t.fixture.startOf(t.id).getHours(), 9)
    }

    function test_escapeLeavesADraggedBlockWhereItWas() {
        const t = makeWeek()
        const dentist = block(t.week)
        const p = dentist.mapToItem(t.week, dentist.width / 2, 10)
        mousePress(t.week, p.x, p.y)
        for (let i = 1; i <= 6; ++i)
            mouseMove(t.week, p.x, p.y + t.week.hourHeight * i / 6)
        verify(dentist.dragging)
        keyClick(Qt.Key_Escape)
        compare(dentist.dragPreview, ({}))
        mouseRelease(t.week, p.x, p.y + t.week.hourHeight)
        compare(t.fixture.startOf(t.id).getHours(), 9)
        compare(t.fixture.startOf(t.id).getMinutes(), 0)
    }

    function test_dragOfTheBottomEdgeChangesTheEnd() {
        const t = makeWeek()
        const dentist = block(t.week)
        const edge = findChild(dentist, "resizeHandle")
        drag(t.week, edge, edge.width / 2, edge.height / 2, 0, t.week.hourHeight / 2)
        compare(t.fixture.startOf(t.id).getHours(), 9)
        compare(t.fixture.endOf(t.id).getHours(), 10)
        compare(t.fixture.endOf(t.id).getMinutes(), 30)
    }

    function test_altArrowsMoveTheFocusedEventAndUndoTakesItBack() {
        const t = makeWeek()
        block(t.week).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down, Qt.AltModifier)
        compare(t.fixture.startOf(t.id).getMinutes(), 15)
        // The block laid out anew keeps the focus, so the keys go on.
        tryVerify(() => block(t.week) && block(t.week).activeFocus)
        keyClick(Qt.Key_Right, Qt.AltModifier)
        compare(t.fixture.startOf(t.id).getDate(), 14)
        tryVerify(() => findChild(findChild(t.week, "weekDayColumn4"), "timelineBlock").activeFocus)
        keyClick(Qt.Key_Down, Qt.AltModifier | Qt.ShiftModifier)
        compare(t.fixture.endOf(t.id).getMinutes(), 30)
        compare(t.fixture.startOf(t.id).getMinutes(), 15)
        for (let i = 0; i < 3; ++i)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(t.fixture.startOf(t.id).getDate(), 13)
        compare(t.fixture.startOf(t.id).getMinutes(), 0)
        compare(t.fixture.endOf(t.id).getMinutes(), 0)
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(t.fixture.startOf(t.id).getMinutes(), 15)
    }

    // Over Friday's empty hours from 1:05 PM to 2:20 PM: the editor opens for 1:00 to 2:30; a
    // drag cancelled with Escape opens nothing.
    function test_dragOverEmptyHoursCreatesThatSpan() {
        const t = makeWeek()
        const friday = findChild(t.week, "weekDayColumn5")
        const from = friday.mapToItem(t.week, friday.width / 2, t.week.hourHeight * (13 + 5 / 60))
        const to = friday.mapToItem(t.week, friday.width / 2, t.week.hourHeight * (14 + 20 / 60))
        mousePress(t.week, from.x, from.y)
        for (let i = 1; i <= 6; ++i)
            mouseMove(t.week, from.x, from.y + (to.y - from.y) * i / 6)
        const preview = findChild(friday, "newEventPreview")
        verify(preview.visible)
        compare(preview.y, 13 * t.week.hourHeight)
        keyClick(Qt.Key_Escape)
        verify(!preview.visible)
        mouseRelease(t.week, to.x, to.y)
        verify(t.view.editorSheet.requestedStart === undefined)

        mousePress(t.week, from.x, from.y)
        for (let i = 1; i <= 6; ++i)
            mouseMove(t.week, from.x, from.y + (to.y - from.y) * i / 6)
        compare(preview.slot.timeText, "1:00 PM – 2:30 PM")
        mouseRelease(t.week, to.x, to.y)
        compare(t.view.editorSheet.requestedStart, new Date(2024, 2, 15, 13, 0))
        compare(t.view.editorSheet.requestedEnd, new Date(2024, 2, 15, 14, 30))
        if (t.view.editorSheet.editor) {
            const editor = t.view.editorSheet.editor.editor
            tryVerify(() => t.view.editorSheet.isOpen)
            compare(editor.startTime, new Date(2024, 2, 15, 13, 0))
            compare(editor.endTime, new Date(2024, 2, 15, 14, 30))
            t.view.editorSheet.editor.close()
        }
        compare(t.fixture.titles(), ["Dentist"])
    }

    // With undo at hand the Delete key deletes at once; the bar brings the event back.
    function test_deleteKeyDeletesAtOnceWithUndo() {
        const t = makeWeek()
        block(t.week).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Delete)
        verify(isNaN(t.fixture.startOf(t.id).getTime()))
        compare(findChild(t.view, "undoNotice").text, "Deleted “Dentist”")
        mouseClick(findChild(t.view, "undoButton"))
        compare(t.fixture.titles(), ["Dentist"])
        tryVerify(() => block(t.week) !== null)
    }

    // Tab reaches the table of days: Left and Right move the selected day (across the week's
    // edge too), the ring follows it, and Return opens the day.
    function test_tableOfDaysMovesTheSelectedDay() {
        const t = makeWeek()
        const table = findChild(t.week, "weekDayTable")
        const ring = findChild(t.week, "weekDayFocusRing")
        verify(!ring.visible)
        table.forceActiveFocus(Qt.TabFocusReason)
        t.view.screen.selectedDate = new Date(2024, 2, 16, 12, 0) // Saturday, the week's last day
        verify(ring.visible)
        compare(ring.x, findChild(t.week, "weekDayColumn6").x)
        keyClick(Qt.Key_Left)
        compare(t.view.screen.selectedDate.getDate(), 15)
        compare(ring.x, findChild(t.week, "weekDayColumn5").x)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        compare(t.view.screen.selectedDate.getDate(), 17)
        tryCompare(findChild(t.week, "weekDayColumn0").modelData, "isSelected", true)
        keyClick(Qt.Key_Return)
        compare(t.view.screen.mode, t.view.screen.modeLabels.indexOf("Day"))
    }
}
