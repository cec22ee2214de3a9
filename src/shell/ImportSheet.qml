import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Editor
import Dayloom.Shell

// What importing a calendar file would do, before anything is written: the number of events and
// their dates, the first few, what is already here, what cannot be read, and the calendar to
// import into, which the user picks every time. A single invitation shows as one event with its
// organiser and "Add to Calendar". A file that is no calendar shows why.
//   ImportSheet { files: calendarFiles }
ModalSheet {
    id: sheet

    required property CalendarFiles files

    //: The import preview's title; %1 is the calendar file's name.
    title: files.isInvitation ? qsTr("Invitation") : qsTr("Import %1").arg(files.fileName)
    saveText: files.isInvitation ? qsTr("Add to Calendar") : qsTr("Import")
    saveEnabled: files.canImport
    onSaved: files.importFile()
    onCancelled: files.closePreview()

    FormView {
        anchors.fill: parent

        FormSection {
            visible: sheet.files.errorText !== ""
            FormRow {
                Label {
                    objectName: "importError"
                    Layout.fillWidth: true
                    text: sheet.files.errorText
                    wrapMode: Text.Wrap
                    font: Theme.body
                    color: Theme.red
                }
            }
        }

        FormSection {
            visible: sheet.files.errorText === ""
            title: sheet.files.isInvitation ? qsTr("Event") : qsTr("In this file")
            FormRow {
                Label {
                    objectName: "importSummary"
                    Layout.fillWidth: true
                    text: sheet.files.summaryText
                    wrapMode: Text.Wrap
                    font: Theme.font(Theme.Body, Font.DemiBold)
                    color: Theme.primary
                }
            }
            FormRow {
                visible: sheet.files.organizer !== ""
                label: qsTr("Organiser")
                Label {
                    Layout.fillWidth: true
                    text: sheet.files.organizer
                    font: Theme.body
                    color: Theme.primary
                    elide: Text.ElideRight
                }
            }
            Repeater {
                model: sheet.files.firstEvents
                FormRow {
                    required property var modelData
                    Label {
                        Layout.preferredWidth: 170
                        text: modelData.dateText + ", " + modelData.timeText
                        font: Theme.subheadline
                        color: Theme.secondary
                        elide: Text.ElideRight
                    }
                    Label {
                        Layout.fillWidth: true
                        text: modelData.title
                        font: Theme.body
                        color: Theme.primary
                        elide: Text.ElideRight
                    }
                }
            }
        }

        FormSection {
            visible: sheet.files.countTexts.length > 0
            title: qsTr("What happens")
            Repeater {
                model: sheet.files.countTexts
                FormRow {
                    required property string modelData
                    Label {
                        Layout.fillWidth: true
                        text: modelData
                        wrapMode: Text.Wrap
                        font: Theme.body
                        color: Theme.primary
                    }
                }
            }
        }

        FormSection {
            visible: sheet.files.skippedTexts.length > 0
            title: qsTr("Not imported")
            Repeater {
                model: sheet.files.skippedTexts
                FormRow {
                    required property string modelData
                    Label {
                        Layout.fillWidth: true
                        text: modelData
                        wrapMode: Text.Wrap
                        font: Theme.subheadline
                        color: Theme.secondary
                    }
                }
            }
        }

        FormSection {
            visible: sheet.files.errorText === ""
            title: qsTr("Calendar")
            footer: qsTr("Choose the calendar the events go to.")
            FormRow {
                label: qsTr("Import into")
                PickerField {
                    objectName: "importTarget"
                    Layout.preferredWidth: 260
                    model: sheet.files.targets
                    currentIndex: sheet.files.targetIndex
                    displayText: currentIndex < 0 ? qsTr("Choose a Calendar") : currentText
                    Accessible.name: qsTr("Import into")
                    onActivated: (index) => sheet.files.targetIndex = index
                }
            }
        }
    }
}
