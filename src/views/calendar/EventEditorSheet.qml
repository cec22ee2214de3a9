import QtQuick
import Dayloom.Ui
import Dayloom.Calendar

// Opens the event editor as a sheet for a stored event or for a new one, and reports when it
// has closed. The keyboard goes back to what had it before (the event's row, the day), or, when
// that is gone, to `focusFallback`. Without an editor in the build the requests are still
// recorded, so the calendar views keep working.
//   EventEditorSheet { id: sheet; store: root.store; onClosed: … }
//   sheet.openForEvent(eventId)   sheet.openForNewEvent(day)   sheet.openForNewEvent(day, start[, end])
Item {
    id: sheet

    property EventStore store
    // What the last request asked for, as the editor received it.
    property string requestedEventId
    property var requestedDate
    property var requestedStart
    property var requestedEnd
    readonly property var editor: loader.item
    readonly property bool isOpen: loader.item ? loader.item.opened : false
    // Takes the keyboard after the editor when what had it before is gone.
    property Item focusFallback
    signal closed()

    // What had the keyboard when the editor opened (null once it is destroyed), and whether it
    // showed its focus ring.
    property Item focusBefore: null
    property bool focusBeforeVisible: false

    function rememberFocus() {
        const item = sheet.Window.activeFocusItem
        focusBefore = item
        focusBeforeVisible = item !== null && item.visualFocus === true
    }

    function restoreFocus() {
        const reason = focusBeforeVisible ? Qt.TabFocusReason : Qt.OtherFocusReason
        const item = focusBefore && focusBefore.visible ? focusBefore : focusFallback
        focusBefore = null
        if (item)
            item.forceActiveFocus(reason)
    }

    function openForEvent(eventId) {
        rememberFocus()
        requestedEventId = eventId
        requestedDate = undefined
        requestedStart = undefined
        requestedEnd = undefined
        if (load())
            loader.item.openForEvent(eventId)
    }

    function openForNewEvent(day, start, end) {
        rememberFocus()
        requestedEventId = ""
        requestedDate = day
        requestedStart = start
        requestedEnd = end
        if (load())
            loader.item.openForNewEvent(day, start, end)
    }

    // The editor is built on the first request, so that a screen starts without one.
    function load() {
        loader.active = EditorLocator.available
        return loader.item !== null
    }

    Loader {
        id: loader
        active: false
        source: EditorLocator.url
        onLoaded: item.store = Qt.binding(() => sheet.store)
    }

    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onClosed() {
            sheet.closed()
            // After the popup has handed the focus on by itself.
            Qt.callLater(sheet.restoreFocus)
        }
    }
}
