import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Calendar

// The right side panel: what is coming up from today on for a week, day by day, with the
// holidays and the events; an event row opens the editor when clicked or on Return. It scrolls
// vertically without a scroll bar.
//   SidePanelRight { screen: screen; width: 260; height: … }
Flickable {
    id: panel

    required property CalendarScreen screen
    readonly property alias upcoming: upcoming

    clip: true
    contentWidth: width
    contentHeight: content.implicitHeight
    boundsBehavior: Flickable.StopAtBounds

    UpcomingModel {
        id: upcoming
        store: panel.screen.store
    }

    Column {
        id: content
        width: panel.width - 12
        topPadding: 60
        spacing: 14

        Text {
            text: qsTr("UPCOMING")
            font: Theme.systemFont(11, Font.DemiBold)
            color: Theme.secondary
        }

        Text {
            objectName: "nothingUpcoming"
            visible: upcoming.isEmpty
            text: qsTr("Nothing coming up this week")
            font: Theme.systemFont(12)
            color: Theme.secondary
        }

        Repeater {
            model: upcoming
            delegate: Column {
                id: group
                required property string label
                required property bool isToday
                required property var holidays
                required property var events
                objectName: "upcomingDay"
                width: content.width
                spacing: 5

                Text {
                    text: group.label
                    font: Theme.systemFont(12, Font.DemiBold)
                    color: group.isToday ? Theme.accent : Theme.secondary
                }

                Repeater {
                    model: group.holidays
                    delegate: Row {
                        required property string modelData
                        spacing: 6
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "star.circle.fill"
                            size: 10
                            color: Theme.purple
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: group.width - 16
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: modelData
                            font: Theme.systemFont(12)
                            color: Theme.primary
                        }
                    }
                }

                Repeater {
                    model: group.events
                    delegate: AbstractButton {
                        id: eventRow
                        required property var modelData
                        objectName: "upcomingEvent"
                        width: group.width
                        focusPolicy: Qt.TabFocus
                        // The event and the day it is listed under.
                        //: Spoken name of an upcoming event: the event, then its day ("Today", "Thu, Mar 6").
                        Accessible.name: qsTr("%1, %2").arg(modelData.spokenText).arg(group.label)
                        onClicked: panel.screen.edit(modelData.eventId)
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        contentItem: Row {
                            spacing: 6
                            Rectangle {
                                width: 3
                                height: Theme.scaled(28)
                                radius: 1.5
                                color: eventRow.modelData.colour
                            }
                            Column {
                                width: eventRow.width - 9
                                Text {
                                    width: parent.width
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    text: eventRow.modelData.title
                                    font: Theme.systemFont(12, Font.Medium)
                                    color: Theme.primary
                                }
                                Text {
                                    text: eventRow.modelData.isAllDay ? qsTr("All day") : eventRow.modelData.startText
                                    font: Theme.systemFont(10)
                                    color: Theme.secondary
                                }
                            }
                        }
                        background: Rectangle {
                            radius: 4
                            color: "transparent"
                            border.width: eventRow.activeFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                    }
                }
            }
        }
    }
}
