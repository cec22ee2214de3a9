import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Account
import Dayloom.Calendar
import Dayloom.Photos

// The calendar screen: toolbar, then the day timeline in Day mode, or the navigation bar, the
// grid of the mode and the selected day's event list; side panels beside it on wide windows.
// Keys that no focused control takes go to the screen's shortcuts (F1 lists them); in the month
// grid the arrow keys move the selected day and Return opens it.
//   CalendarView { anchors.fill: parent; store: AppRoot.eventStore
//                     onMenuTapped: …; onAvatarTapped: …; onSettingsRequested: … }
FocusScope {
    id: root

    property EventStore store
    property UserStore userStore
    property PhotoStripStore photoStore
    // The online calendar accounts (isSyncing, syncError), for the toolbar's indicator; optional.
    property QtObject onlineAccounts
    readonly property alias screen: screen
    readonly property alias toolbar: toolbar
    readonly property alias editorSheet: editor
    readonly property alias shortcutsWindow: shortcutsWindow
    signal menuTapped()
    signal avatarTapped()
    signal settingsRequested() // the toolbar's sync error mark was activated

    focus: true

    CalendarScreen {
        id: screen
        objectName: "calendarScreen"
        store: root.store
        viewWidth: root.width
        bodyHeight: centre.height - toolbar.height - navigationBar.height - divider.height
        chipHeight: monthGrid.chipHeight
        moreLineHeight: monthGrid.moreLineHeight
        dayLabelTextHeight: monthGrid.labelTextHeight
        gridHeaderHeight: monthGrid.headerHeight
        dayListMinimumHeight: dayList.minimumHeight
        dayListThreeRowsHeight: dayList.minimumHeight + 2 * dayList.oneRowHeight
        onQuitRequested: Qt.quit()
        onShortcutsRequested: shortcutsWindow.open()
        onEditingEventChanged: {
            if (isEditing)
                editor.openForEvent(editingEventId)
        }
        onNewDayChanged: {
            if (hasNewDay)
                editor.openForNewEvent(newDayDate)
        }
    }

    EventEditorSheet {
        id: editor
        store: root.store
        focusFallback: root
        onClosed: {
            screen.clearEditingEvent()
            screen.clearNewDay()
        }
    }

    ShortcutsWindow {
        id: shortcutsWindow
        shortcuts: screen.shortcuts
    }

    EventSearchModel {
        id: searchModel
        objectName: "searchModel"
        store: root.store
        query: toolbar.searchField.text
    }

    UndoSupport {
        id: undoSupport
        objectName: "undoSupport"
        store: root.store
    }
    // A focused text field keeps these keys for its own text.
    Shortcut {
        sequences: [StandardKey.Undo]
        enabled: undoSupport.canUndo && !editor.isOpen
        onActivated: undoSupport.undo()
    }
    Shortcut {
        sequences: [StandardKey.Redo]
        enabled: undoSupport.canRedo && !editor.isOpen
        onActivated: undoSupport.redo()
    }

    // Ctrl+F goes to the search field; Escape there empties it and gives the keys back to the view.
    Shortcut {
        sequence: StandardKey.Find
        onActivated: {
            toolbar.searchField.forceActiveFocus(Qt.ShortcutFocusReason)
            toolbar.searchField.selectAll()
        }
    }
    Connections {
        target: toolbar
        function onSearchMoved(by) { searchResults.move(by) }
        function onSearchAccepted() { searchResults.openCurrent() }
        function onSearchCancelled() { root.endSearch() }
    }
    function endSearch() {
        toolbar.searchField.clear()
        root.forceActiveFocus()
    }

    // Only keys that the focused control left alone arrive here.
    Keys.onPressed: (event) => event.accepted = screen.handleKey(event.key, event.modifiers)

    Rectangle {
        anchors.fill: parent
        color: Theme.systemBackground
    }

    Row {
        id: body
        anchors.horizontalCenter: parent.horizontalCenter
        height: parent.height
        spacing: 24

        SidePanelLeft {
            objectName: "leftPanel"
            screen: root.screen
            visible: screen.sidePanelsShown
            width: 230
            height: parent.height
        }

        ColumnLayout {
            id: centre
            objectName: "centreColumn"
            width: screen.centreWidth
            height: parent.height
            spacing: 0

            CalendarToolbar {
                id: toolbar
                Layout.fillWidth: true
                screen: screen
                userStore: root.userStore
                onlineAccounts: root.onlineAccounts
                onMenuTapped: root.menuTapped()
                onAvatarTapped: root.avatarTapped()
                onSyncStateTapped: root.settingsRequested()
            }

            Loader {
                objectName: "dayViewLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                active: screen.showsTimeline
                visible: active
                focus: active
                // Leaving Day mode gives the keys back to the grid.
                onActiveChanged: if (!active) root.forceActiveFocus()
                sourceComponent: DayView {
                    store: root.store
                    date: screen.selectedDate
                    hourHeight: Theme.scaled(64)
                    labelWidth: Theme.scaled(48)
                    onDateRequested: (day) => screen.select(day)
                    onClose: screen.openMonth(screen.selectedDate)
                }
            }

            // The photo bar's place in Month mode: the bar and 6 below; its tiles shrink on low
            // windows rather than leave.
            Item {
                objectName: "photoBarPlace"
                visible: screen.photoBarShown
                Layout.fillWidth: true
                Layout.preferredHeight: screen.photoBarPlaceHeight

                PhotoBarView {
                    objectName: "photoBar"
                    width: parent.width
                    height: parent.height - 6
                    compact: screen.photoBarCompact
                    store: root.photoStore
                }
            }

            CalendarNavigationBar {
                id: navigationBar
                visible: !screen.showsTimeline
                Layout.fillWidth: true
                screen: screen
            }

            MonthGrid {
                id: monthGrid
                objectName: "monthGrid"
                visible: screen.showsMonthGrid
                focus: visible
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                screen: screen
            }

            Loader {
                objectName: "weekGrid"
                active: screen.showsWeekGrid
                visible: active
                focus: active
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                sourceComponent: MonthGrid {
                    screen: root.screen
                    singleWeek: true
                    maxItems: 12
                    focus: true
                }
            }
            Loader {
                objectName: "weekHoursLoader"
                active: screen.showsWeekHours
                visible: active
                focus: active
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: WeekHoursView {
                    screen: root.screen
                    focus: true
                    onNewEventRequested: (day, start, end) => editor.openForNewEvent(day, start, end)
                }
            }
            Loader {
                objectName: "yearGrid"
                active: screen.showsYearGrid
                visible: active
                focus: active
                onActiveChanged: if (!active) root.forceActiveFocus()
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: YearGrid {
                    screen: root.screen
                    focus: true
                }
            }

            GridListDivider {
                id: divider
                screen: screen
                listHeight: dayList.height
                visible: screen.showsDayList
                Layout.fillWidth: true
            }

            DayEventListView {
                id: dayList
                objectName: "dayEventList"
                visible: screen.showsDayList
                Layout.fillWidth: true
                Layout.preferredHeight: screen.dayListHeight
                store: screen.showsDayList ? root.store : null // no work while hidden
                date: screen.selectedDate
                showsDayViewButton: true
                onOpenDay: screen.openDay(screen.selectedDate)
            }
        }

        SidePanelRight {
            objectName: "rightPanel"
            screen: root.screen
            visible: screen.sidePanelsShown
            width: 260
            height: parent.height
        }
    }

    UndoBar {
        undo: undoSupport
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
    }

    SearchResultsView {
        id: searchResults
        objectName: "searchResults"
        visible: toolbar.searchField.text.trim() !== ""
        model: searchModel
        // Under the search field, at the centre's trailing edge.
        x: LayoutMirroring.enabled ? body.x + centre.x + 12 : body.x + centre.x + centre.width - width - 12
        y: toolbar.height
        width: Math.min(420, centre.width - 24)
        height: Math.min(root.height - y - 16, 480)
        onOpened: (eventId) => {
            root.endSearch()
            screen.edit(eventId)
        }
    }
}
