import QtQuick
import QtQuick.Controls
import Dayloom.Ui

// A check box whose box is filled with the accent colour when checked, with the accent focus ring:
//   TintedCheckBox { text: "Show holidays"; checked: …; onToggled: … }
CheckBox {
    id: control

    font: Theme.body
    Keys.onReturnPressed: control.toggle(), control.toggled()
    Keys.onEnterPressed: control.toggle(), control.toggled()

    indicator: Rectangle {
        objectName: "checkBoxBox"
        implicitWidth: 20
        implicitHeight: 20
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 5
        color: control.checked ? Theme.accent : Theme.systemBackground
        border.width: control.checked ? 0 : 1.5
        border.color: Theme.gray4
        opacity: control.enabled ? 1 : 0.5

        SymbolIcon {
            anchors.centerIn: parent
            visible: control.checked
            name: "checkmark"
            size: 13
            color: Theme.white
        }

        FocusRing { radius: 7; visible: control.visualFocus }
    }

    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        verticalAlignment: Text.AlignVCenter
        text: control.text
        font: control.font
        color: control.enabled ? Theme.primary : Theme.tertiary
    }
}
