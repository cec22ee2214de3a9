import QtQuick
import QtQuick.Controls
import QtTest
import Dayloom.Ui
import Dayloom.Shell
import Dayloom.AccountTesting
import Dayloom.CalendarTesting

// The window's content while signed in, driven as a user would: the side menu over the calendar,
// the profile screen and signing out.
TestCase {
    id: testCase
    name: "MainView"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: accountComponent
        AccountFixture {}
    }

    Component {
        id: calendarComponent
        CalendarTestFixture {}
    }

    Component {
        id: rootComponent
        RootContent {
            width: testCase.width
            height: testCase.height
        }
    }

    function open(name, email) {
        const account = createTemporaryObject(accountComponent, testCase)
        const calendar = createTemporaryObject(calendarComponent, testCase)
        account.userStore.continueWithoutGoogle(name === undefined ? "Ada" : name,
                                                email === undefined ? "ada@example.com" : email)
        const root = createTemporaryObject(rootComponent, testCase,
                                           { userStore: account.userStore, eventStore: calendar.store })
        const main = root.content
        verify(main && main.objectName === "mainView")
        waitForRendering(root)
        return { account: account, store: account.userStore, root: root, main: main, menu: main.menu }
    }

    function find(parent, name) {
        const item = findChild(parent, name)
        verify(item, name)
        return item
    }

    function type(text) {
        for (const character of text)
            keyClick(character)
    }

    function openMenu(t) {
        mouseClick(find(t.main.screen, "menuButton"))
        verify(t.menu.showingMenu)
        tryCompare(find(t.main, "sideMenu"), "x", 0)
    }

    function choose(t, entryName) {
        openMenu(t)
        mouseClick(find(t.main, entryName))
        verify(!t.menu.showingMenu)
    }

    function nameField(t) {
        verify(t.main.screen.objectName === "profileView")
        return find(t.main.screen, "nameField")
    }

    function test_controlsBehindTheOpenMenuDoNotRespondAndAClickOutsideCloses() {
        const t = open()
        const calendar = t.main.screen
        openMenu(t)
        verify(!calendar.enabled)
        // The mode shortcut and a click on the "Day" segment reach nothing behind the menu.
        keyClick(Qt.Key_1, Qt.ControlModifier)
        compare(calendar.screen.modeLabel, "Month")
        const picker = find(calendar, "modePicker")
        // Its trailing end ("Year") lies clear of the menu whatever else the toolbar holds.
        mouseClick(picker, picker.width - 10, picker.height / 2)
        compare(calendar.screen.modeLabel, "Month")
        // That click landed on the dimming layer, which closed the menu.
        verify(!t.menu.showingMenu)
        tryVerify(() => calendar.enabled && !find(t.main, "menuDimming").visible)
        mouseClick(picker, 10, picker.height / 2)
        compare(calendar.screen.modeLabel, "Day")
    }

    // A right-to-left layout opens the menu from the right edge and hides it past that edge.
    function test_mirroredLayoutOpensTheMenuFromTheRight() {
        const t = open()
        t.main.LayoutMirroring.enabled = true
        t.main.LayoutMirroring.childrenInherit = true
        const menu = find(t.main, "sideMenu")
        tryVerify(() => menu.x >= t.main.width && !menu.visible)
        mouseClick(find(t.main.screen, "menuButton"))
        tryCompare(menu, "x", t.main.width - menu.width)
        verify(menu.visible)
    }

    function test_clicksInsideTheMenuKeepItOpen() {
        const t = open()
        openMenu(t)
        mouseClick(find(t.main, "menuHeader"))
        verify(t.menu.showingMenu)
    }

    function test_theAvatarOnTheCalendarOpensTheProfileDirectly() {
        const t = open()
        mouseClick(find(t.main.screen, "avatarButton"))
        compare(t.main.screen.objectName, "profileView")
        verify(!t.menu.showingMenu)
        compare(nameField(t).text, "Ada")
        compare(find(t.main.screen, "emailText").text, "ada@example.com")
    }

    function test_choosingTheShownEntryClosesTheMenuAndKeepsTheScreen() {
        const t = open()
        choose(t, "menuEntry1")
        const profile = t.main.screen
        const field = nameField(t)
        mouseClick(field)
        type("!")
        choose(t, "menuEntry1")
        verify(t.main.screen === profile)
        compare(nameField(t).text, "Ada!")
    }

    function test_leavingTheProfileWithoutSavingDiscardsTheTypedName() {
        const t = open()
        choose(t, "menuEntry1")
        mouseClick(nameField(t))
        type(" Lovelace")
        choose(t, "menuEntry0")
        compare(t.main.screen.objectName, "calendarView")
        choose(t, "menuEntry1")
        compare(nameField(t).text, "Ada")
        compare(t.store.profile.name, "Ada")
    }

    function test_saveStoresTheNameAsTyped_data() {
        return [
            { tag: "empty, with the button", erase: true, typed: "", byReturn: false, menuName: "You" },
            { tag: "spaces kept, with Return", erase: true, typed: " Zoe ", byReturn: true, menuName: " Zoe " },
        ]
    }

    function test_saveStoresTheNameAsTyped(data) {
        const t = open()
        choose(t, "menuEntry1")
        const field = nameField(t)
        mouseClick(field)
        field.selectAll()
        keyClick(Qt.Key_Delete)
        type(data.typed)
        if (data.byReturn)
            keyClick(Qt.Key_Return)
        else
            mouseClick(find(t.main.screen, "saveButton"))
        compare(t.store.profile.name, data.typed)
        compare(find(t.main, "menuName").text, data.menuName)
    }

    function test_anEmptyNameAndEmailShowYouAndABlankLine() {
        const t = open("", "")
        openMenu(t)
        compare(find(t.main, "menuName").text, "You")
        const email = find(t.main, "menuEmail")
        compare(email.text, " ")
        verify(email.height > 0)
        choose(t, "menuEntry1")
        compare(find(t.main.screen, "emailText").text, "Not set")
    }

    function test_signOutAsksThenLeavesForTheLoginScreen() {
        const t = open()
        openMenu(t)
        mouseClick(find(t.main, "signOutRow"))
        const question = find(t.main, "menuSignOutDialog")
        tryCompare(question, "opened", true)
        verify(t.store.isLoggedIn)
        mouseClick(findChild(question.contentItem, "dialogButton0"))
        verify(!t.store.isLoggedIn)
        verify(t.root.content !== t.main)
        verify(find(t.root.content, "loginView"))
    }

    function test_undecodablePhotoBytesShowThePlaceholderAndStayStored() {
        const t = open()
        openMenu(t)
        const avatars = [find(t.main, "menuAvatar"), find(t.main.screen, "toolbarAvatar")]
        t.account.setPngPhoto()
        for (const avatar of avatars)
            verify(!avatar.showsPlaceholder)
        t.account.setPhotoBytes("not an image")
        for (const avatar of avatars) {
            verify(avatar.showsPlaceholder)
            verify(find(avatar, "avatarSymbol").visible)
            compare(find(avatar, "avatarSymbol").size, avatar.size * 0.42)
        }
        compare(t.account.photoText(), "not an image")
    }

    // A date from a later launch, or a reminder's day, leaves whatever screen is open for Day mode.
    function test_showDayLeavesTheProfileForThatDayInDayMode() {
        const t = open()
        mouseClick(find(t.main.screen, "avatarButton"))
        verify(t.main.screen.objectName === "profileView")
        t.main.showDay(new Date(2026, 2, 14))
        verify(t.main.screen.objectName === "calendarView")
        compare(t.main.screen.screen.modeLabel, "Day")
        const selected = t.main.screen.screen.selectedDate
        compare(selected.getFullYear(), 2026)
        compare(selected.getMonth(), 2)
        compare(selected.getDate(), 14)
    }

    // From the last screen, F9 then Tab reaches "Sign Out" after the file rows: Return asks,
    // with "Cancel" chosen, and never signs out by itself.
    function test_keyboardNeverSignsOutWithoutAsking() {
        const t = open()
        choose(t, "menuEntry2")
        compare(t.main.screen.objectName, "settingsView")
        keyClick(Qt.Key_F9)
        tryVerify(() => find(t.main, "menuEntry2").activeFocus)
        for (let i = 0; i < 4 && !find(t.main, "signOutRow").activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(find(t.main, "signOutRow").activeFocus)
        keyClick(Qt.Key_Return)
        const question = find(t.main, "menuSignOutDialog")
        tryCompare(question, "opened", true)
        verify(t.store.isLoggedIn)
        keyClick(Qt.Key_Return) // on "Cancel"
        tryCompare(question, "visible", false)
        verify(t.store.isLoggedIn)
        verify(find(t.main, "signOutRow").activeFocus)
    }

    function test_keyboardOpensMovesChoosesAndCloses() {
        const t = open()
        keyClick(Qt.Key_F9)
        verify(t.menu.showingMenu)
        verify(find(t.main, "menuEntry0").activeFocus)
        keyClick(Qt.Key_Up)
        verify(find(t.main, "signOutRow").activeFocus)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Down)
        verify(find(t.main, "menuEntry1").activeFocus)
        keyClick(Qt.Key_Return)
        verify(!t.menu.showingMenu)
        compare(t.main.screen.objectName, "profileView")
        keyClick(Qt.Key_F9)
        verify(t.menu.showingMenu)
        verify(find(t.main, "menuEntry1").activeFocus)
        keyClick(Qt.Key_Escape)
        verify(!t.menu.showingMenu)
        keyClick(Qt.Key_F9)
        keyClick(Qt.Key_F9)
        verify(!t.menu.showingMenu)
        compare(find(t.main.screen, "menuButton").ToolTip.text, "Menu (F9)")
    }
}
