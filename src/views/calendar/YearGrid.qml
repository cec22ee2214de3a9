import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Calendar

// The twelve months of the selected year as small calendars, three rows of four in a vertical
// scroll area. A month's title opens it in Month mode, a day opens it in Day mode. The card of
// the selected date is scrolled into view whenever the selection moves to another month or year.
// The arrow keys move a focus ring over the days (the selected date, otherwise unmarked here) and
// Return opens the day under it; other keys go on to the screen.
ScrollView {
    id: grid

    required property CalendarScreen screen
    // Shown from the first arrow key while the grid has the keyboard.
    property bool focusRingShown: false
    readonly property alias months: yearModel
    // Four months to a row; large text gives each month the width of as many more.
    readonly property int cardColumns: Math.max(1, Math.min(4, Math.floor(4 / Theme.textScale)))
    readonly property real cardWidth: Math.max(10, (availableWidth - 2 * 16 - (cardColumns - 1) * 16) / cardColumns)

    contentWidth: availableWidth
    contentHeight: cards.height + 2 * 16
    clip: true
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    YearGridModel {
        id: yearModel
        store: grid.screen.store
        selectedDate: grid.screen.selectedDate
        onSelectedMonthChanged: grid.revealSelectedMonth()
        onModelReset: grid.revealSelectedMonth()
    }

    // Scrolls as little as needed to show the whole card of the selected month.
    function revealSelectedMonth() {
        const card = cardRepeater.itemAt(yearModel.selectedMonth)
        const flick = grid.contentItem
        if (!card || !flick || grid.availableHeight <= 0)
            return
        const top = cards.y + card.y - 16
        const bottom = cards.y + card.y + card.height + 16
        const maxY = Math.max(0, grid.contentHeight - grid.availableHeight)
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top)
        else if (bottom > flick.contentY + grid.availableHeight)
            flick.contentY = Math.min(maxY, bottom - grid.availableHeight)
    }

    onAvailableHeightChanged: revealSelectedMonth()
    onActiveFocusChanged: if (!activeFocus) focusRingShown = false

    function moveFocusRing(days) {
        grid.focusRingShown = true
        grid.screen.moveSelection(days)
    }

    // Left and Right go the way the row runs: a mirrored row runs from the right.
    Keys.onLeftPressed: moveFocusRing(LayoutMirroring.enabled ? 1 : -1)
    Keys.onRightPressed: moveFocusRing(LayoutMirroring.enabled ? -1 : 1)
    Keys.onUpPressed: moveFocusRing(-7)
    Keys.onDownPressed: moveFocusRing(7)
    Keys.onReturnPressed: grid.screen.openDay(grid.screen.selectedDate)
    Keys.onEnterPressed: grid.screen.openDay(grid.screen.selectedDate)

    Grid {
        id: cards
        x: 16
        y: 16
        columns: grid.cardColumns
        columnSpacing: 16
        rowSpacing: 16

        Repeater {
            id: cardRepeater
            model: yearModel
            delegate: Column {
                id: card

                required property int index
                required property date monthStart
                required property string title
                required property var days

                objectName: "monthCard" + index
                width: grid.cardWidth
                spacing: 4

                TextButton {
                    objectName: "monthTitle"
                    text: card.title
                    font: Theme.headline
                    padding: 0
                    leftPadding: 2
                    rightPadding: 2
                    implicitHeight: Theme.scaled(28)
                    implicitWidth: Math.max(28, contentItem.implicitWidth + 4)
                    focusPolicy: Qt.NoFocus
                    onClicked: grid.screen.openMonth(card.monthStart)
                }

                Grid {
                    id: dayPlaces
                    columns: 7
                    Accessible.role: Accessible.Table
                    Accessible.name: card.title

                    AccessibleGrid {
                        target: dayPlaces
                        cells: dayRepeater
                        columns: 7
                        keyboardItem: grid
                        currentIndex: card.days.selectedIndex
                        name: card.title
                    }

                    Repeater {
                        id: dayRepeater
                        model: card.days
                        delegate: YearDayCell {
                            width: grid.cardWidth / 7
                            focusRingShown: grid.focusRingShown
                            onTapped: grid.screen.openDay(date)
                        }
                    }
                }
            }
        }
    }
}
