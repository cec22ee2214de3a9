import QtQuick
import QtTest
import Dayloom.Ui
import Dayloom.Calendar
import Dayloom.CalendarTesting

// The calendar screen wide enough for both side panels, on the pinned today, Wednesday 13 March
// 2024; St. Patrick's Day, the Sunday after, is within the upcoming week.
TestCase {
    id: testCase
    name: "SidePanels"
    width: 1400
    height: 900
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

    function makeView(setUp) {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        if (setUp)
            setUp(fixture)
        const view = createTemporaryObject(viewComponent, testCase, { store: fixture.store })
        view.forceActiveFocus()
        waitForRendering(view)
        return { fixture: fixture, view: view, screen: view.screen }
    }

    function monthCell(view, month, day) {
        for (let i = 0; i < 42; ++i) {
            const cell = findChild(view, "dayCell" + i)
            if (cell && cell.date.getMonth() === month && cell.date.getDate() === day)
                return cell
        }
        return null
    }

    function upcomingTitles(view) {
        const titles = []
        const groups = findChild(view, "rightPanel").contentItem.children[0].children
        for (let i = 0; i < groups.length; ++i) {
            if (groups[i].objectName !== "upcomingDay")
                continue
            const rows = groups[i].children
            for (let j = 0; j < rows.length; ++j) {
                if (rows[j].objectName === "upcomingEvent")
                    titles.push(rows[j].modelData.title)
            }
        }
        return titles
    }

    function miniDot(view, day) {
        return findChild(findChild(view, "miniDay" + day), "eventDot").visible
    }

    function test_panelsFollowTheWidthAndThePreference() {
        const t = makeView()
        verify(findChild(t.view, "leftPanel").visible)
        verify(findChild(t.view, "rightPanel").visible)
        t.fixture.setFlag("dayloom.showSidePanels", false)
        verify(!findChild(t.view, "leftPanel").visible)
        verify(!findChild(t.view, "rightPanel").visible)
    }

    function test_switchingGoogleOffLeavesFolderEvents() {
        const t = makeView((fixture) => {
            fixture.addEvent("Local", new Date(2024, 2, 14, 9, 0), new Date(2024, 2, 14, 10, 0))
            fixture.addFolderEvent("Folder", new Date(2024, 2, 15, 9, 0), new Date(2024, 2, 15, 10, 0))
        })
        compare(upcomingTitles(t.view), ["Local", "Folder"])
        verify(miniDot(t.view, 14))
        verify(findChild(monthCell(t.view, 2, 14), "eventChip"))

        const row = findChild(t.view, "calendarRow0")
        compare(row.text, "My Events") // nobody is signed in to Google
        mouseClick(row)
        compare(upcomingTitles(t.view), ["Folder"])
        verify(!miniDot(t.view, 14))
        verify(miniDot(t.view, 15))
        verify(!findChild(monthCell(t.view, 2, 14), "eventChip"))
        verify(findChild(monthCell(t.view, 2, 15), "eventChip"))
        verify(!row.checked)

        // The row is checkable from the keyboard too.
        row.forceActiveFocus()
        keyClick(Qt.Key_Space)
        verify(row.checked)
        compare(upcomingTitles(t.view), ["Local", "Folder"])
    }

    function test_switchingHolidaysOffEmptiesTheWeek() {
        const t = makeView()
        const nothing = findChild(t.view, "nothingUpcoming")
        verify(!nothing.visible)
        mouseClick(findChild(t.view, "calendarRow2"))
        verify(nothing.visible)
        compare(nothing.text, "Nothing coming up this week")
    }

    function test_chevronsMoveTheCentreGrid() {
        const t = makeView()
        mouseClick(findChild(t.view, "miniMonthNext"))
        compare(t.screen.selectedDate.getMonth(), 3)
        compare(t.screen.title, "April")
        compare(findChild(t.view, "miniMonthTitle").text, "April 2024")
        // April 2024 starts on a Monday: the month grid's first row begins on 31 March.
        compare(findChild(t.view, "dayCell0").date.getDate(), 31)
        mouseClick(findChild(t.view, "miniMonthPrevious"))
        mouseClick(findChild(t.view, "miniMonthPrevious"))
        compare(t.screen.selectedDate.getMonth(), 1)
        compare(t.screen.selectedDate.getDate(), 13)
    }

    function test_todayAndSelectionMarks() {
        const t = makeView((fixture) => {
            fixture.addEvent("Dentist", new Date(2024, 2, 13, 9, 0), new Date(2024, 2, 13, 10, 0))
            fixture.addEvent("Lunch", new Date(2024, 2, 20, 12, 0), new Date(2024, 2, 20, 13, 0))
        })
        // Today is selected: white on the accent circle, no dot.
        verify(!miniDot(t.view, 13))
        compare(findChild(findChild(t.view, "miniDay13"), "dayNumber").color, Theme.white)
        mouseClick(findChild(t.view, "miniDay20"))
        compare(t.screen.selectedDate.getDate(), 20)
        verify(!miniDot(t.view, 20))
        verify(miniDot(t.view, 13))
        const today = findChild(findChild(t.view, "miniDay13"), "dayNumber")
        compare(today.color, Theme.red)
        verify(today.font.bold)
        verify(!findChild(findChild(t.view, "miniDay14"), "dayNumber").font.bold)
    }

    function test_upcomingRowOpensTheEditor() {
        let id = ""
        const t = makeView((fixture) => {
            id = fixture.addEvent("Dentist", new Date(2024, 2, 18, 9, 0), new Date(2024, 2, 18, 10, 0))
        })
        // The window starts today even while another month is selected.
        mouseClick(findChild(t.view, "miniMonthNext"))
        compare(upcomingTitles(t.view), ["Dentist"])
        const row = findChild(t.view, "upcomingEvent")
        row.forceActiveFocus()
        keyClick(Qt.Key_Return)
        verify(t.screen.isEditing)
        compare(t.screen.editingEventId, id)
        compare(t.screen.selectedDate.getMonth(), 3)
    }
}
