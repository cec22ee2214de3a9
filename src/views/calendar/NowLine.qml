import QtQuick
import Dayloom.Ui

// The current time in a timeline: a red dot at the start of the line (the left, or the right when
// the layout is mirrored), centred on it, and a thin red bar.
Item {
    objectName: "nowLine"
    height: 8

    Rectangle {
        x: LayoutMirroring.enabled ? parent.width - width : 0
        width: 8
        height: 8
        radius: 4
        color: Theme.red
    }
    Rectangle {
        x: LayoutMirroring.enabled ? 0 : 8
        y: 4 - height / 2
        width: parent.width - 8
        height: 1.5
        color: Theme.red
    }
}
