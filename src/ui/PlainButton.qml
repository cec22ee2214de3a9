import QtQuick
import QtQuick.Controls
import Dayloom.Ui

// A button without chrome that Space and Return press, with the accent focus ring while it has
// keyboard focus. The content is the caller's:
//   PlainButton { text: "Today"; contentItem: Text { … } onClicked: … }
AbstractButton {
    id: control

    property real focusRadius: 8

    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    FocusRing { radius: control.focusRadius }
}
