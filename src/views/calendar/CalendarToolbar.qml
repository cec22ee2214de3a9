import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Account
import Dayloom.Calendar

// The calendar screen's top bar: the menu and plus capsule, the "View" mode picker, the state of
// the Google synchronisation and the avatar.
Item {
    id: toolbar

    required property CalendarScreen screen
    property UserStore userStore
    property QtObject onlineAccounts
    readonly property alias modePicker: picker
    readonly property alias searchField: search
    // Keys of the search field that move in or open its results, and its Escape.
    signal searchMoved(int by)
    signal searchAccepted()
    signal searchCancelled()
    signal menuTapped()
    signal avatarTapped()
    signal syncStateTapped() // the error mark: the settings show the whole story

    implicitHeight: row.implicitHeight + 16

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 10

        Rectangle {
            implicitWidth: capsule.implicitWidth
            implicitHeight: capsule.implicitHeight
            radius: height / 2
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)

            Row {
                id: capsule

                MenuButton {
                    objectName: "menuButton"
                    tapSize: 36
                    onClicked: toolbar.menuTapped()
                }
                IconButton {
                    objectName: "plusButton"
                    symbol: "plus"
                    tapSize: 36
                    Accessible.name: qsTr("New event")
                    onClicked: toolbar.screen.requestNewEvent()
                }
            }
        }

        Item { Layout.fillWidth: true }

        SegmentedControl {
            id: picker
            objectName: "modePicker"
            // Narrower than wished where large text leaves no room for the whole bar, but never
            // so narrow that the names of the modes are cut; the search field gives way first.
            Layout.fillWidth: true
            Layout.minimumWidth: fittingWidth
            Layout.maximumWidth: Theme.scaled(320)
            Layout.preferredWidth: Theme.scaled(320)
            Accessible.name: qsTr("View")
            model: toolbar.screen.modeLabels
            currentIndex: toolbar.screen.mode
            onActivated: (index) => toolbar.screen.mode = index
            toolTips: toolbar.screen.modeToolTips
        }

        // Week mode's two layouts: columns of hours or a row of day cells.
        SegmentedControl {
            id: weekLayout
            objectName: "weekLayoutPicker"
            visible: toolbar.screen.showsWeekHours || toolbar.screen.showsWeekGrid
            Layout.fillWidth: true
            Layout.minimumWidth: fittingWidth
            // Wider where the names are longer (another language), never cut.
            Layout.maximumWidth: Math.max(Theme.scaled(120), fittingWidth)
            Layout.preferredWidth: Math.max(Theme.scaled(120), fittingWidth)
            Accessible.name: qsTr("Week layout")
            model: [qsTr("Hours"), qsTr("Days")]
            currentIndex: toolbar.screen.weekShowsHours ? 0 : 1
            onActivated: (index) => toolbar.screen.weekShowsHours = index === 0
        }

        Item { Layout.fillWidth: true }

        TextField {
            id: search
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.minimumWidth: Theme.scaled(80)
            Layout.maximumWidth: Theme.scaled(200)
            Layout.preferredWidth: Theme.scaled(200)
            // No taller than the mode picker beside it: the toolbar's height is the grid's loss.
            Layout.preferredHeight: Math.min(implicitHeight, picker.implicitHeight)
            topPadding: 4
            bottomPadding: 4
            placeholderText: qsTr("Search")
            font: Theme.callout
            // Room for the magnifying glass at the leading edge.
            leftPadding: LayoutMirroring.enabled ? 10 : 30
            rightPadding: LayoutMirroring.enabled ? 30 : 10
            Accessible.name: qsTr("Search events")
            Keys.onUpPressed: toolbar.searchMoved(-1)
            Keys.onDownPressed: toolbar.searchMoved(1)
            Keys.onReturnPressed: toolbar.searchAccepted()
            Keys.onEnterPressed: toolbar.searchAccepted()
            Keys.onEscapePressed: toolbar.searchCancelled()

            SymbolIcon {
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 16
                color: Theme.secondary
            }
        }

        SyncIndicator {
            id: syncState
            objectName: "syncIndicator"
            store: toolbar.screen.store
            onlineSyncing: toolbar.onlineAccounts ? toolbar.onlineAccounts.isSyncing : false
            onlineError: toolbar.onlineAccounts ? toolbar.onlineAccounts.syncError : ""
        }

        // Activity while a synchronisation runs, a red mark while the last one failed, nothing
        // otherwise. Only the mark takes focus and clicks.
        AbstractButton {
            id: syncButton
            objectName: "syncStateButton"
            visible: syncState.state !== SyncIndicator.Hidden
            enabled: syncState.state === SyncIndicator.Failed
            focusPolicy: Qt.StrongFocus
            implicitWidth: 36
            implicitHeight: 36
            Accessible.name: syncState.state === SyncIndicator.Failed ? qsTr("Sync error") : qsTr("Syncing")
            Accessible.description: syncState.toolTip
            onClicked: toolbar.syncStateTapped()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            HoverHandler { id: syncHover }
            ToolTip.visible: syncHover.hovered || syncButton.visualFocus
            ToolTip.delay: 400
            ToolTip.text: syncState.toolTip

            contentItem: Item {
                BusyIndicator {
                    objectName: "syncActivity"
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    padding: 0
                    visible: running
                    running: syncState.state === SyncIndicator.Syncing
                }
                SymbolIcon {
                    objectName: "syncErrorMark"
                    anchors.centerIn: parent
                    visible: syncState.state === SyncIndicator.Failed
                    // Appearing as an alert, the failure reaches a screen reader unasked.
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: qsTr("Sync error")
                    Accessible.description: syncState.toolTip
                    name: "exclamationmark.triangle"
                    size: 20
                    color: Theme.red
                }
            }

            background: Rectangle {
                radius: 6
                visible: syncButton.down || syncButton.visualFocus
                color: syncButton.down ? Theme.gray5 : Theme.systemBackground
                border.width: syncButton.visualFocus ? 2 : 0
                border.color: Theme.accent
            }
        }

        // The avatar: a 28-point picture in a 36-point tap area.
        AbstractButton {
            objectName: "avatarButton"
            implicitWidth: 36
            implicitHeight: 36
            Accessible.name: qsTr("Profile")
            onClicked: toolbar.avatarTapped()
            contentItem: Item {
                implicitWidth: 28
                implicitHeight: 28
                AvatarView {
                    objectName: "toolbarAvatar"
                    anchors.centerIn: parent
                    visible: toolbar.userStore !== null
                    profile: toolbar.userStore ? toolbar.userStore.profile : undefined
                    size: 28
                }
            }
        }
    }
}
