import QtQuick
import QtQuick.Controls

// Names a popup for assistive technology. Qt Quick announces a popup's own item as a dialog, and
// without this with no name; the name is usually the popup's title:
//   Popup { id: dialog; DialogName { forPopup: dialog; name: dialog.title } }
Binding {
    required property Popup forPopup
    property string name

    target: forPopup.contentItem && forPopup.contentItem.parent ? forPopup.contentItem.parent.Accessible : null
    property: "name"
    value: name
}
