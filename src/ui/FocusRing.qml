import QtQuick
import Dayloom.Ui

// A ring in the accent colour around its parent while the parent has keyboard focus; a control
// shows it for focus reached by keyboard only (visualFocus), any other item, and a field that
// takes typing (`whileTyping`), for active focus.
//   AbstractButton { … FocusRing { radius: 8 } }
//   SpinBox { editable: true; FocusRing { whileTyping: true } }
Rectangle {
    property bool whileTyping: false
    readonly property bool shown: parent ? (parent.visualFocus !== undefined && !whileTyping ? parent.visualFocus
                                                                                            : parent.activeFocus)
                                         : false

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -2
    z: 100
    visible: shown
    color: "transparent"
    radius: 8
    border.width: 2
    border.color: Theme.accent
}
