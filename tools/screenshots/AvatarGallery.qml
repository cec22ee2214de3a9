import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.Account
import Dayloom.App

// The avatar at every size the screens use: the profile photo above, the placeholder below.
Window {
    width: 480
    height: 260
    visible: true
    color: Theme.systemBackground

    Column {
        anchors.centerIn: parent
        spacing: 24

        Repeater {
            model: [true, false]

            Row {
                required property bool modelData
                spacing: 32

                Repeater {
                    model: [28, 44, 60, 96]

                    Column {
                        required property int modelData
                        spacing: 6
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined

                        AvatarView {
                            anchors.horizontalCenter: parent.horizontalCenter
                            size: parent.modelData
                            profile: parent.parent.modelData ? AppRoot.userStore.profile : undefined
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: parent.modelData
                            font: Theme.caption
                            color: Theme.secondary
                        }
                    }
                }
            }
        }
    }
}
