import QtQuick
import QtTest
import Dayloom.Photos
import Dayloom.PhotosTesting

// The photo bar and the viewer it opens, driven by mouse and keys.
TestCase {
    id: testCase
    name: "PhotoBar"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: fixtureComponent
        PhotoStripTestFixture {}
    }

    Component {
        id: barComponent
        PhotoBarView {
            width: testCase.width
        }
    }

    function makeBar(photos) {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        const ids = fixture.addPhotos(photos)
        const bar = createTemporaryObject(barComponent, testCase, { store: fixture.store })
        waitForRendering(bar)
        return { fixture: fixture, bar: bar, ids: ids }
    }

    function tile(bar, id) {
        return findChild(bar, "photoTile_" + id)
    }

    // Opens the viewer on photo `index` with a click on its tile and waits for its image.
    function openViewer(t, index) {
        const shown = tile(t.bar, t.ids[index])
        mouseClick(shown)
        tryVerify(() => t.bar.viewer !== null && t.bar.viewer.opened)
        const viewer = t.bar.viewer
        tryVerify(() => viewer.pager.currentItem && viewer.pager.currentItem.loaded, 3000)
        tryVerify(() => !viewer.pager.moving)
        return viewer
    }

    function test_theHintShowsOnlyWithoutPhotos() {
        const t = makeBar(0)
        const hint = findChild(t.bar, "hint")
        verify(hint.visible)
        compare(hint.text, "Add photos to make your calendar yours")
        verify(t.bar.addTile.enabled)
        t.fixture.addPhotos(1)
        tryVerify(() => !hint.visible)
        verify(tile(t.bar, t.fixture.store.photos[0].id))
    }

    function test_tilesFollowTheStoreOrderAndTheirThumbnails() {
        const t = makeBar(3)
        for (let i = 0; i < 3; ++i) {
            const shown = tile(t.bar, t.ids[i])
            compare(shown.x, 16 + (i + 1) * 92)
            tryVerify(() => findChild(shown, "tileImage").hasThumbnail)
        }
    }

    function test_aClickOpensTheViewerOnThatPhoto() {
        const t = makeBar(3)
        const viewer = openViewer(t, 1)
        compare(findChild(viewer.contentItem, "counter").text, "2 of 3")
        compare(viewer.width, testCase.width)
        compare(viewer.height, testCase.height)
        compare(t.bar.model.viewing, t.ids[1])
        keyClick(Qt.Key_Right)
        compare(findChild(viewer.contentItem, "counter").text, "3 of 3")
        keyClick(Qt.Key_Escape)
        tryVerify(() => t.bar.viewer === null)
        compare(t.bar.model.viewing, "")
    }

    function test_tabReachesTilesAndReturnOpens() {
        const t = makeBar(2)
        t.bar.addTile.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(tile(t.bar, t.ids[0]).activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(() => t.bar.viewer !== null)
        compare(t.bar.model.viewing, t.ids[0])
    }

    function test_dragDownClosesOnlyPastTheLimit() {
        const t = makeBar(3)
        const viewer = openViewer(t, 1)
        const pager = viewer.pager
        const model = viewer.model
        // Dragged over the viewer's still frame: the pager itself follows the drag.
        const area = viewer.contentItem
        // 100 down springs back.
        mouseDrag(area, 500, 300, 0, 100, Qt.LeftButton, Qt.NoModifier, 10)
        verify(t.bar.viewer !== null)
        tryCompare(model, "dragOffset", 0)
        tryCompare(pager, "y", 0)
        // Mainly sideways pages without moving the photo.
        mouseDrag(area, 700, 300, -400, 30, Qt.LeftButton, Qt.NoModifier, 10)
        tryCompare(findChild(viewer.contentItem, "counter"), "text", "3 of 3")
        compare(model.dragOffset, 0)
        // 130 down closes.
        mouseDrag(area, 500, 300, 0, 130, Qt.LeftButton, Qt.NoModifier, 10)
        tryVerify(() => t.bar.viewer === null)
    }

    // Qt Test's synthetic clicks are spaced beyond the double-click interval, so they never make
    // a tap handler's double tap: the zoom toggles the way a double click does.
    function test_zoomedDragsPanUntilTheZoomReturnsToTheFit() {
        const t = makeBar(3)
        const viewer = openViewer(t, 0)
        const zoom = viewer.model.zoom
        zoom.toggle()
        compare(zoom.scale, 2.5)
        mouseDrag(viewer.contentItem, 500, 300, 0, 200, Qt.LeftButton, Qt.NoModifier, 10)
        verify(t.bar.viewer !== null)
        verify(zoom.offset.y > 100)
        compare(findChild(viewer.contentItem, "counter").text, "1 of 3")
        zoom.toggle()
        compare(zoom.scale, 1)
        compare(zoom.offset, Qt.point(0, 0))
        mouseDrag(viewer.contentItem, 500, 300, 0, 150, Qt.LeftButton, Qt.NoModifier, 10)
        tryVerify(() => t.bar.viewer === null)
    }

    function test_keysZoomAndPagingStartsOver() {
        const t = makeBar(2)
        const viewer = openViewer(t, 0)
        const zoom = viewer.model.zoom
        keyClick(Qt.Key_Plus)
        verify(zoom.isZoomed)
        keyClick(Qt.Key_0)
        verify(!zoom.isZoomed)
        keyClick(Qt.Key_Plus)
        keyClick(Qt.Key_Right)
        verify(!zoom.isZoomed)
        compare(findChild(viewer.contentItem, "counter").text, "2 of 2")
    }

    function test_deleteMovesToANeighbourAndTheLastOneCloses() {
        const t = makeBar(3)
        const viewer = openViewer(t, 2)
        mouseClick(findChild(viewer.contentItem, "deleteButton"))
        compare(findChild(viewer.contentItem, "counter").text, "2 of 2")
        compare(viewer.model.selection, t.ids[1])
        tryCompare(viewer.pager, "currentIndex", 1)
        keyClick(Qt.Key_Delete)
        compare(findChild(viewer.contentItem, "counter").text, "1 of 1")
        keyClick(Qt.Key_Delete)
        tryVerify(() => t.bar.viewer === null)
        compare(t.fixture.store.photos.length, 0)
        verify(findChild(t.bar, "hint").visible)
    }

    function test_contextMenuRemoves() {
        const t = makeBar(2)
        const shown = tile(t.bar, t.ids[0])
        mouseClick(shown, 40, 40, Qt.RightButton)
        const menu = findChild(shown, "tileMenu")
        tryVerify(() => menu.opened)
        mouseClick(findChild(menu.contentItem, "removeItem") || menu.itemAt(1))
        tryCompare(t.fixture.store.photos, "length", 1)
        compare(t.fixture.store.photos[0].id, t.ids[1])
    }

    function test_importFailuresShowInTheAlert() {
        const t = makeBar(0)
        t.fixture.addUnreadable()
        const alert = findChild(t.bar, "photosAlert")
        tryVerify(() => alert.opened)
        compare(alert.title, "Photos")
        compare(alert.message, "1 photo couldn't be added.")
        keyClick(Qt.Key_Return)
        tryCompare(t.fixture.store, "errorMessage", "")
    }
}
