import QtQuick
import QtTest
import Dayloom.Ui
import Dayloom.Calendar
import Dayloom.CalendarTesting

// Moving event chips of the month and of the week's day row to other days, by mouse and by
// keyboard, on the pinned today, Wednesday 13 March 2024.
TestCase {
    id: testCase
    name: "ChipDrag"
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

    function makeView(mode) {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        fixture.enableUndo()
        const id = fixture.addEvent("Dentist", new Date(2024, 2, 13, 9, 0), new Date(2024, 2, 13, 10, 0))
        const view = createTemporaryObject(viewComponent, testCase, { store: fixture.store })
        view.forceActiveFocus()
        view.screen.weekShowsHours = false
        view.screen.mode = view.screen.modeLabels.indexOf(mode)
        waitForRendering(view)
        const grid = mode === "Month" ? findChild(view, "monthGrid") : findChild(view, "weekGrid").item
        verify(grid && grid.visible)
        return { fixture: fixture, view: view, grid: grid, id: id }
    }

    function cellOf(grid, day) {
        for (let i = 0; i < grid.cells.rowCount(); ++i) {
            const cell = findChild(grid, "dayCell" + i)
            if (cell.date.getMonth() === 2 && cell.date.getDate() === day)
                return cell
        }
        return null
    }

    function chipIn(cell) {
        return findChild(cell, "eventChip")
    }

    // Presses on `chip` and moves the pointer in steps to the middle of `target`, leaving the
    // button down.
    function dragChipOver(grid, chip, target) {
        const from = chip.mapToItem(grid, chip.width / 2, chip.height / 2)
        const to = target.mapToItem(grid, target.width / 2, target.height / 2)
        mousePress(grid, from.x, from.y)
        for (let i = 1; i <= 8; ++i)
            mouseMove(grid, from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8)
        return to
    }

    function test_dragToAnotherDayKeepsTheTimesAndUndoes() {
        const t = makeView("Month")
        const to = dragChipOver(t.grid, chipIn(cellOf(t.grid, 13)), cellOf(t.grid, 22))
        const highlight = findChild(t.grid, "dropHighlight")
        verify(highlight.visible)
        const friday = cellOf(t.grid, 22)
        compare(highlight.mapToItem(t.grid, 0, 0), friday.mapToItem(t.grid, 0, 0))
        mouseRelease(t.grid, to.x, to.y)
        verify(!highlight.visible)
        compare(t.fixture.startOf(t.id), new Date(2024, 2, 22, 9, 0))
        compare(t.fixture.endOf(t.id), new Date(2024, 2, 22, 10, 0))
        tryVerify(() => chipIn(cellOf(t.grid, 22)) !== null)
        compare(findChild(t.view, "undoNotice").text, "Moved \u201CDentist\u201D to Fri 9:00 AM")
        mouseClick(findChild(t.view, "undoButton"))
        compare(t.fixture.startOf(t.id), new Date(2024, 2, 13, 9, 0))
    }

    function test_escapeCancelsADrag() {
        const t = makeView("Month")
        const to = dragChipOver(t.grid, chipIn(cellOf(t.grid, 13)), cellOf(t.grid, 14))
        keyClick(Qt.Key_Escape)
        verify(!findChild(t.grid, "dropHighlight").visible)
        mouseRelease(t.grid, to.x, to.y)
        compare(t.fixture.startOf(t.id), new Date(2024, 2, 13, 9, 0))
        // The next drag works again.
        const again = dragChipOver(t.grid, chipIn(cellOf(t.grid, 13)), cellOf(t.grid, 14))
        mouseRelease(t.grid, again.x, again.y)
        compare(t.fixture.startOf(t.id), new Date(2024, 2, 14, 9, 0))
    }

    // In the week's row an all-day chip moves by days, the times of the others staying.
    function test_weekRowDragOfAnAllDayChip() {
        const t = makeView("Week")
        const trip = t.fixture.addAllDayEvent("Trip", new Date(2024, 2, 11), 2)
        waitForRendering(t.view)
        const tripChip = chipIn(cellOf(t.grid, 11))
        compare(tripChip.event.title, "Trip")
        const to = dragChipOver(t.grid, tripChip, cellOf(t.grid, 15))
        mouseRelease(t.grid, to.x, to.y)
        compare(t.fixture.startOf(trip), new Date(2024, 2, 15))
        compare(t.fixture.endOf(trip), new Date(2024, 2, 17))
        compare(t.fixture.startOf(t.id), new Date(2024, 2, 13, 9, 0))
    }

    function test_altArrowsMoveTheFocusedChip() {
        const t = makeView("Month")
        chipIn(cellOf(t.grid, 13)).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Right, Qt.AltModifier)
        compare(t.fixture.startOf(t.id), new Date(2024, 2, 14, 9, 0))
        // The chip made anew in its new day keeps the focus, so the keys go on.
        tryVerify(() => chipIn(cellOf(t.grid, 14)) && chipIn(cellOf(t.grid, 14)).activeFocus)
        keyClick(Qt.Key_Down, Qt.AltModifier)
        compare(t.fixture.startOf(t.id), new Date(2024, 2, 21, 9, 0))
        tryVerify(() => chipIn(cellOf(t.grid, 21)) && chipIn(cellOf(t.grid, 21)).activeFocus)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(t.fixture.startOf(t.id), new Date(2024, 2, 13, 9, 0))
        tryVerify(() => chipIn(cellOf(t.grid, 13)) !== null)
        chipIn(cellOf(t.grid, 13)).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        compare(t.view.screen.editingEventId, t.id)
    }
}
