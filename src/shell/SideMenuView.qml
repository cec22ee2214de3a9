import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Account
import Dayloom.Shell

// The side menu: who is signed in, the three screens, "Import…" and "Export…", and "Sign Out"
// (which asks first), 270 wide with a shadow on its trailing side. Tab and the arrow keys move
// between the rows, Return or Space chooses one.
//   SideMenuView { userStore: …; menu: menuState; height: parent.height }
FocusScope {
    id: root

    property UserStore userStore
    property MenuState menu
    readonly property int shadowWidth: 14
    // "Import…" and "Export…": the main view opens the file dialogs.
    signal importRequested()
    signal exportRequested()

    // Gives the keyboard to the row of the shown screen; `reason` Qt.TabFocusReason shows its
    // focus ring.
    function focusActiveEntry(reason) {
        for (let i = 0; i < entries.count; ++i) {
            const row = entries.itemAt(i)
            if (row.active) {
                row.forceActiveFocus(reason)
                return
            }
        }
        signOutRow.forceActiveFocus(reason)
    }

    // The rows in order, "Sign Out" last; the keys cycle through them while the menu is open.
    function rows() {
        const list = []
        for (let i = 0; i < entries.count; ++i)
            list.push(entries.itemAt(i))
        list.push(importRow, exportRow, signOutRow)
        return list
    }

    function step(row, by) {
        const list = rows()
        const next = (list.indexOf(row) + by + list.length) % list.length
        list[next].forceActiveFocus(by < 0 ? Qt.BacktabFocusReason : Qt.TabFocusReason)
    }

    width: 270

    // The shadow: black at 0.15 blurred over 12 points, moved 2 points to the trailing side (the
    // left one in a right-to-left layout, where it is turned round).
    Rectangle {
        x: root.LayoutMirroring.enabled ? root.shadowWidth / 2 - 2 - width : root.width + 2 - root.shadowWidth / 2
        rotation: root.LayoutMirroring.enabled ? 180 : 0
        width: root.shadowWidth
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.15) }
            GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.06) }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0) }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.systemBackground
    }

    // Clicks on the menu's empty parts stay in the menu instead of reaching the dimming layer.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            objectName: "menuHeader"
            Layout.fillWidth: true
            Layout.margins: 20
            Layout.topMargin: 60
            spacing: 10

            AvatarView {
                objectName: "menuAvatar"
                profile: root.userStore ? root.userStore.profile : undefined
                size: 60
            }

            Label {
                objectName: "menuName"
                Layout.fillWidth: true
                text: root.userStore && root.userStore.profile.name !== "" ? root.userStore.profile.name : qsTr("You")
                font: Theme.headline
                color: Theme.primary
                elide: Text.ElideRight
            }

            Label {
                objectName: "menuEmail"
                Layout.fillWidth: true
                text: root.userStore && root.userStore.profile.email !== "" ? root.userStore.profile.email : " "
                font: Theme.caption
                color: Theme.secondary
                elide: Text.ElideRight
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            implicitHeight: 1
            color: Theme.separator
        }

        Repeater {
            id: entries
            model: root.menu ? root.menu.entries : []

            SideMenuRow {
                required property var modelData
                required property int index
                objectName: "menuEntry" + index
                Layout.fillWidth: true
                title: modelData.title
                symbol: modelData.symbol
                active: root.menu.activeScreen === modelData.screen
                onClicked: root.menu.choose(modelData.screen)
                onStepRequested: (by) => root.step(this, by)
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            implicitHeight: 1
            color: Theme.separator
        }

        SideMenuRow {
            id: importRow
            objectName: "importRow"
            Layout.fillWidth: true
            title: qsTr("Import\u2026")
            symbol: "square.and.arrow.down"
            onClicked: root.importRequested()
            onStepRequested: (by) => root.step(this, by)
        }

        SideMenuRow {
            id: exportRow
            objectName: "exportRow"
            Layout.fillWidth: true
            title: qsTr("Export\u2026")
            symbol: "square.and.arrow.up"
            onClicked: root.exportRequested()
            onStepRequested: (by) => root.step(this, by)
        }

        Item { Layout.fillHeight: true }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        SideMenuRow {
            id: signOutRow
            objectName: "signOutRow"
            Layout.fillWidth: true
            title: qsTr("Sign Out")
            symbol: "rectangle.portrait.and.arrow.right"
            foreground: Theme.red
            verticalInset: 14
            // Asks first, as the settings screen does: Tab from the last screen lands here.
            onClicked: signOutQuestion.open()
            onStepRequested: (by) => root.step(this, by)
        }
    }

    SignOutQuestion {
        id: signOutQuestion
        objectName: "menuSignOutDialog"
        onConfirmed: root.userStore.signOut()
        onCancelled: signOutRow.forceActiveFocus(Qt.TabFocusReason)
    }
}
