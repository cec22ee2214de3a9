import QtQuick
import Dayloom.Ui

// The question before signing out, asked by the settings screen and by the side menu; the
// keyboard starts on "Cancel", so a stray Return does not sign out.
//   SignOutQuestion { onConfirmed: userStore.signOut() }
ConfirmationDialog {
    id: question

    signal confirmed()

    objectName: "signOutDialog"
    title: qsTr("Sign out of Dayloom?")

    ConfirmationAction {
        text: qsTr("Sign Out")
        destructive: true
        onTriggered: question.confirmed()
    }
}
