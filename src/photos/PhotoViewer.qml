import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Photos

// The photos full-window over everything else: a pager over the store's photos starting on
// `initialSelection`, the counter, delete and close buttons, a drag down (or up) to close, and
// zoom on the page shown. Keys: Left and Right page, Escape closes, Delete removes the photo,
// + and - zoom about the centre, 0 returns to the fit.
//   PhotoViewer { store: …; initialSelection: photoId; onClosed: … }   then open()
Popup {
    id: viewer

    property PhotoStripStore store
    property string initialSelection
    readonly property alias model: viewerModel
    readonly property alias pager: pager
    DialogName { forPopup: viewer; name: qsTr("Photos") }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    Overlay.modal: Item {}

    background: Rectangle {
        objectName: "viewerBackground"
        color: "black"
        opacity: viewerModel.backgroundOpacity
    }

    PhotoViewerModel {
        id: viewerModel
        store: viewer.store
        selection: viewer.initialSelection
        onCloseRequested: viewer.close()
        // Keys and deletion move the selection; the pager follows.
        onSelectionChanged: {
            if (pager.ready && pager.currentIndex !== currentIndex && currentIndex >= 0)
                pager.currentIndex = currentIndex
        }
    }

    contentItem: FocusScope {
        focus: true

        Keys.onLeftPressed: viewerModel.page(-1)
        Keys.onRightPressed: viewerModel.page(1)
        Keys.onEscapePressed: viewerModel.close()
        Keys.onDeletePressed: viewerModel.deleteSelected()
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal)
                viewerModel.zoom.zoomSteps(1)
            else if (event.key === Qt.Key_Minus)
                viewerModel.zoom.zoomSteps(-1)
            else if (event.key === Qt.Key_0)
                viewerModel.zoom.reset()
            else
                return
            event.accepted = true
        }

        ListView {
            id: pager
            objectName: "pager"

            property bool ready: false
            // The viewer opens on its photo at once; later page changes slide.
            property bool slides: false

            width: parent.width
            height: parent.height
            y: viewerModel.dragOffset
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: slides ? 250 : 0
            boundsBehavior: Flickable.StopAtBounds
            interactive: !viewerModel.zoom.isZoomed
            model: PhotoListModel {
                store: viewer.store
            }

            delegate: ZoomableImage {
                objectName: "page_" + model.photoId
                width: pager.width
                height: pager.height
                source: model.photo.imageUrl
                zoom: ListView.isCurrentItem ? viewerModel.zoom : null
            }

            onCurrentIndexChanged: if (ready) viewerModel.showIndex(currentIndex)
            Component.onCompleted: {
                currentIndex = viewerModel.currentIndex
                positionViewAtIndex(currentIndex, ListView.Beginning)
                ready = true
                Qt.callLater(() => { slides = true })
            }

            // Back to the middle after a drag that did not close: a spring of response 0.5 s,
            // critically damped (see the bar's tiles for the conversion).
            Behavior on y {
                enabled: !viewerModel.isDragging
                SpringAnimation { spring: 2.53; damping: 0.40; epsilon: 0.25 }
            }

            // A drag down or up closes the viewer; sideways drags belong to the pager.
            DragHandler {
                objectName: "closeDragHandler"
                target: null
                xAxis.enabled: false
                dragThreshold: 20
                enabled: !viewerModel.zoom.isZoomed
                onCentroidChanged: {
                    if (active)
                        viewerModel.dragChanged(Qt.point(centroid.scenePosition.x - centroid.scenePressPosition.x,
                                                         centroid.scenePosition.y - centroid.scenePressPosition.y))
                }
                onActiveChanged: if (!active) viewerModel.dragEnded()
            }
        }

        Item {
            objectName: "topBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.standardPadding
            height: Theme.scaled(44)
            opacity: viewerModel.showsChrome ? 1 : 0

            Label {
                objectName: "counter"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 12
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                text: viewerModel.counterText
                font: Theme.font(Theme.Subheadline, Font.Medium)
                color: Theme.white
                background: Rectangle {
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.4)
                }
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter

                IconButton {
                    objectName: "deleteButton"
                    symbol: "trash.circle.fill"
                    symbolSize: Theme.title.pixelSize
                    tapSize: 44
                    color: Theme.white
                    Accessible.name: qsTr("Delete photo")
                    onClicked: viewerModel.deleteSelected()
                }
                IconButton {
                    objectName: "closeButton"
                    symbol: "xmark.circle.fill"
                    symbolSize: Theme.title.pixelSize
                    tapSize: 44
                    color: Theme.white
                    Accessible.name: qsTr("Close")
                    onClicked: viewerModel.close()
                }
            }
        }
    }
}
