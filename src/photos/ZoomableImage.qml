import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Photos

// One page of the photo viewer: the full image fitted and centred, then scaled by the zoom about
// its centre and moved by the pan. Pinch (touch screen or touchpad), double click, Ctrl+wheel
// and a drag while zoomed change the zoom held in `zoom`; a white activity indicator shows
// until the image has loaded. Pages that are not shown have no zoom and stay at the fit.
Item {
    id: page

    property url source
    property ZoomState zoom
    readonly property alias image: image
    readonly property bool loaded: image.status === Image.Ready

    clip: true

    Image {
        id: image
        objectName: "fullImage"
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        source: page.source
        asynchronous: true
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        // The viewer holds the decoded image in the store's cache, not in the engine's.
        cache: false
        scale: page.zoom ? page.zoom.scale : 1
        transform: Translate {
            x: page.zoom ? page.zoom.offset.x : 0
            y: page.zoom ? page.zoom.offset.y : 0
        }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        running: !page.loaded
        visible: running
        palette.dark: Theme.white
    }

    PinchHandler {
        target: null
        enabled: page.zoom !== null
        onActiveScaleChanged: if (active) page.zoom.pinchChanged(activeScale)
        onActiveChanged: if (!active) page.zoom.pinchEnded()
    }

    DragHandler {
        objectName: "panHandler"
        target: null
        enabled: page.zoom !== null && page.zoom.isZoomed
        onTranslationChanged: if (active) page.zoom.panChanged(Qt.point(translation.x, translation.y))
        onActiveChanged: if (!active) page.zoom.panEnded()
    }

    TapHandler {
        enabled: page.zoom !== null
        onDoubleTapped: page.zoom.toggle()
    }

    WheelHandler {
        target: null
        enabled: page.zoom !== null
        acceptedModifiers: Qt.ControlModifier
        onWheel: (event) => page.zoom.zoomSteps(event.angleDelta.y / 120,
                                                Qt.point(point.position.x - page.width / 2, point.position.y - page.height / 2))
    }
}
