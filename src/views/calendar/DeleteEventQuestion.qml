import QtQuick
import Dayloom.Ui

// The question before the Delete key removes an event from a day's views: a key is easily hit
// by mistake, and nothing brings a deleted event back. Focus starts on "Cancel".
//   DeleteEventQuestion { id: question; onConfirmed: (eventId) => model.remove(eventId) }
//   Keys.onDeletePressed: question.ask(eventId, title)
ConfirmationDialog {
    id: question

    property string eventId
    signal confirmed(string eventId)

    function ask(eventId, eventTitle) {
        question.eventId = eventId
        title = eventTitle.trim() === "" ? "Delete this event?" : "Delete \u201C" + eventTitle + "\u201D?"
        open()
    }

    objectName: "deleteEventQuestion"

    ConfirmationAction {
        text: "Delete Event"
        destructive: true
        onTriggered: question.confirmed(question.eventId)
    }
}
