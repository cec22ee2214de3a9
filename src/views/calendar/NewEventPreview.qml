import QtQuick
import Dayloom.Ui

// The translucent block of a new event being dragged over the hours, with its times.
//   NewEventPreview { slot: newEventDrag.slot; width: parent.width }
Rectangle {
    id: preview

    // y, height and timeText of the span (see draggedSlot), or null.
    property var slot: null

    objectName: "newEventPreview"
    visible: slot !== null && slot.height !== undefined
    y: visible ? slot.y : 0
    height: visible ? slot.height : 0
    z: 5
    radius: 6
    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.22)
    border.width: 1
    border.color: Theme.accent

    Text {
        x: 8
        y: 3
        width: parent.width - 12
        visible: parent.height >= height + 4
        text: preview.visible ? preview.slot.timeText : ""
        elide: Text.ElideRight
        font: Theme.caption2
        color: Theme.primary
    }
}
