import QtQuick
import QtQuick.Controls
import Dayloom.Ui

// An on/off switch tinted with the accent colour when on, with the accent focus ring. Assistive
// technology reads it by its FormRow's label (or its `text`, which is not drawn) and its checked state:
//   FormRow { label: "All-day"; ToggleSwitch { checked: backend.isAllDay; onToggled: … } }
Switch {
    id: control

    // The label of the FormRow holding the switch (its layout's parent), if any.
    readonly property string rowLabel: parent && parent.parent && typeof parent.parent.label === "string"
                                       ? parent.parent.label : ""

    Accessible.name: text !== "" ? text : rowLabel
    Accessible.checkable: true
    Accessible.checked: checked

    padding: 0
    // The content is empty, so the control takes the indicator's size (otherwise a layout gives
    // it no width and the track hangs over the row's trailing edge).
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: implicitIndicatorHeight + topPadding + bottomPadding
    Keys.onReturnPressed: control.toggle(), control.toggled()
    Keys.onEnterPressed: control.toggle(), control.toggled()

    indicator: Rectangle {
        objectName: "switchTrack"
        implicitWidth: 51
        implicitHeight: 31
        x: control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.accent : Theme.gray4
        opacity: control.enabled ? 1 : 0.5
        border.width: control.visualFocus ? 2 : 0
        border.color: Qt.darker(Theme.accent, 1.4)

        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            width: parent.height - 4
            height: width
            radius: width / 2
            color: Theme.white
            border.width: 0.5
            border.color: Theme.gray4

            Behavior on x {
                enabled: !control.down
                NumberAnimation { duration: 120 }
            }
        }
    }

    contentItem: Item {}

    FocusRing { radius: height / 2; anchors.fill: control.indicator }
}
