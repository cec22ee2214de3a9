import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Calendar

// The left side panel: a small month calendar choosing the selected day, and the calendars list
// switching the three event sources on and off. It scrolls vertically without a scroll bar.
//   SidePanelLeft { screen: screen; width: 230; height: … }
Flickable {
    id: panel

    required property CalendarScreen screen

    clip: true
    contentWidth: width
    contentHeight: content.implicitHeight
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: content
        x: LayoutMirroring.enabled ? 0 : 12
        width: panel.width - 12
        topPadding: 60
        spacing: 20

        Column {
            id: miniMonth
            objectName: "miniMonth"
            width: parent.width
            spacing: 4

            MiniMonthModel {
                id: monthModel
                store: panel.screen.store
                selectedDate: panel.screen.selectedDate
            }

            Row {
                width: parent.width
                height: Theme.scaled(26)

                Text {
                    objectName: "miniMonthTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 2 * Theme.scaled(26)
                    elide: Text.ElideRight
                    text: monthModel.title
                    font: Theme.systemFont(14, Font.DemiBold)
                    color: Theme.primary
                }
                Repeater {
                    model: [{ name: "chevron.left", step: -1, id: "miniMonthPrevious", label: qsTr("Previous month") },
                            { name: "chevron.right", step: 1, id: "miniMonthNext", label: qsTr("Next month") }]
                    delegate: AbstractButton {
                        required property var modelData
                        objectName: modelData.id
                        width: Theme.scaled(26)
                        height: Theme.scaled(26)
                        focusPolicy: Qt.TabFocus
                        Accessible.name: modelData.label
                        onClicked: panel.screen.selectedDate = monthModel.monthStep(modelData.step)
                        contentItem: SymbolIcon {
                            // Mirrored, the buttons swap sides and their chevrons point the other way.
                            name: LayoutMirroring.enabled ? (modelData.step < 0 ? "chevron.right" : "chevron.left")
                                                                 : modelData.name
                            size: 13
                            color: Theme.accent
                        }
                        background: Rectangle {
                            radius: 4
                            color: "transparent"
                            border.width: parent.activeFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                    }
                }
            }

            Row {
                width: parent.width
                Repeater {
                    model: monthModel.weekdaySymbols
                    delegate: Text {
                        required property string modelData
                        width: miniMonth.width / 7
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        font: Theme.systemFont(10, Font.Medium)
                        color: Theme.secondary
                    }
                }
            }

            Grid {
                objectName: "miniMonthDays"
                columns: 7
                Repeater {
                    model: monthModel
                    delegate: Item {
                        id: day
                        required property var date
                        required property string label
                        required property bool inMonth
                        required property bool isToday
                        required property bool isSelected
                        required property bool hasDot
                        objectName: inMonth ? "miniDay" + label : ""
                        width: miniMonth.width / 7
                        height: Math.max(26, width)

                        Rectangle {
                            visible: day.inMonth
                            anchors.centerIn: parent
                            width: Math.min(parent.width, parent.height)
                            height: width
                            radius: width / 2
                            color: day.isSelected ? Theme.accent : "transparent"
                        }
                        Text {
                            objectName: "dayNumber"
                            anchors.centerIn: parent
                            // Large text shrinks where two digits would run into the next day.
                            width: parent.width - 2
                            horizontalAlignment: Text.AlignHCenter
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 8
                            text: day.label
                            font: Theme.systemFont(12, day.isToday ? Font.Bold : Font.Normal)
                            color: day.isSelected ? Theme.white : day.isToday ? Theme.red : Theme.primary
                        }
                        Rectangle {
                            objectName: "eventDot"
                            visible: day.inMonth && day.hasDot
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 1
                            width: 3
                            height: 3
                            radius: 1.5
                            color: Theme.accent
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: day.inMonth
                            onClicked: panel.screen.select(day.date)
                        }
                    }
                }
            }
        }

        Column {
            objectName: "calendarsList"
            width: parent.width
            spacing: 2

            Text {
                bottomPadding: 4
                text: qsTr("CALENDARS")
                font: Theme.systemFont(11, Font.DemiBold)
                color: Theme.secondary
            }

            Repeater {
                model: CalendarSourcesModel {
                    id: sources
                    store: panel.screen.store
                }
                delegate: AbstractButton {
                    id: source
                    required property int index
                    required property string label
                    required property string colourName
                    required property bool isOn
                    objectName: "calendarRow" + index
                    text: label
                    checked: isOn
                    width: parent.width
                    focusPolicy: Qt.TabFocus
                    topPadding: 4
                    bottomPadding: 4
                    leftPadding: 2
                    Accessible.role: Accessible.CheckBox
                    Accessible.checked: checked
                    onClicked: sources.toggle(index)
                    contentItem: Row {
                        spacing: 8
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: source.checked ? "checkmark.square.fill" : "square"
                            size: 14
                            color: Theme[source.colourName]
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            // A long name (or large text) ends in an ellipsis at the panel's edge.
                            width: Math.min(implicitWidth, source.availableWidth - x)
                            elide: Text.ElideRight
                            text: source.text
                            font: Theme.systemFont(13)
                            color: Theme.primary
                        }
                    }
                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: source.activeFocus ? 2 : 0
                        border.color: Theme.accent
                    }
                }
            }
        }
    }
}
