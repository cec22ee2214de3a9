import QtQuick
import QtTest
import Dayloom.Ui
import Dayloom.Calendar
import Dayloom.CalendarTesting

// The calendar screen in Month mode on the pinned today, Wednesday 13 March 2024.
TestCase {
    id: testCase
    name: "CalendarScreen"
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

    function makeView(setUp) {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        if (setUp)
            setUp(fixture)
        const view = createTemporaryObject(viewComponent, testCase, { store: fixture.store })
        view.forceActiveFocus()
        waitForRendering(view)
        return { fixture: fixture, view: view, screen: view.screen }
    }

    // The cell of `day` in `month` (0-based, as in Date) shown by the grid.
    function cellFor(view, month, day) {
        for (let i = 0; i < 42; ++i) {
            const cell = findChild(view, "dayCell" + i)
            if (cell && cell.date.getMonth() === month && cell.date.getDate() === day)
                return cell
        }
        return null
    }

    function closeEditor(sheet) {
        if (sheet.editor) {
            tryVerify(() => sheet.isOpen)
            sheet.editor.close()
            tryVerify(() => !sheet.isOpen)
        }
    }

    function test_singleTapSelectsAndTheDayListFollows() {
        const t = makeView((fixture) => {
            fixture.addEvent("Lunch", new Date(2024, 2, 15, 12, 0), new Date(2024, 2, 15, 13, 0))
        })
        const list = findChild(t.view, "dayEventList")
        compare(list.rows.count, 0)
        verify(findChild(list, "noEvents").visible)
        // Below the chips: a tap on a chip opens its event instead.
        const c15 = cellFor(t.view, 2, 15)
        mouseClick(c15, c15.width / 2, c15.height - 4)
        compare(t.screen.selectedDate.getDate(), 15)
        compare(t.screen.modeLabel, "Month")
        compare(findChild(list, "dayHeader").text, "Friday, March 15, 2024")
        compare(list.rows.count, 1)
        verify(!findChild(list, "noEvents").visible)
    }

    // A calendar file can carry texts of many megabytes; laid out whole they froze the window for
    // minutes. Every view of the day shows a bounded beginning of them.
    function test_megabyteTextsDrawAsShortPreviews() {
        const t = makeView((fixture) => {
            const id = fixture.addEvent("Lecture", new Date(2024, 2, 15, 9, 0), new Date(2024, 2, 15, 10, 0))
            fixture.setTexts(id, 10 * 1024 * 1024)
        })
        const c15 = cellFor(t.view, 2, 15)
        compare(findChild(c15, "eventChip").event.title.length, 301)
        mouseClick(c15, c15.width / 2, c15.height - 4)
        const list = findChild(t.view, "dayEventList")
        compare(list.rows.count, 1)
        waitForRendering(t.view)
        const row = findChild(list, "eventRow0")
        verify(row.title.length <= 301)
        verify(row.notes.length <= 2001)
        verify(row.detailText.length <= 1000)
        verify(row.linkText.length <= 301)
        t.screen.mode = t.screen.modeLabels.indexOf("Day")
        waitForRendering(t.view)
        t.screen.mode = t.screen.modeLabels.indexOf("Week")
        waitForRendering(t.view)
    }

    // When a chip is short of room its time gives way (compact "2:00p", then none); the full
    // time never sits beside a cut title.
    function test_chipTimesGiveWayToTitles() {
        const t = makeView((fixture) => {
            fixture.addEvent("Tea", new Date(2024, 2, 20, 8, 15), new Date(2024, 2, 20, 9, 0))
            fixture.addEvent("Quarterly planning review", new Date(2024, 2, 21, 14, 0), new Date(2024, 2, 21, 15, 0))
            fixture.addEvent("Quarterly planning review with the whole design and product team",
                             new Date(2024, 2, 22, 14, 0), new Date(2024, 2, 22, 15, 0))
        })
        const tea = findChild(cellFor(t.view, 2, 20), "eventChip")
        compare(findChild(tea, "chipTime").text, "8:15 AM")
        verify(!findChild(tea, "chipTitle").truncated)
        for (const day of [21, 22]) {
            const chip = findChild(cellFor(t.view, 2, day), "eventChip")
            const time = findChild(chip, "chipTime")
            verify(["", "2:00p"].indexOf(time.text) !== -1, time.text)
            if (time.text === "2:00p")
                verify(findChild(chip, "chipTitle").width >= 0.6 * (chip.width - 10))
        }
    }

    // March 2024 takes six weeks, the most a month needs. The photo bar stays at every size; from
    // 800 high the day list keeps three rows, the grid's cells giving up chip lines first.
    function test_layoutAtCommonWindowSizes_data() {
        return [
            { tag: "900x640", width: 900, height: 640, threeRows: false, fullBar: false },
            { tag: "1200x800", width: 1200, height: 800, threeRows: true, fullBar: false },
            { tag: "1400x900", width: 1400, height: 900, threeRows: true, fullBar: true },
        ]
    }

    function test_layoutAtCommonWindowSizes(data) {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        const view = createTemporaryObject(viewComponent, testCase, { store: fixture.store })
        view.width = data.width
        view.height = data.height
        waitForRendering(view)
        const list = findChild(view, "dayEventList")
        const bar = findChild(view, "photoBarPlace")
        verify(bar.visible)
        compare(bar.height, data.fullBar ? 110 : 44)
        verify(list.height >= list.minimumHeight)
        if (data.threeRows)
            verify(list.height >= list.minimumHeight + 2 * list.oneRowHeight - 1,
                   "list " + list.height + " for rows of " + list.oneRowHeight + " min " + list.minimumHeight)
        // Every cell still shows its day and the grid fits above the list.
        const grid = findChild(view, "monthGrid")
        verify(grid.height > 0)
        verify(grid.y + grid.height <= list.y)
    }

    // The keyboard comes back to the event's row once the editor closes, whether it saved or
    // cancelled, instead of landing far away in the side panel.
    function test_focusReturnsToTheRowAfterTheEditor() {
        const t = makeView((fixture) => {
            fixture.addEvent("Lunch", new Date(2024, 2, 13, 12, 0), new Date(2024, 2, 13, 13, 0))
        })
        const list = findChild(t.view, "dayEventList")
        const row = findChild(list, "eventRow0")
        const sheet = findChild(list, "rowEditorSheet")
        for (const key of [Qt.Key_Escape, Qt.Key_Return]) {
            row.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryVerify(() => sheet.isOpen)
            keyClick(key) // cancels, then saves
            tryVerify(() => !sheet.isOpen)
            tryVerify(() => row.activeFocus)
            verify(row.visualFocus)
        }
    }

    function test_doubleTapOpensTheDay() {
        const t = makeView()
        mouseDoubleClickSequence(cellFor(t.view, 2, 20))
        compare(t.screen.modeLabel, "Day")
        compare(t.screen.selectedDate.getDate(), 20)
        verify(!findChild(t.view, "dayEventList").visible)
        tryVerify(() => findChild(t.view, "weekdayTitle") !== null)
        compare(findChild(t.view, "weekdayTitle").text, "Wednesday")
    }

    function test_tappingAGreyedDayMovesTheGrid() {
        const t = makeView()
        const april = cellFor(t.view, 3, 1)
        verify(april)
        compare(april.label, "Apr 1")
        mouseClick(april)
        compare(t.screen.selectedDate.getMonth(), 3)
        compare(t.screen.title, "April")
        // April 2024 starts on a Monday: the first row now begins on 31 March.
        compare(findChild(t.view, "dayCell0").date.getDate(), 31)
        verify(cellFor(t.view, 3, 30))
    }

    function test_chipTapOpensTheEditorAndKeepsTheSelection() {
        let id = ""
        const t = makeView((fixture) => {
            id = fixture.addEvent("Dentist", new Date(2024, 2, 20, 9, 0), new Date(2024, 2, 20, 10, 0))
        })
        const chip = findChild(cellFor(t.view, 2, 20), "eventChip")
        verify(chip)
        mouseClick(chip)
        verify(t.screen.isEditing)
        compare(t.screen.editingEventId, id)
        compare(t.view.editorSheet.requestedEventId, id)
        compare(t.screen.selectedDate.getDate(), 13)
        closeEditor(t.view.editorSheet)
        verify(!t.screen.isEditing)
    }

    function test_plusTwiceMakesTwoRequests() {
        const t = makeView()
        const plus = findChild(t.view, "plusButton")
        mouseClick(plus)
        verify(t.screen.hasNewDay)
        const first = t.screen.newDayId
        compare(t.view.editorSheet.requestedDate.getDate(), 13)
        compare(t.view.editorSheet.requestedStart, undefined)
        closeEditor(t.view.editorSheet)
        if (t.view.editorSheet.editor)
            verify(!t.screen.hasNewDay)
        mouseClick(plus)
        verify(t.screen.hasNewDay)
        verify(t.screen.newDayId !== first)
        closeEditor(t.view.editorSheet)
    }

    function test_deletingARowRemovesOnlyThatEvent() {
        const t = makeView((fixture) => {
            fixture.addEvent("Standup", new Date(2024, 2, 13, 9, 0), new Date(2024, 2, 13, 9, 15))
            fixture.addEvent("Review", new Date(2024, 2, 13, 14, 0), new Date(2024, 2, 13, 15, 0))
            fixture.addEvent("Tomorrow", new Date(2024, 2, 14, 9, 0), new Date(2024, 2, 14, 10, 0))
        })
        const list = findChild(t.view, "dayEventList")
        compare(list.rows.count, 2)

        // The Delete key on a focused row asks first: Escape keeps the event, "Delete Event"
        // removes it.
        const first = findChild(list, "eventRow0")
        const question = findChild(t.view, "deleteEventQuestion")
        first.forceActiveFocus()
        keyClick(Qt.Key_Delete)
        tryCompare(question, "opened", true)
        compare(findChild(question.contentItem, "dialogTitle").text, "Delete “Standup”?")
        keyClick(Qt.Key_Escape)
        tryCompare(question, "visible", false)
        compare(t.fixture.titles(), ["Standup", "Review", "Tomorrow"])
        first.forceActiveFocus()
        keyClick(Qt.Key_Delete)
        tryCompare(question, "opened", true)
        mouseClick(findChild(question.contentItem, "dialogButton0"))
        compare(t.fixture.titles(), ["Review", "Tomorrow"])

        // A swipe to the left uncovers the delete action.
        const row = findChild(list, "eventRow0")
        mouseDrag(row, row.width - 20, row.height / 2, -160, 0)
        const action = findChild(row, "deleteAction")
        tryVerify(() => row.swipe.position < -0.5)
        mouseClick(action)
        compare(t.fixture.titles(), ["Tomorrow"])
        verify(findChild(list, "noEvents").visible)
    }

    function test_keyboardMovesOpensAndSwitchesModes() {
        const t = makeView()
        keyClick(Qt.Key_Right)
        compare(t.screen.selectedDate.getDate(), 14)
        keyClick(Qt.Key_Down)
        compare(t.screen.selectedDate.getDate(), 21)
        keyClick(Qt.Key_Return)
        compare(t.screen.modeLabel, "Day")
        compare(t.screen.selectedDate.getDate(), 21)
        keyClick(Qt.Key_3, Qt.ControlModifier)
        compare(t.screen.modeLabel, "Month")
        keyClick(Qt.Key_4, Qt.ControlModifier)
        compare(t.screen.modeLabel, "Year")
        compare(t.screen.title, "2024")
    }

    function test_modePickerAndNavigation() {
        const t = makeView()
        const picker = t.view.toolbar.modePicker
        compare(picker.width, 320)
        compare(picker.model, ["Day", "Week", "Month", "Year"])
        mouseClick(picker, 320 * 3 / 8, picker.height / 2)
        compare(t.screen.modeLabel, "Week")
        // The week on the hour scale fills the column; its "Days" choice brings the cells and
        // the day list back, and is remembered.
        verify(findChild(t.view, "weekHoursLoader").visible)
        verify(!findChild(t.view, "dayEventList").visible)
        const weekLayout = findChild(t.view, "weekLayoutPicker")
        verify(weekLayout.visible)
        mouseClick(weekLayout, weekLayout.width * 3 / 4, weekLayout.height / 2)
        verify(!t.screen.weekShowsHours)
        verify(findChild(t.view, "dayEventList").visible)
        verify(findChild(t.view, "weekGrid").visible)
        mouseClick(findChild(t.view, "nextButton"))
        compare(t.screen.selectedDate.getDate(), 20)
        mouseClick(findChild(t.view, "todayButton"))
        compare(t.screen.selectedDate.getDate(), 13)
    }

    function test_returnOnAFocusedButtonPressesIt() {
        const t = makeView()
        const next = findChild(t.view, "nextButton")
        next.forceActiveFocus(Qt.TabFocusReason)
        verify(findChild(next, "focusRing") === null || next.visualFocus)
        keyClick(Qt.Key_Return)
        compare(t.screen.modeLabel, "Month")
        compare(t.screen.selectedDate.getMonth(), 3)
        const today = findChild(t.view, "todayButton")
        today.forceActiveFocus(Qt.TabFocusReason)
        verify(findChild(today, "focusRing").visible)
        keyClick(Qt.Key_Space)
        compare(t.screen.selectedDate.getMonth(), 2)
        compare(t.screen.modeLabel, "Month")
    }

    function test_pageKeysStepThePeriodOfTheMode() {
        const t = makeView()
        keyClick(Qt.Key_PageDown)
        compare(t.screen.selectedDate.getMonth(), 3)
        compare(t.screen.selectedDate.getDate(), 13)
        keyClick(Qt.Key_PageUp)
        keyClick(Qt.Key_1, Qt.ControlModifier)
        compare(t.screen.modeLabel, "Day")
        tryVerify(() => findChild(t.view, "weekdayTitle") !== null)
        keyClick(Qt.Key_PageDown)
        compare(t.screen.selectedDate.getMonth(), 2)
        compare(t.screen.selectedDate.getDate(), 14)
        tryCompare(findChild(t.view, "weekdayTitle"), "text", "Thursday")
        keyClick(Qt.Key_T)
        compare(t.screen.selectedDate.getDate(), 13)
    }

    function test_controlNOpensTheEditorOnTheSelectedDay() {
        const t = makeView()
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_N, Qt.ControlModifier)
        verify(t.screen.hasNewDay)
        compare(t.view.editorSheet.requestedDate.getDate(), 14)
        closeEditor(t.view.editorSheet)
    }

    function test_f1ShowsTheShortcuts() {
        const t = makeView()
        keyClick(Qt.Key_F1)
        tryVerify(() => t.view.shortcutsWindow.opened)
        verify(t.screen.shortcuts.some((entry) => entry.keys === "Ctrl+N"))
        keyClick(Qt.Key_Escape)
        tryVerify(() => !t.view.shortcutsWindow.visible)
    }

    function test_theYearBesideTheMonthIsRegularWeight() {
        const t = makeView()
        const month = findChild(t.view, "navigationTitle")
        const year = findChild(t.view, "navigationYear")
        compare(month.text, "March")
        compare(year.text, " 2024")
        compare(month.font.weight, Font.Bold)
        compare(year.font.weight, Font.Normal)
        keyClick(Qt.Key_4, Qt.ControlModifier)
        compare(month.text, "2024")
        verify(!year.visible)
    }
}
