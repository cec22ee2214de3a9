import QtQuick
import QtQuick.Controls
import Dayloom.Ui

// A borderless button showing one symbol, with a tap area of at least `tapSize` square. Its
// accessible name says what it does, so every use gives one (a symbol's name says nothing):
//   IconButton { symbol: "line.3.horizontal"; tapSize: 40; Accessible.name: "Menu"; onClicked: … }
AbstractButton {
    id: control

    property string symbol
    property color color: Theme.accent
    property real symbolSize: 20
    property real tapSize: 32

    implicitWidth: Math.max(tapSize, symbolSize)
    implicitHeight: Math.max(tapSize, symbolSize)
    padding: 0
    // Return presses the button like Space, so that it never reaches the screen's own keys.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: control.symbol
            size: control.symbolSize
            color: control.enabled ? control.color : Theme.tertiary
        }
    }

    background: Rectangle {
        radius: 6
        visible: control.down || control.visualFocus
        color: control.down ? Theme.gray5 : Theme.systemBackground
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
}
