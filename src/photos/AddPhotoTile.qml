import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Dayloom.Ui

// The bar's first tile: a dashed rounded square that asks for photos, with an activity
// indicator instead of its face while an import runs (and disabled then).
AbstractButton {
    id: tile

    property bool importing: false

    width: 80
    height: 80
    enabled: !importing
    padding: 0
    Accessible.name: qsTr("Add photos")
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Shape {
        id: frame
        readonly property real r: Math.round(tile.width * 0.275)
        readonly property real w: width
        readonly property real h: height
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6)
            strokeWidth: 2
            strokeStyle: ShapePath.DashLine
            dashPattern: [2.5, 2] // 5 on, 4 off, in units of the line's width
            fillColor: "transparent"
            // Inset by half the line so that it lies inside the tile.
            startX: frame.r
            startY: 1
            PathLine { x: frame.w - frame.r; y: 1 }
            PathArc { x: frame.w - 1; y: frame.r; radiusX: frame.r - 1; radiusY: frame.r - 1 }
            PathLine { x: frame.w - 1; y: frame.h - frame.r }
            PathArc { x: frame.w - frame.r; y: frame.h - 1; radiusX: frame.r - 1; radiusY: frame.r - 1 }
            PathLine { x: frame.r; y: frame.h - 1 }
            PathArc { x: 1; y: frame.h - frame.r; radiusX: frame.r - 1; radiusY: frame.r - 1 }
            PathLine { x: 1; y: frame.r }
            PathArc { x: frame.r; y: 1; radiusX: frame.r - 1; radiusY: frame.r - 1 }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: 26
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
            visible: tile.visualFocus
        }
    }

    contentItem: Item {
        BusyIndicator {
            objectName: "importIndicator"
            anchors.centerIn: parent
            width: 32
            height: 32
            running: tile.importing
            visible: tile.importing
        }

        Column {
            anchors.centerIn: parent
            visible: !tile.importing
            spacing: 4

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "photo.badge.plus"
                size: Theme.title3.pixelSize
                color: Theme.accent
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tile.height >= 60 // a small tile keeps its symbol alone
                text: qsTr("Add")
                font: Theme.font(Theme.Caption2, Font.Medium)
                color: Theme.accent
            }
        }
    }
}
