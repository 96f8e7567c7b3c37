import QtQuick 2.15
import QtTest 1.15
import "qrc:/Profiles"

Item {
    id: root
    width: 1000
    height: 700

    // What the page asks of its manager, recorded.
    QtObject {
        id: manager
        property int selectedIndex: 1
        property int defaultIndex: 1
        property string deviceName: "KX9 MAX V2"
        property int currentDeviceID: 0
        property string connectType: "wired"
        property string curConfigName: "Office"
        property bool isReadyToRead: false
        property string error: ""
        property var cloudProfileModel: cloudRows
        property var appModel: apps
        property var subConfigModel: null
        property int appID: -1
        signal repeatAddGame()
        signal progressChanged(int progress)
        signal errorOccur()
        property var calls: []
        function record(call) { var c = calls.slice(); c.push(call); calls = c }
        function getDeviceCurConfig() { record("getDeviceCurConfig"); return 0 }
        function setDeviceDefaultConfig(row) { record("setDeviceDefaultConfig " + row); return true }
        function setDeviceConfigName(name) { record("setDeviceConfigName " + name); return true }
        function addDeviceConfigInfo(map) { record("addDeviceConfigInfo " + map.Name); return true }
        function deleteDeviceConfigInfo(row) { record("deleteDeviceConfigInfo " + row); return true }
        function initDevice(row) { record("initDevice") }
        function changeTip() { record("changeTip") }
        function getCloudProfileList() { record("getCloudProfileList") }
        function readDeviceProfile(name) { record("readDeviceProfile " + name) }
        function deleteConfig(row) { record("deleteConfig " + row) }
        function renameConfig(row, name) { record("renameConfig " + row + " " + name) }
        function downloadConfig(row) { record("downloadConfig " + row) }
        function updateGameAppConfigure(row, id, name) { record("updateGameAppConfigure " + row + " " + id + " " + name) }
        function addGameAppFromFile() { record("addGameAppFromFile") }
        function deleteGameAppConfigInfo(row) { record("deleteGameAppConfigInfo " + row) }
        function deleteBindingConfig(row) { record("deleteBindingConfig " + row) }
    }
    // The rows of the manager's configuration model ("id" is no name a
    // ListElement can take).
    ListModel {
        id: configs
        Component.onCompleted: {
            append({ "id": -1, "name": "", "configType": -1 })
            append({ "id": 0, "name": "Factory Config", "configType": 0 })
            append({ "id": 1, "name": "Office", "configType": 0 })
            append({ "id": 2, "name": "Game", "configType": 0 })
        }
    }
    // The bound programs: "alpha" bound on two models, "beta" on none.
    ListModel {
        id: apps
        ListElement {
            appName: "alpha"; appIcon: ""
            config: [
                ListElement { deviceName: "KX9 MAX V2"; deviceType: 1; configID: 2; configName: "Game" },
                ListElement { deviceName: "Y700diy-98"; deviceType: 0; configID: 1; configName: "Office" }
            ]
        }
        ListElement { appName: "beta"; appIcon: ""; config: [] }
    }
    ListModel {
        id: cloudRows
        ListElement { profile: "Office"; date: "2026/3/5" }
        ListElement { profile: "Travel"; date: "2026/11/30" }
    }
    ProfilesPage {
        id: page
        anchors.fill: parent
        manager: manager
        configModel: configs
        deviceRow: ({})
    }

    function findChild(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = findChild(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    TestCase {
        name: "ProfilesPage"
        when: windowShown

        function init() { manager.calls = [] }

        // Faults caught: a name longer than the device's 16-character field
        // accepted, an empty one sent to the device.
        function test_nameEntry() {
            var dialog = findChild(page, "profileNameDialog")
            var input = findChild(page, "profileNameInput")
            page.requestAdd()
            verify(dialog.visible)
            input.text = "ABCDEFGHIJKLMNOPQRS"
            compare(input.text, "ABCDEFGHIJKLMNOP")
            verify(dialog.accept())
            compare(manager.calls, ["addDeviceConfigInfo ABCDEFGHIJKLMNOP"])
            manager.calls = []
            page.requestAdd()
            input.text = "   "
            verify(!dialog.accept())
            verify(dialog.visible)
            compare(manager.calls, [])
            verify(!page.submitName("ABCDEFGHIJKLMNOPQ"))
            compare(manager.calls, [])
        }

        // Fault caught: the rename sent to another configuration than the one
        // whose tile was used.
        function test_renameSelectsTheTileFirst() {
            page.requestRename(3, "Game")
            compare(findChild(page, "profileNameInput").text, "Game")
            findChild(page, "profileNameInput").text = "Race"
            verify(findChild(page, "profileNameDialog").accept())
            compare(manager.calls, ["setDeviceDefaultConfig 3", "setDeviceConfigName Race"])
        }

        // Faults caught: a delete offered on the add tile or on configuration 0,
        // or sent for those rows.
        function test_noDeleteOnRowsZeroAndOne() {
            tryVerify(function() { return findChild(page, "profileTile3") !== null })
            for (var row = 0; row < 4; ++row) {
                var tile = findChild(page, "profileTile" + row)
                compare(tile.canDelete, row > 1, "row " + row)
            }
            page.requestDelete(0)
            page.requestDelete(1)
            compare(manager.calls, [])
            page.requestDelete(2)
            compare(manager.calls, ["deleteDeviceConfigInfo 2"])
        }

        // Fault caught: the add tile switching configurations, a tile click not
        // making its configuration default and current.
        function test_tileClicks() {
            tryVerify(function() { return findChild(page, "profileTile2") !== null })
            var add = findChild(page, "profileTile0")
            mouseClick(add, add.width / 2, add.height / 2)
            verify(findChild(page, "profileNameDialog").visible)
            findChild(page, "profileNameDialog").visible = false
            var office = findChild(page, "profileTile2")
            mouseClick(office, 20, 20)
            compare(manager.calls, ["setDeviceDefaultConfig 2"])
        }

        function test_cloudButtons_data() {
            return [
                // Faults caught: the cloud offered without an account, over
                // Bluetooth LE, or to an LW760AI off its cable.
                { tag: "logged out", loggedIn: false, connectType: "wired", device: "KX9 MAX V2", enabled: false },
                { tag: "wired", loggedIn: true, connectType: "wired", device: "KX9 MAX V2", enabled: true },
                { tag: "wireless", loggedIn: true, connectType: "wireless", device: "KX9 MAX V2", enabled: true },
                { tag: "ble", loggedIn: true, connectType: "ble", device: "KX9 MAX V2", enabled: false },
                { tag: "LW760AI wireless", loggedIn: true, connectType: "wireless", device: "LW760AI", enabled: false },
                { tag: "LW760AI wired", loggedIn: true, connectType: "wired", device: "LW760AI", enabled: true },
            ]
        }
        function test_cloudButtons(data) {
            page.loggedIn = data.loggedIn
            manager.connectType = data.connectType
            manager.deviceName = data.device
            var upload = findChild(page, "cloudUploadButton")
            var download = findChild(page, "cloudDownloadButton")
            compare(upload.enabled, data.enabled)
            compare(download.enabled, data.enabled)
            mouseClick(download, download.width / 2, download.height / 2)
            compare(manager.calls, data.enabled ? ["getCloudProfileList"] : [])
            findChild(page, "cloudProfilePanel").visible = false
            manager.deviceName = "KX9 MAX V2"
            manager.connectType = "wired"
        }

        // Faults caught: an upload under another name than the current
        // configuration's; a stored profile deleted without the confirmation.
        function test_cloudUploadAndDelete() {
            page.loggedIn = true
            var upload = findChild(page, "cloudUploadButton")
            mouseClick(upload, upload.width / 2, upload.height / 2)
            compare(findChild(page, "cloudUploadName").text, "Office")
            var confirm = findChild(page, "cloudUploadConfirm")
            mouseClick(confirm, confirm.width / 2, confirm.height / 2)
            compare(manager.calls, ["readDeviceProfile Office"])
            var progress = findChild(page, "cloudProgressPopup")
            verify(progress.visible)
            verify(!findChild(page, "cloudProgressClose").visible)
            manager.error = "The device did not answer"
            manager.errorOccur()
            verify(findChild(page, "cloudProgressError").visible)
            verify(findChild(page, "cloudProgressClose").visible)
            progress.visible = false

            manager.calls = []
            var download = findChild(page, "cloudDownloadButton")
            mouseClick(download, download.width / 2, download.height / 2)
            tryVerify(function() { return findChild(page, "cloudDelete1") !== null })
            var remove = findChild(page, "cloudDelete1")
            mouseClick(remove, remove.width / 2, remove.height / 2)
            compare(manager.calls, ["getCloudProfileList"])
            verify(findChild(page, "cloudDeleteConfirmation").visible)
            var yes = findChild(page, "cloudDeleteConfirm")
            mouseClick(yes, yes.width / 2, yes.height / 2)
            compare(manager.calls, ["getCloudProfileList", "deleteConfig 1"])
            findChild(page, "cloudProfilePanel").visible = false
        }

        function centreOf(item) {
            return item.mapToItem(root, item.width / 2, item.height / 2)
        }
        // A press on `from`, the pointer moved in steps with the button held and
        // released over `to`, as a user drags.
        function dragOnto(from, to) {
            var start = centreOf(from)
            var end = centreOf(to)
            mousePress(root, start.x, start.y)
            for (var step = 1; step <= 10; ++step)
                mouseMove(root, start.x + (end.x - start.x) * step / 10, start.y + (end.y - start.y) * step / 10,
                          -1, Qt.LeftButton)
            mouseRelease(root, end.x, end.y)
        }

        // Faults caught: a configuration tile that cannot be dragged, a drop that
        // binds another program or configuration, a drag taken for a click on
        // the tile, the add tile dragged as a configuration.
        function test_dragConfigurationOntoProgram() {
            tryVerify(function() { return findChild(page, "profileTile3") !== null
                                          && findChild(page, "applicationTile1") !== null })
            dragOnto(findChild(page, "profileTile3"), findChild(page, "applicationTile1"))
            compare(manager.calls, ["updateGameAppConfigure 1 2 Game"])
            manager.calls = []
            dragOnto(findChild(page, "profileTile2"), findChild(page, "applicationTile0"))
            compare(manager.calls, ["updateGameAppConfigure 0 1 Office"])
            manager.calls = []
            dragOnto(findChild(page, "profileTile0"), findChild(page, "applicationTile0"))
            compare(manager.calls, [])
            // Released over no program: nothing bound.
            dragOnto(findChild(page, "profileTile3"), findChild(page, "programsTitle"))
            compare(manager.calls, [])
            verify(!findChild(page, "configDragGhost").visible)
        }

        // Faults caught: a program's tile that does not show what it switches to,
        // or shows another program's bindings.
        function test_programTilesShowTheirBindings() {
            tryVerify(function() { return findChild(page, "applicationTile1") !== null })
            var alpha = findChild(page, "applicationTile0")
            tryCompare(findChild(alpha, "applicationBinding0"), "text", "Game  \u00B7  KX9 MAX V2")
            compare(findChild(alpha, "applicationBinding1").text, "Office  \u00B7  Y700diy-98")
            verify(!findChild(alpha, "applicationUnbound").visible)
            var beta = findChild(page, "applicationTile1")
            compare(findChild(beta, "applicationBinding0"), null)
            verify(findChild(beta, "applicationUnbound").visible)
        }

        // Faults caught: a program removed without the confirmation, or another
        // row removed; the add button not asking for a program; the details not
        // acting on the program whose tile was clicked.
        function test_programButtons() {
            tryVerify(function() { return findChild(page, "applicationTile1") !== null })
            var add = findChild(page, "addProgramButton")
            mouseClick(add, add.width / 2, add.height / 2)
            compare(manager.calls, ["addGameAppFromFile"])
            manager.repeatAddGame()
            verify(findChild(page, "repeatProgramTip").visible)

            manager.calls = []
            var remove = findChild(findChild(page, "applicationTile1"), "applicationRemove")
            mouseClick(remove, remove.width / 2, remove.height / 2)
            compare(manager.calls, [])
            verify(findChild(page, "programRemoveDialog").visible)
            var cancel = findChild(page, "programRemoveCancel")
            mouseClick(cancel, cancel.width / 2, cancel.height / 2)
            verify(!findChild(page, "programRemoveDialog").visible)
            mouseClick(remove, remove.width / 2, remove.height / 2)
            var confirm = findChild(page, "programRemoveConfirm")
            mouseClick(confirm, confirm.width / 2, confirm.height / 2)
            compare(manager.calls, ["deleteGameAppConfigInfo 1"])
            verify(!findChild(page, "programRemoveDialog").visible)

            manager.calls = []
            var alpha = findChild(page, "applicationTile0")
            mouseClick(alpha, 20, alpha.height - 10)
            compare(manager.appID, 0)
            compare(manager.subConfigModel, alpha.bindings)
            var popup = findChild(page, "programBindingsPopup")
            verify(popup.visible)
            tryVerify(function() { return findChild(popup, "programBindingRemove1") !== null })
            var second = findChild(popup, "programBindingRemove1")
            mouseClick(second, second.width / 2, second.height / 2)
            compare(manager.calls, ["deleteBindingConfig 1"])
            popup.visible = false
        }

        // Fault caught: closing without selecting the device again, so the
        // settings pages keep the configuration they read before.
        function test_close() {
            page.close()
            compare(manager.calls, ["initDevice", "changeTip"])
        }
    }
}
