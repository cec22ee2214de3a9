import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Platform
import Dayloom.Photos

// The strip of the user's photos on the calendar screen: the add tile, a hint while there are no
// photos, then one tile per photo, reshuffled every 5 seconds. A tile opens the photo viewer
// over the whole window; import failures show in the alert "Photos".
//   PhotoBarView { width: parent.width; store: AppRoot.photoStore }
Item {
    id: bar

    property PhotoStripStore store
    readonly property alias model: tiles
    readonly property alias addTile: addTile
    // The open viewer, or null.
    readonly property alias viewer: viewerLoader.item

    // Smaller tiles in a 38-point bar, for windows too low for the full one.
    property bool compact: false
    readonly property real tileSize: compact ? 32 : 80
    readonly property real spacing: compact ? 8 : 12
    readonly property real sideMargin: 16

    implicitHeight: compact ? 38 : 104

    PhotoBarModel {
        id: tiles
        store: bar.store
    }

    Flickable {
        id: strip
        objectName: "strip"
        anchors.fill: parent
        contentWidth: bar.sideMargin * 2 + bar.tileSize
                      + (tiles.isEmpty ? bar.spacing + hint.width : tiles.count * (bar.tileSize + bar.spacing))
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        AddPhotoTile {
            id: addTile
            objectName: "addTile"
            x: bar.sideMargin
            width: bar.tileSize
            height: bar.tileSize
            anchors.verticalCenter: parent.verticalCenter
            importing: bar.store ? bar.store.isImporting : false
            onClicked: pickerDialog.open()
        }

        Label {
            id: hint
            objectName: "hint"
            visible: tiles.isEmpty
            x: bar.sideMargin + bar.tileSize + bar.spacing
            width: Theme.scaled(180)
            // Large text in a low bar shrinks rather than run out of it.
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.VerticalFit
            minimumPixelSize: 8
            text: qsTr("Add photos to make your calendar yours")
            font: Theme.footnote
            color: Theme.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }

        Repeater {
            model: tiles

            PhotoTile {
                objectName: "photoTile_" + model.photoId
                x: bar.sideMargin + (model.slot + 1) * (bar.tileSize + bar.spacing)
                width: bar.tileSize
                height: bar.tileSize
                anchors.verticalCenter: parent.verticalCenter
                store: bar.store
                photo: model.photo
                onOpenRequested: tiles.open(model.photoId)
                onRemoveRequested: tiles.remove(model.photoId)

                // A reshuffle springs (response 0.7 s, damping 0.8); a change of the store eases.
                // SpringAnimation steps every 16 ms: spring = ω²·0.016 and damping = 2ζω·0.016
                // with ω = 2π / response.
                Behavior on x {
                    SpringAnimation {
                        spring: tiles.motion === PhotoBarModel.Shuffle ? 1.29 : 2.53
                        damping: tiles.motion === PhotoBarModel.Shuffle ? 0.23 : 0.40
                        epsilon: 0.25
                    }
                }
            }
        }
    }

    PhotoPickerDialog {
        id: pickerDialog
        title: qsTr("Add Photos")
        picker.selectionLimit: 30
        picker.onItemsChanged: {
            if (picker.count > 0 && bar.store) {
                bar.store.importPhotos(picker)
                picker.clear()
            }
        }
    }

    Loader {
        id: viewerLoader
        active: tiles.viewing !== ""
        sourceComponent: PhotoViewer {
            store: bar.store
            initialSelection: tiles.viewing
            onClosed: tiles.close()
        }
        onLoaded: item.open()
    }

    AlertDialog {
        objectName: "photosAlert"
        title: qsTr("Photos")
        message: bar.store ? bar.store.errorMessage : ""
        shown: message !== ""
        onDismissed: Qt.callLater(() => { if (bar.store) bar.store.clearErrorMessage() })
    }
}
