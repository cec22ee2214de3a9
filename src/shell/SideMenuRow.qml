import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui

// One row of the side menu: its symbol in a 22-point frame and its title, the whole row
// clickable; the row of the shown screen in the accent colour on a light accent background.
// Up, Down, Tab and Backtab ask for the neighbouring row; Return, Enter and Space choose.
AbstractButton {
    id: row

    property string title
    property string symbol
    property bool active: false
    property color foreground: active ? Theme.accent : Theme.primary
    property int verticalInset: 12
    signal stepRequested(int step)

    focusPolicy: Qt.StrongFocus
    topPadding: verticalInset
    bottomPadding: verticalInset
    leftPadding: 20
    rightPadding: 20
    Accessible.name: title

    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Keys.onUpPressed: stepRequested(-1)
    Keys.onBacktabPressed: stepRequested(-1)
    Keys.onDownPressed: stepRequested(1)
    Keys.onTabPressed: stepRequested(1)

    contentItem: RowLayout {
        spacing: 14

        Item {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            SymbolIcon {
                anchors.centerIn: parent
                name: row.symbol
                size: 20
                color: row.foreground
            }
        }

        Label {
            Layout.fillWidth: true
            text: row.title
            font: Theme.body
            color: row.foreground
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        color: row.active ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.1)
                          : row.down ? Theme.gray5 : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
}
