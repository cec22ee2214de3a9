import QtQuick
import QtQuick.Controls
import Dayloom.Ui

// A menu picker for a form row: shows the chosen text on a grey button and opens the choices.
// Return opens the closed list as Space does (instead of reaching the form's default button).
//   PickerField { model: editor.categoryOptions; currentIndex: editor.categoryIndex
//                 onActivated: (index) => editor.categoryIndex = index }
ComboBox {
    id: control

    // A colour dot before each choice (a colour per choice), or none when empty.
    property var dotColours: []
    readonly property bool showsDots: dotColours.length > 0

    component ColourDot: Rectangle {
        width: 10
        height: 10
        radius: width / 2
    }

    // The picker closes its list when Return is released, so the release that follows an
    // opening press is kept from it.
    property bool openedByReturn: false

    function isReturn(event) { return event.key === Qt.Key_Return || event.key === Qt.Key_Enter }

    implicitWidth: Theme.scaled(190)
    implicitHeight: Theme.scaled(34)
    font: Theme.body
    // The text stops short of the chevron, which sits at the trailing edge.
    leftPadding: LayoutMirroring.enabled ? 10 + indicator.width + 8 : 10
    rightPadding: LayoutMirroring.enabled ? 10 : 10 + indicator.width + 8

    Keys.onPressed: (event) => {
        if (!isReturn(event) || popup.visible || event.isAutoRepeat)
            return
        popup.open()
        openedByReturn = true
        event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (isReturn(event) && openedByReturn) {
            openedByReturn = false
            event.accepted = true
        }
    }

    background: Rectangle {
        radius: 8
        color: control.down ? Theme.gray4 : Theme.gray5
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.accent
    }

    contentItem: Row {
        spacing: 8

        ColourDot {
            visible: control.showsDots
            anchors.verticalCenter: parent.verticalCenter
            color: control.dotColours[control.currentIndex] ?? "transparent"
        }
        Label {
            width: parent.width - (control.showsDots ? 18 : 0)
            height: parent.height
            text: control.displayText
            font: control.font
            color: Theme.primary
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    indicator: SymbolIcon {
        x: LayoutMirroring.enabled ? 10 : control.width - width - 10
        y: (control.height - height) / 2
        // A chevron turned to point down: the choices open below.
        name: "chevron.right"
        rotation: 90
        size: 14
        color: Theme.secondary
    }

    delegate: ItemDelegate {
        id: choice

        required property int index
        required property var modelData

        objectName: "choice" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        text: modelData
        font: control.font
        highlighted: control.highlightedIndex === index

        contentItem: Row {
            spacing: 8

            ColourDot {
                visible: control.showsDots
                anchors.verticalCenter: parent.verticalCenter
                color: control.dotColours[choice.index] ?? "transparent"
            }
            Label {
                width: parent.width - (control.showsDots ? 18 : 0)
                text: choice.text
                font: choice.font
                color: choice.index === control.currentIndex ? Theme.accent : Theme.primary
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
        background: Rectangle {
            radius: 6
            color: choice.highlighted ? Theme.gray5 : Theme.systemBackground
        }
    }

    popup: Popup {
        y: control.height + 4
        width: Math.max(control.width, control.showsDots ? 320 : 200)
        padding: 4
        implicitHeight: contentItem.implicitHeight + 2 * padding

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
        }
        background: Rectangle {
            radius: 10
            color: Theme.systemBackground
            border.width: 1
            border.color: Theme.gray4
        }
    }
}
