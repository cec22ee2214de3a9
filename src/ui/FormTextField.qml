import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui

// A frameless single-line text field for a form row, as wide as the row allows. Assistive
// technology reads it by its row's label, or by its placeholder in a row without one:
//   FormRow { FormTextField { placeholderText: "Title"; text: editor.title } }
TextField {
    // The label of the FormRow holding the field (its layout's parent), if any.
    readonly property string rowLabel: parent && parent.parent && typeof parent.parent.label === "string"
                                       ? parent.parent.label : ""

    Accessible.name: rowLabel !== "" ? rowLabel : placeholderText
    Layout.fillWidth: true
    leftPadding: 0
    rightPadding: 0
    font: Theme.body
    color: Theme.primary
    placeholderTextColor: Theme.tertiary
    selectByMouse: true
    background: Item {
        implicitHeight: Theme.scaled(32)
    }
}
