import QtQuick
import Dayloom.Ui

// The current time in a timeline: a red dot at the left, centred on the line, and a thin red bar.
Item {
    objectName: "nowLine"
    height: 8

    Rectangle {
        width: 8
        height: 8
        radius: 4
        color: Theme.red
    }
    Rectangle {
        x: 8
        y: 4 - height / 2
        width: parent.width - 8
        height: 1.5
        color: Theme.red
    }
}
