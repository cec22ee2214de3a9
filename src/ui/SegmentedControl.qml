import QtQuick
import QtQuick.Controls
import Dayloom.Ui

// A row of equal segments with one selected, filled with the accent colour:
//   SegmentedControl { model: ["Week", "Month", "Year"]; currentIndex: backend.modeIndex
//                      onActivated: (index) => backend.modeIndex = index }
// One Tab stop; the left and right arrow keys move the selection.
Control {
    id: control

    property var model: []
    // Optional tooltips, one per segment, shown over the hovered segment.
    property var toolTips: []
    property alias currentIndex: selection.currentIndex
    readonly property alias count: selection.count
    signal activated(int index)

    implicitWidth: Math.max(segments.implicitWidth + leftPadding + rightPadding, 120)
    // The least width at which no segment's text is cut: the segments share the width equally.
    readonly property real fittingWidth: {
        let widest = 0
        for (let i = 0; i < segmentRepeater.count; ++i) {
            const segment = segmentRepeater.itemAt(i)
            if (segment)
                widest = Math.max(widest, segment.implicitWidth)
        }
        return widest * segmentRepeater.count + leftPadding + rightPadding
    }
    implicitHeight: Theme.scaled(32)
    padding: 2
    focusPolicy: Qt.StrongFocus
    font: Theme.font(Theme.Subheadline, Font.Medium)
    // A group of radio buttons; the one Tab stop says which is chosen.
    Accessible.role: Accessible.Grouping
    //: What a screen reader says of a segmented control: %1 is the chosen segment.
    Accessible.description: currentIndex >= 0 && currentIndex < model.length ?
                            qsTr("%1 selected").arg(model[currentIndex]) : ""

    // Left and Right go the way the row runs: a mirrored row runs from the right.
    Keys.onLeftPressed: selection.step(LayoutMirroring.enabled ? 1 : -1)
    Keys.onRightPressed: selection.step(LayoutMirroring.enabled ? -1 : 1)

    SegmentSelection {
        id: selection
        count: segmentRepeater.count
        onActivated: (index) => control.activated(index)
    }

    background: Rectangle {
        radius: 8
        color: Theme.gray5
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.accent
    }

    contentItem: Row {
        id: segments

        Repeater {
            id: segmentRepeater
            model: control.model

            // Radio buttons to assistive technology, drawn as segments; the selection alone
            // decides which is checked.
            delegate: RadioButton {
                id: segment

                required property int index
                required property var modelData
                readonly property bool selected: index === control.currentIndex

                width: segments.width / Math.max(1, segmentRepeater.count)
                height: segments.height
                implicitWidth: label.implicitWidth + 24
                padding: 0
                indicator: null
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                autoExclusive: false
                checked: selected
                text: modelData
                Accessible.name: modelData
                onClicked: selection.choose(index)
                // A screen reader's press or toggle chooses the segment as a click does.
                Accessible.onPressAction: selection.choose(index)
                Accessible.onToggleAction: selection.choose(index)
                ToolTip.visible: hovered && index < control.toolTips.length
                ToolTip.delay: 600
                ToolTip.text: index < control.toolTips.length ? control.toolTips[index] : ""

                background: Rectangle {
                    radius: 6
                    visible: segment.selected
                    color: Theme.accent
                }
                contentItem: Label {
                    id: label
                    text: segment.text
                    Accessible.ignored: true // the radio button's name
                    font: control.font
                    color: segment.selected ? Theme.white : Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }
}
