import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dayloom.Ui
import Dayloom.Account
import Dayloom.Photos

// The settings screen: for now its title bar with the menu button over an empty page.
//   SettingsView { userStore: …; eventStore: …; photoStore: …; appleSync: …; onMenuTapped: … }
FocusScope {
    id: root

    property UserStore userStore
    property EventStore eventStore
    property PhotoStripStore photoStore
    property QtObject appleSync
    signal menuTapped()

    Rectangle {
        anchors.fill: parent
        color: Theme.groupedBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenTopBar {
            Layout.fillWidth: true
            title: "Settings"
            onMenuTapped: root.menuTapped()
        }

        Item { Layout.fillHeight: true }
    }
}
