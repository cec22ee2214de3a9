import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Editor
import Dayloom.Shell

// What "Export…" writes, before the file is chosen: every calendar or one, every date or a range
// around today, and how many events that is.
//   ExportSheet { files: calendarFiles; onChooseFile: exportDialog.open() }
ModalSheet {
    id: sheet

    required property CalendarFiles files
    signal chooseFile()

    title: qsTr("Export Events")
    saveText: qsTr("Choose File…")
    onSaved: sheet.chooseFile()
    onOpened: sheet.files.exportChoiceChanged()

    FormView {
        anchors.fill: parent

        FormSection {
            title: qsTr("Events")
            footer: sheet.files.exportCountText
            FormRow {
                label: qsTr("Calendar")
                PickerField {
                    objectName: "exportCalendar"
                    Layout.preferredWidth: 260
                    model: sheet.files.exportCalendars
                    currentIndex: sheet.files.exportCalendarIndex
                    Accessible.name: qsTr("Calendar")
                    onActivated: (index) => sheet.files.exportCalendarIndex = index
                }
            }
            FormRow {
                label: qsTr("Dates")
                PickerField {
                    objectName: "exportRange"
                    Layout.preferredWidth: 260
                    model: sheet.files.exportRanges
                    currentIndex: sheet.files.exportRangeIndex
                    Accessible.name: qsTr("Dates")
                    onActivated: (index) => sheet.files.exportRangeIndex = index
                }
            }
        }
    }
}
