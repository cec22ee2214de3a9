import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Calendar

// The title of the shown period with the previous, "Today" and next buttons.
Item {
    id: bar

    required property CalendarScreen screen

    implicitHeight: row.implicitHeight + 8

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16

        // The month name in bold and, beside it in regular weight, one space and the year.
        Row {
            Layout.fillWidth: true
            clip: true

            Text {
                objectName: "navigationTitle"
                text: bar.screen.title
                font: Theme.systemFont(32, Font.Bold)
                color: Theme.primary
            }
            Text {
                objectName: "navigationYear"
                visible: text !== ""
                text: bar.screen.titleYear
                font: Theme.systemFont(32, Font.Normal)
                color: Theme.primary
            }
        }

        Rectangle {
            implicitWidth: buttons.implicitWidth
            implicitHeight: buttons.implicitHeight
            radius: height / 2
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)

            Row {
                id: buttons
                spacing: 4

                IconButton {
                    objectName: "previousButton"
                    symbol: LayoutMirroring.enabled ? "chevron.right" : "chevron.left" // points the way it steps
                    symbolSize: 16
                    tapSize: 32
                    Accessible.name: bar.screen.previousStepName
                    onClicked: bar.screen.step(-1)
                }
                PlainButton {
                    id: todayButton
                    objectName: "todayButton"
                    text: qsTr("Today")
                    leftPadding: 10
                    rightPadding: 10
                    focusRadius: height / 2
                    implicitWidth: Math.max(32, implicitContentWidth + leftPadding + rightPadding)
                    implicitHeight: Theme.scaled(32)
                    Accessible.name: text
                    onClicked: bar.screen.goToToday()
                    contentItem: Text {
                        text: todayButton.text
                        font: Theme.font(Theme.Subheadline, Font.Medium)
                        color: Theme.accent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                IconButton {
                    objectName: "nextButton"
                    symbol: LayoutMirroring.enabled ? "chevron.left" : "chevron.right"
                    symbolSize: 16
                    tapSize: 32
                    Accessible.name: bar.screen.nextStepName
                    onClicked: bar.screen.step(1)
                }
            }
        }
    }
}
