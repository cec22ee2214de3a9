import QtQuick
import QtTest
import Dayloom.Ui
import Dayloom.Calendar
import Dayloom.CalendarTesting

// The calendar screen in Week and Year modes, on the pinned today, Wednesday 13 March 2024.
TestCase {
    id: testCase
    name: "WeekAndYear"
    width: 1000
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

    function makeView(mode, setUp, height) {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        if (setUp)
            setUp(fixture)
        const view = createTemporaryObject(viewComponent, testCase, { store: fixture.store })
        if (height)
            view.height = height
        view.forceActiveFocus()
        // These tests are about the week's row of day cells.
        view.screen.weekShowsHours = false
        view.screen.mode = view.screen.modeLabels.indexOf(mode)
        waitForRendering(view)
        return { fixture: fixture, view: view, screen: view.screen }
    }

    // The items under `item` with that object name, in the order of the item tree.
    function descendantsNamed(item, name) {
        let found = []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                found.push(child)
            found = found.concat(descendantsNamed(child, name))
        }
        return found
    }

    function card(view, month) {
        return findChild(view, "monthCard" + month)
    }

    // The day cell of `day` in the card of `month` (0-based).
    function yearDay(view, month, day) {
        return findChild(card(view, month), "yearDay" + day)
    }

    function test_weekRowSelectsOpensAndSteps() {
        const t = makeView("Week", (fixture) => {
            fixture.addEvent("Lunch", new Date(2024, 2, 15, 12, 0), new Date(2024, 2, 15, 13, 0))
        })
        const week = findChild(t.view, "weekGrid").item
        verify(week.visible)
        compare(week.cells.rows, 1)
        compare(week.cells.rowCount(), 7)
        const friday = findChild(week, "dayCell5")
        compare(friday.date.getDate(), 15)
        mouseClick(friday)
        compare(t.screen.selectedDate.getDate(), 15)
        compare(findChild(t.view, "dayEventList").rows.count, 1)
        // Keys: left and right by a day, up and down by a week.
        keyClick(Qt.Key_Right)
        compare(t.screen.selectedDate.getDate(), 16)
        keyClick(Qt.Key_Down)
        compare(t.screen.selectedDate.getDate(), 23)
        compare(findChild(week, "dayCell0").date.getDate(), 17)
        mouseDoubleClickSequence(findChild(week, "dayCell2"))
        compare(t.screen.modeLabel, "Day")
        compare(t.screen.selectedDate.getDate(), 19)
    }

    // A renamed event shows its new title on the chips it had: the week cell and the upcoming
    // list keep their rows and update them, so no other chip of the day is made anew.
    function test_renamedEventKeepsItsChips() {
        let id = ""
        const t = makeView("Week", (fixture) => {
            for (let i = 0; i < 4; ++i)
                fixture.addEvent("E" + i, new Date(2024, 2, 13, 8 + i, 0), new Date(2024, 2, 13, 9 + i, 0))
            id = fixture.addEvent("Lunch", new Date(2024, 2, 13, 12, 0), new Date(2024, 2, 13, 13, 0))
        })
        const week = findChild(t.view, "weekGrid").item
        const chips = () => descendantsNamed(findChild(week, "dayCell3"), "eventChip")
        const rows = () => descendantsNamed(findChild(t.view, "upcomingDay"), "upcomingEvent")
        const chipsBefore = chips()
        const rowsBefore = rows()
        compare(chipsBefore.length, 5)
        compare(rowsBefore.length, 5)
        t.fixture.rename(id, "Long lunch")
        waitForRendering(t.view)
        compare(chips(), chipsBefore)
        compare(rows(), rowsBefore)
        compare(chipsBefore.map((chip) => chip.event.title), ["E0", "E1", "E2", "E3", "Long lunch"])
        compare(rowsBefore[4].modelData.title, "Long lunch")
        mouseClick(chipsBefore[4])
        compare(t.screen.editingEventId, id)
    }

    function test_yearShowsTwelveMonthsAndOpensThem() {
        const t = makeView("Year")
        for (let month = 0; month < 12; ++month)
            verify(card(t.view, month) !== null, "card " + month)
        compare(findChild(card(t.view, 0), "monthTitle").text, "January")
        compare(findChild(card(t.view, 11), "monthTitle").text, "December")
        verify(!findChild(t.view, "dayEventList").visible)
        // Three rows of four.
        compare(card(t.view, 4).x, card(t.view, 0).x)
        verify(card(t.view, 4).y > card(t.view, 3).y)

        mouseClick(findChild(card(t.view, 2), "monthTitle"))
        compare(t.screen.modeLabel, "Month")
        compare(t.screen.selectedDate.getMonth(), 2)
        compare(t.screen.selectedDate.getDate(), 1)

        t.screen.mode = t.screen.modeLabels.indexOf("Year")
        tryVerify(() => yearDay(t.view, 2, 14) !== null)
        mouseClick(yearDay(t.view, 2, 14))
        compare(t.screen.modeLabel, "Day")
        compare(t.screen.selectedDate.getMonth(), 2)
        compare(t.screen.selectedDate.getDate(), 14)
    }

    function test_yearMarksFollowTheShowSettings() {
        const t = makeView("Year", (fixture) => {
            fixture.addEvent("Dentist", new Date(2024, 5, 4, 9, 0), new Date(2024, 5, 4, 10, 0))
            fixture.addEvent("Standup", new Date(2024, 2, 13, 9, 0), new Date(2024, 2, 13, 9, 30))
        })
        const none = 0, events = 1, today = 2
        compare(yearDay(t.view, 5, 4).mark, events)
        compare(yearDay(t.view, 5, 5).mark, none)
        compare(yearDay(t.view, 2, 13).mark, today) // today wins over its events
        t.fixture.setFlag("dayloom.showGoogleEvents", false)
        tryCompare(yearDay(t.view, 5, 4), "mark", none)
        compare(yearDay(t.view, 2, 13).mark, today)
    }

    function test_yearKeysMoveARingAndOpenTheDay() {
        const t = makeView("Year")
        const ringOn = (month, day) => findChild(yearDay(t.view, month, day), "mark").border.width > 0
        verify(!ringOn(2, 13))
        keyClick(Qt.Key_Right)
        tryVerify(() => ringOn(2, 14))
        keyClick(Qt.Key_Down)
        tryVerify(() => ringOn(2, 21))
        keyClick(Qt.Key_Return)
        compare(t.screen.modeLabel, "Day")
        compare(t.screen.selectedDate.getDate(), 21)
    }

    function test_yearStepsAndTodayBringsTheMonthIntoView() {
        const t = makeView("Year", null, 640) // the smallest window: the cards scroll
        t.screen.selectedDate = new Date(2025, 10, 20, 12, 0)
        t.screen.step(1)
        compare(t.screen.selectedDate.getFullYear(), 2026)
        tryCompare(findChild(t.view, "navigationTitle"), "text", "2026")
        const grid = findChild(t.view, "yearGrid").item
        tryVerify(() => grid.contentItem.contentY > 0) // November is further down
        t.screen.goToToday()
        tryCompare(findChild(t.view, "navigationTitle"), "text", "2024")
        tryVerify(() => {
            const march = card(t.view, 2)
            const y = march.mapToItem(grid, 0, 0).y
            return y >= 0 && y + march.height <= grid.height
        })
    }
}
