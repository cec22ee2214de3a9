import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Calendar

// The search field's results over the calendar: one row per event under its day, upcoming days
// first, then past ones. The field keeps the keyboard: Up and Down move the highlighted row,
// Return opens it (see CalendarView).
//   SearchResultsView { model: searchModel; onOpened: (eventId) => … }
Rectangle {
    id: root

    property EventSearchModel model
    readonly property alias currentIndex: list.currentIndex
    signal opened(string eventId)

    function move(by) {
        if (list.count === 0)
            return
        list.currentIndex = Math.max(0, Math.min(list.count - 1, list.currentIndex + by))
        list.positionViewAtIndex(list.currentIndex, ListView.Contain)
    }
    function openCurrent() {
        const id = root.model ? root.model.eventIdAt(list.currentIndex) : ""
        if (id !== "")
            root.opened(id)
    }

    color: Theme.systemBackground
    border.width: 1
    border.color: Theme.separator
    radius: 10

    Label {
        objectName: "searchEmptyText"
        anchors.centerIn: parent
        visible: list.count === 0
        text: root.model ? root.model.emptyText : ""
        font: Theme.body
        color: Theme.secondary
    }

    ListView {
        id: list
        objectName: "searchResultsList"
        anchors.fill: parent
        anchors.margins: 6
        clip: true
        model: root.model
        currentIndex: 0
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { Accessible.name: qsTr("Scroll the results") }
        onCountChanged: currentIndex = 0

        section.property: "section"
        section.delegate: Label {
            required property string section
            width: ListView.view.width
            topPadding: 10
            bottomPadding: 4
            leftPadding: 10
            text: section
            font: Theme.font(Theme.Footnote, Font.DemiBold)
            color: Theme.secondary
            elide: Text.ElideRight
        }

        delegate: ItemDelegate {
            id: row
            required property int index
            required property string eventId
            required property string title
            required property string timeText
            required property string detailText
            required property bool isPast
            required property color colour
            width: ListView.view.width
            highlighted: ListView.isCurrentItem
            focusPolicy: Qt.NoFocus
            onClicked: root.opened(eventId)
            //: Spoken name of a search result: its title, then its time.
            Accessible.name: qsTr("%1, %2").arg(title).arg(timeText)

            background: Rectangle {
                radius: 6
                color: row.highlighted ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
                                       : row.hovered ? Theme.gray5 : "transparent"
            }

            contentItem: Row {
                spacing: 10
                Rectangle {
                    width: 4
                    height: texts.height
                    radius: 2
                    color: row.colour
                }
                Column {
                    id: texts
                    width: row.availableWidth - 14
                    Label {
                        width: parent.width
                        text: row.title
                        font: Theme.body
                        color: row.isPast ? Theme.secondary : Theme.primary
                        elide: Text.ElideRight
                    }
                    Label {
                        width: parent.width
                        //: A search result's time and its details, e.g. "9:00 AM – 10:00 AM · Room 4".
                        text: row.detailText === "" ? row.timeText :
                              qsTr("%1 \u00b7 %2").arg(row.timeText).arg(row.detailText)
                        font: Theme.footnote
                        color: Theme.secondary
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
