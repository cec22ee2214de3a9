import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Photos

// One photo of the bar: its thumbnail in a rounded square with the rainbow ring. A click or
// Return opens it; the context menu (right click or the menu key) opens or removes it.
AbstractButton {
    id: tile

    property PhotoStripStore store
    property var photo
    readonly property alias face: face
    signal openRequested()
    signal removeRequested()

    width: 80
    height: 80
    padding: 0
    Accessible.name: qsTr("Photo")
    onClicked: openRequested()
    Keys.onReturnPressed: openRequested()
    Keys.onEnterPressed: openRequested()
    Keys.onMenuPressed: menu.popup(tile, 0, tile.height)

    background: null
    contentItem: Item {
        PhotoTileImage {
            id: face
            objectName: "tileImage"
            anchors.fill: parent
            anchors.margins: -shadowMargin
            store: tile.store
            photo: tile.photo
            placeholderColor: Theme.gray5
            ringColors: [Theme.red, Theme.orange, Theme.yellow, Theme.green, Theme.blue, Theme.purple, Theme.red]
            opacity: tile.down ? 0.8 : 1
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        radius: 26
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
        visible: tile.visualFocus
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => menu.popup(tile, point.position.x, point.position.y)
    }

    Menu {
        id: menu
        objectName: "tileMenu"

        PhotoMenuItem {
            objectName: "openItem"
            text: qsTr("Open")
            symbol: "arrow.up.left.and.arrow.down.right"
            onTriggered: tile.openRequested()
        }
        PhotoMenuItem {
            objectName: "removeItem"
            text: qsTr("Remove")
            symbol: "trash"
            destructive: true
            onTriggered: tile.removeRequested()
        }
    }

    component PhotoMenuItem: MenuItem {
        id: item
        property string symbol
        property bool destructive: false

        contentItem: Row {
            leftPadding: 4
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: item.symbol
                size: 16
                color: item.destructive ? Theme.red : Theme.primary
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: item.text
                font: Theme.body
                color: item.destructive ? Theme.red : Theme.primary
            }
        }
    }
}
