import QtQuick
import QtQuick.Controls
import Dayloom.Ui
import Dayloom.App
import Dayloom.Shell

// The settings screen over the stores of `stores`, scrolled to the section that `section` names
// ("" for the top), with the access question over it while the prompt asks.
ApplicationWindow {
    id: window

    property QtObject stores
    property string section
    property QtObject caldavAccounts

    width: 900
    height: 640
    visible: true
    color: Theme.systemBackground
    // Mirrored in a right-to-left language, as the application's window is.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true
    palette.highlight: Theme.accent

    function scrollToSection() {
        if (section === "")
            return
        const flick = findNamed(view, "settingsForm").flickable
        const target = findNamed(view, section)
        const y = target.mapToItem(flick.contentItem, 0, 0).y
        flick.contentY = Math.max(0, Math.min(y - 12, flick.contentHeight - flick.height))
    }

    // Opens the online calendars' sign-in rows.
    function openOnlineForm() {
        findNamed(view, "onlineSection").adding = true
    }

    // Types into the open sign-in rows.
    function typeInOnlineForm(server, user) {
        findNamed(view, "serverField").text = server
        findNamed(view, "userField").text = user
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    SettingsView {
        id: view
        anchors.fill: parent
        userStore: window.stores.userStore
        eventStore: window.stores.eventStore
        photoStore: window.stores.photoStore
        localCalendarSync: window.stores.localCalendarSync
        calendarAccess: window.stores.calendarAccess
        caldavAccounts: window.caldavAccounts
    }

    CalendarAccessDialog {
        prompt: window.stores.calendarAccess
    }
}
