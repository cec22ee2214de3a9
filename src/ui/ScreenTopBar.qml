import QtQuick
import QtQuick.Controls
import Dayloom.Ui

// The top bar of a screen reached from the side menu: the menu button leading and the title in
// the middle.
//   ScreenTopBar { title: "Profile"; onMenuTapped: screen.menuTapped() }
Item {
    id: bar

    property string title
    readonly property alias menuButton: button
    signal menuTapped()

    implicitHeight: Theme.scaled(52)

    MenuButton {
        id: button
        objectName: "menuButton"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        onClicked: bar.menuTapped()
    }

    Label {
        objectName: "screenTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * (button.width + 16))
        text: bar.title
        font: Theme.headline
        color: Theme.primary
        elide: Text.ElideRight
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.separator
    }
}
