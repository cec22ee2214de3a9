import QtQuick
import Dayloom.Ui
import Dayloom.Calendar

// The question before the Delete key removes an event from a day's views: a key is easily hit
// by mistake. Where undo can bring the event back it is deleted at once instead. Focus starts on
// "Cancel".
//   DeleteEventQuestion { id: question; store: view.store; onConfirmed: (eventId) => model.remove(eventId) }
//   Keys.onDeletePressed: question.ask(eventId, title)
ConfirmationDialog {
    id: question

    property string eventId
    property EventStore store
    signal confirmed(string eventId)

    function ask(eventId, eventTitle) {
        if (question.undoSupport.deleteAtOnce(eventId))
            return
        question.eventId = eventId
        //: %1 is the event's title.
        title = eventTitle.trim() === "" ? qsTr("Delete this event?") : qsTr("Delete \u201C%1\u201D?").arg(eventTitle)
        open()
    }

    objectName: "deleteEventQuestion"

    // The dialog's children are its actions: the helper is a property.
    readonly property UndoSupport undoSupport: UndoSupport { store: question.store }

    ConfirmationAction {
        text: qsTr("Delete Event")
        destructive: true
        onTriggered: question.confirmed(question.eventId)
    }
}
