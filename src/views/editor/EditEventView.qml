import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Editor

// The sheet that creates an event, edits one, or creates a repeating series. It works on its own
// copy of the values and changes the store only on Save or a deletion; every way out closes it.
//
// Inputs (read each time the sheet opens):
//   store        the EventStore to read and change (AppRoot.eventStore)
//   eventId      the id of the stored event to edit; empty for a new event
//   date         for a new event: the day it is opened for (a Date; the time of day is now's)
//   presetStart  for a new event: a start picked in a day timeline (a Date), or undefined
// Opening:
//   EditEventView { id: eventSheet; store: AppRoot.eventStore }
//   eventSheet.openForNewEvent(day)              a new event on `day`
//   eventSheet.openForNewEvent(day, slotStart)   a new event starting at `slotStart`
//   eventSheet.openForNewEvent(day, slotStart, slotEnd)   a new event of a dragged span
//   eventSheet.openForEvent(event id)            edit a stored event
// Signals: closed() once the sheet is gone, after Save, a deletion, "Cancel" or Escape.
// `editor` is the EventEditor behind the form.
ModalSheet {
    id: sheet

    property alias store: backend.store
    property alias eventId: backend.eventId
    property alias date: backend.date
    property alias presetStart: backend.presetStart
    property alias presetEnd: backend.presetEnd
    readonly property alias editor: backend
    readonly property alias form: form

    function openForNewEvent(day, slotStart, slotEnd) {
        backend.eventId = ""
        backend.date = day
        backend.presetStart = slotStart
        backend.presetEnd = slotEnd
        open()
    }

    function openForEvent(id) {
        backend.eventId = id
        open()
    }

    title: backend.navigationTitle
    saveEnabled: backend.canSave
    onAboutToShow: {
        backend.fill()
        form.flickable.contentY = 0
    }
    onOpened: {
        titleField.forceActiveFocus()
        // The title is the first field: the form starts at its top, with the first header shown.
        form.flickable.contentY = 0
        Qt.callLater(() => form.flickable.contentY = 0)
    }
    onSaved: backend.save()

    EventEditor {
        id: backend
        onFinished: sheet.close()
        onFilled: if (backend.eventMissing) missingAlert.open()
        onShowDeleteChoiceChanged: {
            if (backend.showDeleteChoice)
                deleteDialog.open()
        }
    }

    FormView {
        id: form
        anchors.fill: parent

        // The event is kept in two versions: the server's shows here, this computer's waits.
        FormSection {
            objectName: "conflictSection"
            visible: backend.conflictText !== ""

            FormRow {
                Label {
                    objectName: "conflictText"
                    Layout.fillWidth: true
                    text: backend.conflictText
                    font: Theme.body
                    color: Theme.red
                    wrapMode: Text.Wrap
                }
            }
            FormRow {
                TextButton {
                    objectName: "keepServerButton"
                    Layout.fillWidth: true
                    text: qsTr("Keep Server Version")
                    onClicked: backend.keepServerVersion()
                }
            }
            FormRow {
                TextButton {
                    objectName: "keepLocalButton"
                    Layout.fillWidth: true
                    text: qsTr("Keep This Computer's Version")
                    onClicked: backend.keepThisComputersVersion()
                }
            }
        }

        FormSection {
            title: qsTr("Event")

            FormRow {
                FormTextField {
                    id: titleField
                    objectName: "titleField"
                    focus: true
                    placeholderText: qsTr("Title")
                    text: backend.title
                    onTextEdited: backend.title = text
                }
            }
            FormRow {
                objectName: "calendarRow"
                visible: backend.showsCalendarChoice
                label: qsTr("Calendar")
                PickerField {
                    objectName: "calendarPicker"
                    Accessible.name: qsTr("Calendar")
                    implicitWidth: 280 // account names are long
                    model: backend.calendarChoices.map((choice) => choice.title)
                    dotColours: backend.calendarChoices.map((choice) => EventPalette.colourNamed(choice.colourName))
                    currentIndex: backend.calendarIndex
                    onActivated: (index) => backend.calendarIndex = index
                }
            }
            FormRow {
                label: qsTr("All-day")
                ToggleSwitch {
                    objectName: "allDaySwitch"
                    checked: backend.isAllDay
                    onToggled: backend.isAllDay = checked
                }
            }
            FormRow {
                label: qsTr("Starts")
                DateField {
                    objectName: "startsField"
                    includesTime: !backend.isAllDay
                    value: backend.startTime
                    onEdited: backend.startTime = value
                }
            }
            FormRow {
                label: qsTr("Ends")
                DateField {
                    objectName: "endsField"
                    includesTime: !backend.isAllDay
                    value: backend.endTime
                    minimum: backend.endMinimum
                    onEdited: backend.endTime = value
                }
            }
        }

        FormSection {
            title: qsTr("Type")

            FormRow {
                label: qsTr("Type")
                PickerField {
                    objectName: "typePicker"
                    model: backend.categoryOptions
                    currentIndex: backend.categoryIndex
                    onActivated: (index) => backend.categoryIndex = index
                }
            }
            // Labelled rows: a typed value keeps saying what it is.
            FormRow {
                objectName: "locationRow"
                label: backend.locationLabel
                FormTextField {
                    objectName: "locationField"
                    placeholderText: qsTr("Optional")
                    text: backend.location
                    onTextEdited: backend.location = text
                }
            }
            FormRow {
                objectName: "instructorRow"
                visible: backend.isSchoolCategory
                label: qsTr("Teacher / instructor")
                FormTextField {
                    objectName: "instructorField"
                    placeholderText: qsTr("Optional")
                    text: backend.instructor
                    onTextEdited: backend.instructor = text
                }
            }
        }

        FormSection {
            objectName: "repeatSection"
            title: qsTr("Repeat")
            visible: backend.showsRepeatSection

            FormRow {
                label: qsTr("Repeat")
                PickerField {
                    objectName: "repeatPicker"
                    model: backend.repeatRuleLabels
                    currentIndex: backend.repeatRuleIndex
                    onActivated: (index) => backend.repeatRuleIndex = index
                }
            }
            FormRow {
                visible: backend.showsWeekdays
                WeekdayChips {
                    Layout.fillWidth: true
                    chips: backend.weekdayChips
                    selected: backend.repeatWeekdays
                    onToggled: (weekday) => backend.toggleWeekday(weekday)
                }
            }
            FormRow {
                visible: backend.showsRepeatUntil
                label: qsTr("Repeat until")
                DateField {
                    objectName: "repeatUntilField"
                    value: backend.repeatUntil
                    minimum: backend.startTime
                    onEdited: backend.repeatUntil = value
                }
            }
            CaptionRow {
                objectName: "occurrenceLine"
                visible: backend.showsRepeatUntil
                text: backend.occurrenceText
            }
        }

        FormSection {
            objectName: "seriesSection"
            title: qsTr("Repeating event")
            visible: backend.showsSeriesSection

            FormRow {
                label: qsTr("Apply changes to")
                SegmentedControl {
                    objectName: "applyToSeriesControl"
                    Layout.preferredWidth: 280
                    model: backend.applyToSeriesOptions
                    currentIndex: backend.applyToSeries ? 1 : 0
                    onActivated: (index) => backend.applyToSeries = index === 1
                }
            }
            CaptionRow {
                objectName: "seriesNote"
                visible: backend.applyToSeries
                text: qsTr("Title, notes, color, room, teacher and time of day change on every event. Dates stay the same.")
            }
        }

        FormSection {
            title: qsTr("Remind me")
            footer: qsTr("Pick one or more. Leave empty to use your default reminder from Settings.")

            Repeater {
                model: backend.reminderRows

                FormRow {
                    id: reminderRow

                    required property var modelData
                    readonly property bool chosen: backend.reminders.indexOf(modelData.minutes) !== -1

                    AbstractButton {
                        id: reminderButton
                        objectName: "reminderRow" + reminderRow.modelData.minutes
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        text: reminderRow.modelData.text
                        Accessible.checkable: true
                        Accessible.checked: reminderRow.chosen
                        onClicked: backend.toggleReminder(reminderRow.modelData.minutes)

                        contentItem: RowLayout {
                            spacing: 12

                            Label {
                                Layout.fillWidth: true
                                text: reminderButton.text
                                font: Theme.body
                                color: Theme.primary
                                elide: Text.ElideRight
                            }
                            SymbolIcon {
                                objectName: "checkmark"
                                visible: reminderRow.chosen
                                name: "checkmark"
                                size: 17
                                color: Theme.accent
                            }
                        }
                        background: Rectangle {
                            radius: 6
                            color: Theme.systemBackground
                            border.width: reminderButton.visualFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                    }
                }
            }
        }

        FormSection {
            title: qsTr("Color")

            FormRow {
                ColorSwatchRow {
                    objectName: "colorRow"
                    Layout.fillWidth: true
                    selectedName: backend.colorName
                    onChosen: (name) => backend.colorName = name
                    onStepped: (delta) => backend.stepColor(delta)
                }
            }
        }

        FormSection {
            title: qsTr("Notes")

            FormRow {
                TextArea {
                    objectName: "notesField"
                    Layout.fillWidth: true
                    leftPadding: 0
                    rightPadding: 0
                    placeholderText: qsTr("Optional")
                    placeholderTextColor: Theme.tertiary
                    font: Theme.body
                    color: Theme.primary
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    background: null
                    text: backend.notes
                    onTextChanged: backend.notes = text
                    // Tab leaves the notes as it leaves every other field.
                    Keys.onTabPressed: (event) => {
                        const forward = !(event.modifiers & Qt.ShiftModifier)
                        nextItemInFocusChain(forward).forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    }
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                }
            }
            CaptionRow {
                objectName: "notesShortenedNote"
                visible: backend.notesShortened
                text: qsTr("These notes are too long to show whole: only their beginning is shown here. The rest is kept as it is.")
            }
        }

        FormSection {
            title: qsTr("Attachment")

            FormRow {
                FormTextField {
                    objectName: "linkField"
                    placeholderText: qsTr("Link (e.g. a Google Drive URL)")
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    text: backend.attachmentURL
                    onTextEdited: backend.attachmentURL = text
                }
            }
            FormRow {
                FormTextField {
                    objectName: "labelField"
                    placeholderText: qsTr("Label (optional)")
                    text: backend.attachmentName
                    onTextEdited: backend.attachmentName = text
                }
            }
            CaptionRow {
                objectName: "linkHint"
                visible: !backend.isLinkValid
                text: qsTr("Enter a full link starting with http:// or https://")
                color: Theme.red
            }
        }

        FormSection {
            objectName: "deleteSection"
            visible: !backend.isNew

            FormRow {
                TextButton {
                    objectName: "deleteButton"
                    Layout.fillWidth: true
                    text: backend.deleteButtonText
                    destructive: true
                    onClicked: backend.requestDelete()
                }
            }
        }
    }

    AlertDialog {
        id: missingAlert
        objectName: "missingEventAlert"
        title: qsTr("Event Removed")
        message: qsTr("This event no longer exists. It may have been deleted elsewhere.")
    }

    ConfirmationDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        title: qsTr("Delete repeating event")
        onClosed: backend.dismissDeleteChoice()

        ConfirmationAction {
            text: qsTr("Delete this event only")
            destructive: true
            onTriggered: backend.deleteThisEventOnly()
        }
        ConfirmationAction {
            text: backend.deleteAllText
            destructive: true
            onTriggered: backend.deleteAllEvents()
        }
    }
}
