import QtQuick
import Dayloom.Ui
import Dayloom.Account

// The round picture of the profile photo, `size` across; without a photo, or while its bytes do
// not decode, a light accent circle with a person symbol at 42 % of the diameter.
//   AvatarView { profile: userStore.profile; size: 60 }
AvatarImage {
    id: avatar

    property real size: 44

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Rectangle {
        objectName: "avatarPlaceholder"
        anchors.fill: parent
        visible: avatar.status !== AvatarImage.Photo
        radius: width / 2
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)

        SymbolIcon {
            objectName: "avatarSymbol"
            anchors.centerIn: parent
            visible: avatar.showsPlaceholder
            name: "person.fill"
            size: avatar.size * 0.42
            color: Theme.accent
        }
    }
}
