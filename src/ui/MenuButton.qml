import QtQuick
import QtQuick.Controls
import Dayloom.Ui

// The button that opens and closes the side menu, in the leading position of every screen's top
// bar. Its tooltip names the keyboard shortcut that does the same (the main view binds it).
//   MenuButton { onClicked: screen.menuTapped() }
IconButton {
    // The key of the main view's shortcut, shown in the tooltip.
    property string shortcut: "F9"

    symbol: "line.3.horizontal"
    tapSize: 40
    Accessible.name: qsTr("Menu")

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    //: The menu button's tooltip; %1 is its keyboard shortcut, e.g. F9.
    ToolTip.text: qsTr("Menu (%1)").arg(shortcut)
}
