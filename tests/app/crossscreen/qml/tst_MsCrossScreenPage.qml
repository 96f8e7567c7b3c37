import QtQuick 2.15
import QtTest 1.15

// The Cross-device page with stand-ins for its managers: the order in which the
// two switches ask the manager, loading only while the page is current, and the
// pictures, dots and texts of the PCs by their status and the mode.
Item {
    id: root
    width: 1440
    height: 900

    ListModel {
        id: pcs
        ListElement { deviceName: "DESK"; deviceID: 2; ipAddress: "192.168.1.20"; rfAddress: "0xff"; deviceStatus: 1; isSelect: false }
        ListElement { deviceName: "电脑1"; deviceID: 0; ipAddress: ""; rfAddress: "0x1a2b3c01"; deviceStatus: 0; isSelect: true }
        ListElement { deviceName: "电脑2"; deviceID: 1; ipAddress: ""; rfAddress: "0x1a2b3c02"; deviceStatus: 0; isSelect: false }
    }
    QtObject {
        id: crossScreen
        property bool isLanMode: true
        property bool isCrossScreenEnabled: false
        property bool isClipboardEnabled: false
        property var lanDeviceModel: pcs
        property var calls: []
        // A manager that keeps its value (a single PC cannot switch).
        property bool refuse: false
        signal sig_showDialog(int x, int y, int width, int height)
        signal sig_hideDialog()
        function record(call) { calls = calls.concat([call]) }
        function loadInfo() { record("loadInfo") }
        // The stand-in takes every change, as the manager does with two PCs.
        function setIsCrossScreenEnabled(on) { record("cross " + on); if (!refuse) isCrossScreenEnabled = on }
        function setIsClipboardEnabled(on) { record("clipboard " + on); isClipboardEnabled = on }
        function setIsLanMode(on) { record("lan " + on); isLanMode = on }
        function swapDevices(i, j) { record("swap " + i + " " + j); return true }
    }
    QtObject {
        id: devices
        property int pageIndex: 50
    }
    QtObject {
        id: profiles
        signal changeConfigureTip()
    }

    property var page: null

    TestCase {
        name: "MsCrossScreenPage"
        when: windowShown

        function init() {
            crossScreen.calls = []
            crossScreen.refuse = false
            crossScreen.isLanMode = true
            crossScreen.isCrossScreenEnabled = false
            crossScreen.isClipboardEnabled = false
            devices.pageIndex = 50
            var component = Qt.createComponent("qrc:/Mouse/MsCrossScreenPage.qml")
            compare(component.status, Component.Ready, component.errorString())
            root.page = component.createObject(root, { width: 1440, height: 900, manager: crossScreen,
                                                         deviceManager: devices, configureManager: profiles,
                                                         pageIndex: 50 })
            verify(root.page)
            waitForRendering(root.page, testWaitMs)
            crossScreen.calls = []
        }
        function cleanup() {
            root.page.destroy()
            root.page = null
        }
        function toggleOf(name) { return findChild(findChild(root.page, name), "toggle") }

        // Fault caught: clipboard sharing turned on without switching, or
        // switching turned off while the clipboard still follows the mouse.
        function test_switchOrder_data() {
            return [
                { tag: "clipboard on turns switching on first", cross: false, clipboard: false,
                  click: "clipboardSwitch", calls: ["cross true", "clipboard true"] },
                { tag: "clipboard on with switching on", cross: true, clipboard: false,
                  click: "clipboardSwitch", calls: ["clipboard true"] },
                { tag: "switching off turns the clipboard off first", cross: true, clipboard: true,
                  click: "crossScreenSwitch", calls: ["clipboard false", "cross false"] },
                { tag: "switching on", cross: false, clipboard: false,
                  click: "crossScreenSwitch", calls: ["cross true"] },
                { tag: "clipboard off", cross: true, clipboard: true,
                  click: "clipboardSwitch", calls: ["clipboard false"] }
            ]
        }
        function test_switchOrder(row) {
            crossScreen.isCrossScreenEnabled = row.cross
            crossScreen.isClipboardEnabled = row.clipboard
            var toggle = toggleOf(row.click)
            mouseClick(toggle)
            compare(crossScreen.calls, row.calls)
            // The switches show the manager's values, not their own.
            compare(toggleOf("crossScreenSwitch").checked, crossScreen.isCrossScreenEnabled)
            compare(toggleOf("clipboardSwitch").checked, crossScreen.isClipboardEnabled)
        }

        // Fault caught: a refused change leaving the switch in the state the
        // user asked for.
        function test_refusedSwitchFollowsTheManager() {
            crossScreen.refuse = true
            var toggle = toggleOf("crossScreenSwitch")
            mouseClick(toggle)
            compare(crossScreen.calls, ["cross true"])
            compare(toggle.checked, false)
            // A value the manager takes later still reaches the switch.
            crossScreen.isCrossScreenEnabled = true
            compare(toggle.checked, true)
        }

        // Fault caught: the mouse read while another device page is shown, or
        // not read again when the page becomes current or the profile changes.
        function test_loadsOnlyWhileCurrent() {
            devices.pageIndex = 20
            profiles.changeConfigureTip()
            compare(crossScreen.calls, [])
            devices.pageIndex = 50
            compare(crossScreen.calls, ["loadInfo"])
            profiles.changeConfigureTip()
            compare(crossScreen.calls, ["loadInfo", "loadInfo"])
        }

        function test_pcItems_data() {
            return [
                { tag: "LAN mode", lan: true, prefix: "lanPc",
                  pictures: ["lan_online.svg", "lan_current.svg", "lan_offline.svg"],
                  offlineText: [false, false, true] },
                { tag: "offline mode", lan: false, prefix: "offlinePc",
                  pictures: ["offline_online.svg", "offline_current.svg", "offline_offline.svg"],
                  offlineText: [false, false, false] }
            ]
        }
        // Fault caught: this PC, an online and an offline PC showing the same
        // picture, the dot not following the status, LAN texts in offline mode.
        function test_pcItems(row) {
            crossScreen.isLanMode = row.lan
            tryVerify(function() { var pc = findChild(root.page, row.prefix + 0); return pc && pc.visible },
                      testWaitMs)
            var dots = ["#09e086", "#a6a9b2", "#a6a9b2"]
            var captions = ["computer3", "computer1", "computer2"]
            for (var i = 0; i < 3; ++i) {
                var pc = findChild(root.page, row.prefix + i)
                verify(pc && pc.visible, row.prefix + i)
                var picture = String(findChild(pc, "pcPicture").source)
                verify(picture.endsWith(row.pictures[i]), picture)
                compare(String(findChild(pc, "statusDot").color), dots[i])
                compare(findChild(pc, "computerText").text, captions[i])
                compare(findChild(pc, "offlineText").visible, row.offlineText[i])
                compare(findChild(pc, "nameText").visible, row.lan)
            }
            compare(findChild(root.page, "clipboardSwitch").visible, row.lan)
            // Exchange buttons between neighbours only.
            var prefix = row.lan ? "lanExchange" : "offlineExchange"
            verify(findChild(root.page, prefix + 0).visible)
            verify(!findChild(root.page, prefix + 2).visible)
            mouseClick(findChild(root.page, prefix + 1))
            compare(crossScreen.calls, ["swap 1 2"])
        }

        // Fault caught: the mode halves asking the wrong mode or not following it.
        function test_modeSelector() {
            mouseClick(findChild(root.page, "offlineModeHalf"))
            compare(crossScreen.calls, ["lan false"])
            verify(findChild(root.page, "offlineModeHalf").current)
            mouseClick(findChild(root.page, "lanModeHalf"))
            compare(crossScreen.calls, ["lan false", "lan true"])
            verify(findChild(root.page, "lanModeHalf").current)
        }

        // Fault caught: the pop-ups not leading to each other or not closing.
        function test_instructionPopups() {
            var first = findChild(root.page, "guideFirstPop")
            var second = findChild(root.page, "guideSecondPop")
            mouseClick(findChild(root.page, "instructionsButton"))
            verify(first.visible)
            compare(first.y, (root.page.height - first.height) / 2 - 5)
            mouseClick(findChild(first, "guideLeftButton"))
            verify(!first.visible)
            verify(second.visible)
            mouseClick(findChild(second, "guideLeftButton"))
            verify(first.visible)
            mouseClick(findChild(first, "guideConfirmButton"))
            verify(second.visible)
            mouseClick(findChild(second, "guideConfirmButton"))
            verify(!second.visible)
            verify(!findChild(root.page, "guideMask").visible)
        }
    }
}
