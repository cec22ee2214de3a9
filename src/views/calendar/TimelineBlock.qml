import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Calendar

// A timed event in the day timeline, placed and sized by the layout; a tap opens its editor.
AbstractButton {
    id: block

    // The placed event: eventId, title, colour, timeText, location, instructor, spokenText and its
    // geometry.
    property var placed

    // Moving by hand, when a mover is given: a drag moves the block (across columns
    // `columnWidth` wide, when not 0), its bottom edge changes the end, Escape during a drag
    // leaves the event where it was; Alt with the arrow keys does the same by 15 minutes or a
    // day. The view refocuses the block of `refocusId` made while its events are laid out again.
    property EventMover mover: null
    property real columnWidth: 0
    property real hourHeight: 64
    property string refocusId
    property var dragPreview: ({})
    property bool dragCancelled: false
    readonly property bool dragging: moveDrag.active || resizeDrag.active
    // -1 where the layout is mirrored: the days run from the right, so a later day is to the left.
    readonly property int forward: LayoutMirroring.enabled ? -1 : 1
    signal moved(string eventId) // a nudge from the keyboard changed the event

    function previewDrag(handler, resize) {
        if (block.dragCancelled)
            return
        if (!block.activeFocus)
            block.forceActiveFocus(Qt.MouseFocusReason) // for Escape
        block.dragPreview = block.mover.preview(placed.eventId, block.forward * handler.translation.x, handler.translation.y,
                                                block.columnWidth, block.hourHeight, resize,
                                                (handler.centroid.modifiers & Qt.ShiftModifier) !== 0)
    }
    function dropDrag(handler, resize) {
        if (!block.dragCancelled)
            block.mover.drop(placed.eventId, block.forward * handler.lastTranslation.x, handler.lastTranslation.y, block.columnWidth,
                             block.hourHeight, resize, handler.fine)
        block.dragPreview = ({})
        block.dragCancelled = false
    }
    function nudge(kind) {
        if (!block.mover)
            return false
        block.moved(placed.eventId)
        block.mover.nudge(placed.eventId, kind)
        return true
    }

    objectName: "timelineBlock"
    x: LayoutMirroring.enabled && parent ? parent.width - placed.x - placed.width : placed.x
    y: placed.y
    width: placed.width
    // The preview of a drag in progress (empty otherwise) places the block where it would land.
    height: Math.max(12, placed.height + (dragPreview.heightChange || 0))
    z: dragging ? 10 : 0
    opacity: dragging ? 0.85 : 1
    transform: Translate {
        x: (block.dragPreview.dayOffset || 0) * block.columnWidth * block.forward
        y: block.dragPreview.yOffset || 0
    }
    Component.onCompleted: if (refocusId !== "" && refocusId === placed.eventId) forceActiveFocus()
    padding: 0
    text: placed.title
    Accessible.name: placed.spokenText
    // In a narrow column (a week's overlapping events) the title takes the room of the times.
    readonly property bool narrow: width < 72
    signal deleteRequested()

    // Reached with Tab; Return opens the editor like a tap, Delete asks to delete the event.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onDeletePressed: deleteRequested()
    Keys.onEscapePressed: (event) => {
        event.accepted = dragging && !dragCancelled
        if (event.accepted) {
            dragCancelled = true
            dragPreview = ({})
        }
    }
    Keys.onPressed: (event) => {
        if (!(event.modifiers & Qt.AltModifier))
            return
        const shift = (event.modifiers & Qt.ShiftModifier) !== 0
        if (event.key === Qt.Key_Up)
            event.accepted = nudge(shift ? EventMover.EndEarlier : EventMover.Earlier)
        else if (event.key === Qt.Key_Down)
            event.accepted = nudge(shift ? EventMover.EndLater : EventMover.Later)
        // Left is the day before, or the day after where the days run from the right.
        else if (event.key === Qt.Key_Left && !shift)
            event.accepted = nudge(LayoutMirroring.enabled ? EventMover.DayAfter : EventMover.DayBefore)
        else if (event.key === Qt.Key_Right && !shift)
            event.accepted = nudge(LayoutMirroring.enabled ? EventMover.DayBefore : EventMover.DayAfter)
    }

    DragHandler {
        id: moveDrag
        property vector2d lastTranslation
        property bool fine
        enabled: block.mover !== null
        target: null
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        onTranslationChanged: if (active) {
            lastTranslation = translation
            fine = (centroid.modifiers & Qt.ShiftModifier) !== 0
            block.previewDrag(moveDrag, false)
        }
        onActiveChanged: if (!active) block.dropDrag(moveDrag, false)
    }

    // The bottom edge: dragging it changes the end.
    Item {
        objectName: "resizeHandle"
        visible: block.mover !== null
        anchors.bottom: parent.bottom
        width: parent.width
        height: 6
        z: 1

        HoverHandler { cursorShape: Qt.SizeVerCursor }
        DragHandler {
            id: resizeDrag
            property vector2d lastTranslation
            property bool fine
            enabled: block.mover !== null
            target: null
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            onTranslationChanged: if (active) {
                lastTranslation = translation
                fine = (centroid.modifiers & Qt.ShiftModifier) !== 0
                block.previewDrag(resizeDrag, true)
            }
            onActiveChanged: if (!active) block.dropDrag(resizeDrag, true)
        }
    }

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

    FontMetrics {
        id: titleMetrics
        font: title.font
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
                // Never more lines than the block's height shows, so a short block ends in an
                // ellipsis rather than a line cut in half (large text).
                maximumLineCount: Math.max(1, Math.min(block.narrow ? 3 : 2,
                                                       Math.floor((block.height - 6) / titleMetrics.height)))
                elide: Text.ElideRight
                font: Theme.font(Theme.Caption, Font.DemiBold)
                color: Theme.primary
            }
            Text {
                Layout.fillWidth: true
                visible: !block.narrow
                text: block.dragging && block.dragPreview.timeText ? block.dragPreview.timeText : block.placed.timeText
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
            size: Theme.scaled(10)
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
