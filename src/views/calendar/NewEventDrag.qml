import QtQuick

// A vertical drag over the empty hours of a timeline column: `slot` follows the pointer while it
// lasts (the span the model snapped, see draggedSlot), finished(slot) reports it on release.
// Blocks take their own drags first; while the pointer is mostly sideways of where it was
// pressed there is no slot, and the drag is left to the view (a swipe to another day).
//   NewEventDrag { slotAt: (fromY, toY, fine) => model.draggedSlot(fromY, toY, fine)
//                  onFinished: (slot) => editor.openForNewEvent(day, slot.start, slot.end) }
DragHandler {
    id: handler

    required property var slotAt
    // The span under the drag, or null.
    property var slot: null
    property bool cancelled: false
    signal finished(var slot)

    // Ends the drag without making anything; false when no drag is going on.
    function cancel() {
        if (!active || cancelled)
            return false
        cancelled = true
        slot = null
        return true
    }

    target: null
    xAxis.enabled: false
    grabPermissions: PointerHandler.CanTakeOverFromAnything
    onCentroidChanged: {
        if (!active || cancelled)
            return
        const dx = centroid.position.x - centroid.pressPosition.x
        const dy = centroid.position.y - centroid.pressPosition.y
        slot = Math.abs(dx) > Math.abs(dy) ? null
             : slotAt(centroid.pressPosition.y, centroid.position.y, (centroid.modifiers & Qt.ShiftModifier) !== 0)
    }
    onActiveChanged: {
        if (active) {
            cancelled = false
            return
        }
        const done = slot
        slot = null
        if (done && done.end !== undefined && !cancelled)
            finished(done)
    }
}
