import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui

// A timed event in the day timeline, placed and sized by the layout; a tap opens its editor.
AbstractButton {
    id: block

    // The placed event: eventId, title, colour, timeText, location, instructor and its geometry.
    property var placed

    objectName: "timelineBlock"
    x: placed.x
    y: placed.y
    width: placed.width
    height: placed.height
    padding: 0
    text: placed.title
    Accessible.name: text
    // In a narrow column (a week's overlapping events) the title takes the room of the times.
    readonly property bool narrow: width < 72
    signal deleteRequested()

    // Reached with Tab; Return opens the editor like a tap, Delete asks to delete the event.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onDeletePressed: deleteRequested()

    FocusRing { radius: 6 }

    background: Rectangle {
        radius: 6
        color: Qt.rgba(block.placed.colour.r, block.placed.colour.g, block.placed.colour.b, 0.2)

        // The bar follows the block's rounded corners on its left side.
        Item {
            width: 4
            height: parent.height
            clip: true

            Rectangle {
                width: 12
                height: parent.height
                radius: 6
                color: block.placed.colour
            }
        }
    }

    TextMetrics {
        id: longestWord
        font: title.font
        text: block.placed.title.split(/\s+/).reduce((a, b) => b.length > a.length ? b : a, "")
    }

    contentItem: Item {
        clip: true

        ColumnLayout {
            x: 10
            y: 3
            width: parent.width - 16
            spacing: 1

            Text {
                id: title
                objectName: "blockTitle"
                Layout.fillWidth: true
                text: block.placed.title
                // Lines break between words only; a word wider than the block makes the title
                // one elided line instead of breaking inside it ("Meeti ng").
                // A narrow block breaks inside words rather than show two letters of the title.
                wrapMode: block.narrow ? Text.Wrap : longestWord.width <= width ? Text.WordWrap : Text.NoWrap
                maximumLineCount: block.narrow ? 3 : 2
                elide: Text.ElideRight
                font: Theme.font(Theme.Caption, Font.DemiBold)
                color: Theme.primary
            }
            Text {
                Layout.fillWidth: true
                visible: !block.narrow
                text: block.placed.timeText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.caption2
                color: Theme.secondary
            }
            IconLabel {
                visible: block.placed.location !== ""
                symbol: "mappin.and.ellipse"
                text: block.placed.location
            }
            IconLabel {
                visible: block.placed.instructor !== ""
                symbol: "person"
                text: block.placed.instructor
            }
        }
    }

    component IconLabel: RowLayout {
        property string symbol
        property string text

        Layout.fillWidth: true
        spacing: 3

        SymbolIcon {
            name: parent.symbol
            size: 10
            color: Theme.secondary
        }
        Text {
            Layout.fillWidth: true
            text: parent.text
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.caption2
            color: Theme.secondary
        }
    }
}
