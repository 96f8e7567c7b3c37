import QtQuick 2.15
import QtTest 1.15

// The page and the settings frame as the program shows them, on the real
// settings object.
Item {
    id: root
    width: 2000
    height: 900

    Loader {
        id: loader
        width: parent.width / 2
        height: parent.height
        source: "qrc:/Setting/AboutDriverPage.qml"
    }
    Loader {
        id: frameLoader
        x: parent.width / 2
        width: parent.width / 2
        height: parent.height
        source: "qrc:/Setting/SettingsFrame.qml"
    }

    TestCase {
        name: "SettingsFrame"
        when: windowShown && frameLoader.status === Loader.Ready

        // Catches the advertisement switch keeping a state of its own instead
        // of the object's, and a hidden window leaving the frame on a later page.
        function test_advertisementSwitchAndHide() {
            var frame = frameLoader.item
            var ads = findChild(frame, "homepageAdSwitch")
            verify(ads !== null)
            config_set_HL.writeHomepageAdDisplay(true)
            compare(ads.checked, true)
            mouseClick(ads)
            compare(config_set_HL.homepageAdDisplay, false)
            compare(ads.checked, false)
            config_set_HL.writeHomepageAdDisplay(true)
            compare(ads.checked, true)

            mouseClick(findChild(frame, "settingsTab1"))
            tryVerify(function() { return findChild(frame, "languagePage") !== null }, testWaitMs)
            config_set_HL.hide()
            compare(frame.currentIndex, 0)
            tryVerify(function() { return findChild(frame, "aboutDriverPage") !== null }, testWaitMs)
        }
    }

    TestCase {
        name: "AboutDriverPage"
        when: windowShown && loader.status === Loader.Ready

        function control(name) {
            var item = findChild(loader.item, name)
            verify(item !== null, name)
            return item
        }

        function init() {
            config_set_HL.setStartUpAuto(false)
            config_set_HL.setMinimizeOnStartUp(false)
            config_set_HL.setPopWindow(false)
            config_set_HL.setKbayPopup(true)
            config_set_HL.trayIconColorShow = true
            config_set_HL.setTrayIconColor(0)
        }

        // Catches starting hidden offered without autostart (the window would
        // never appear on a normal start) and left on when autostart goes off.
        function test_startHiddenOnlyWithAutostart() {
            var autostart = control("startUpAutoSwitch")
            var hidden = control("startHiddenChoice")
            compare(hidden.enabled, false)
            mouseClick(hidden)
            compare(config_set_HL.minimizeOnStartUp, false)

            mouseClick(autostart)
            compare(config_set_HL.startUpAuto, true)
            compare(autostart.checked, true)
            compare(hidden.enabled, true)
            mouseClick(hidden)
            compare(config_set_HL.minimizeOnStartUp, true)
            compare(hidden.checked, true)

            mouseClick(autostart)
            compare(config_set_HL.startUpAuto, false)
            compare(config_set_HL.minimizeOnStartUp, false)
            compare(autostart.checked, false)
            compare(hidden.checked, false)
            compare(hidden.enabled, false)

            // Changed on the object after the clicks: the controls follow.
            config_set_HL.setStartUpAuto(true)
            compare(autostart.checked, true)
            compare(hidden.enabled, true)
        }

        // Catches the two pop-up choices usable with notifications off, and a
        // choice that keeps its own state instead of the object's.
        function test_popupChoicesOnlyWithNotifications() {
            var notifications = control("popWindowSwitch")
            var program = control("kbayPopupChoice")
            var system = control("systemPopupChoice")
            compare(program.enabled, false)
            compare(system.enabled, false)
            mouseClick(system)
            compare(config_set_HL.windowsPopup, false)

            mouseClick(notifications)
            compare(config_set_HL.popWindow, true)
            compare(notifications.checked, true)
            compare(program.enabled, true)
            compare(system.enabled, true)
            compare(program.checked, true)
            mouseClick(system)
            compare(config_set_HL.windowsPopup, true)
            compare(config_set_HL.kbayPopup, false)
            compare(system.checked, true)
            compare(program.checked, false)

            config_set_HL.setKbayPopup(true)
            compare(program.checked, true)
            compare(system.checked, false)

            mouseClick(notifications)
            compare(config_set_HL.popWindow, false)
            compare(program.enabled, false)
            compare(system.enabled, false)
        }

        // Catches the colour choice shown where the edition has no colour
        // choice, and a choice that does not reach the tray's setting.
        function test_colourChoiceOnlyWhenOffered() {
            var row = control("trayColourRow")
            compare(row.visible, true)
            mouseClick(control("trayBlackChoice"))
            compare(config_set_HL.trayIconColor, 1)
            compare(control("trayBlackChoice").checked, true)
            compare(control("trayWhiteChoice").checked, false)
            mouseClick(control("trayWhiteChoice"))
            compare(config_set_HL.trayIconColor, 0)
            config_set_HL.trayIconColorShow = false
            compare(row.visible, false)
        }

        // Catches the close choice not reaching the setting the title bar reads.
        function test_closeToTray() {
            var close = control("minimizeOnCloseSwitch")
            var before = config_set_HL.minimizeOnClose
            compare(close.checked, before)
            mouseClick(close)
            compare(config_set_HL.minimizeOnClose, !before)
            compare(close.checked, !before)
            mouseClick(close)
            compare(config_set_HL.minimizeOnClose, before)
        }
    }
}
