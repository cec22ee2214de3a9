import QtQuick
import QtQuick.Dialogs
import Dayloom.Platform

// Picks images: the desktop's file chooser where its portal answers, else Qt's file dialog,
// several files at a time. What the user picks lands in `picker`:
//   PhotoPickerDialog { id: dialog; picker.selectionLimit: 30
//                       picker.onItemsChanged: if (picker.count > 0) { store.importPhotos(picker); picker.clear() } }
Item {
    id: root

    property string title: qsTr("Add Photos")
    readonly property PhotoPicker picker: PhotoPicker {
        onOwnDialogWanted: ownDialog.open()
    }

    function open() { picker.open(root.title) }

    // Only where the application runs without widgets.
    FileDialog {
        id: ownDialog
        objectName: "ownDialog"
        title: root.title
        currentFolder: root.picker.startFolder
        fileMode: root.picker.selectionLimit === 1 ? FileDialog.OpenFile : FileDialog.OpenFiles
        nameFilters: root.picker.nameFilters
        onAccepted: root.picker.choose(selectedFiles)
    }
}
