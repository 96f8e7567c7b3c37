import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/Pairing"

Item {
    id: root
    width: 900
    height: 640

    // Stands in for "pairmanager": the same properties, signals and invokables,
    // recording the calls the page makes.
    QtObject {
        id: fake
        property int pairState: 0
        property bool pairingResult: false
        property int deviceType: 0
        property int chipType: 0
        property string deviceName: ""
        property var deviceIdList: []
        property int deviceId: 0
        property bool firstPair: false
        property var calls: []
        signal pairManyDongle()
        signal pairOneDongle()

        function setPairState(state) {
            calls = calls.concat(["setPairState(" + state + ")"])
            moveTo(state)
        }
        function setDeviceId(id) {
            calls = calls.concat(["setDeviceId(" + id + ")"])
            deviceId = id
        }
        // The manager's own moves, not calls of the page; pairStateChanged is
        // emitted even when the value stays.
        function moveTo(state) {
            if (pairState === state)
                pairStateChanged()
            else
                pairState = state
        }
        // A result as the manager publishes it: the result, then state 0.
        function finish(result) {
            if (pairingResult === result)
                pairingResultChanged()
            else
                pairingResult = result
            moveTo(0)
        }
        function reset(type, chip, name, state) {
            deviceType = type
            chipType = chip
            deviceName = name
            deviceIdList = []
            deviceId = 0
            pairingResult = false
            pairState = state
            calls = []
        }
    }

    Component {
        id: pageComponent
        PairSteps { anchors.fill: parent }
    }

    TestCase {
        name: "PairSteps"
        when: windowShown

        function createPage(type, chip, name, state) {
            fake.reset(type, chip, name, state)
            var page = createTemporaryObject(pageComponent, root, { manager: fake })
            verify(page)
            return page
        }

        function test_receiverReadyModels_data() {
            return [
                { tag: "W360 Smart from state 1", name: "W360 Smart", state: 1, calls: ["setPairState(2)"], after: 2 },
                { tag: "F10-M from state 0", name: "F10-M", state: 0, calls: ["setPairState(2)"], after: 2 },
                { tag: "W180 already in state 2", name: "W180", state: 2, calls: [], after: 2 },
                { tag: "other keyboard stays", name: "H83", state: 1, calls: [], after: 1 }
            ]
        }
        function test_receiverReadyModels(data) {
            createPage(0, 3, data.name, data.state)
            compare(fake.calls, data.calls)
            compare(fake.pairState, data.after)
        }

        // The state 0 after a result must not start the steps again, or the
        // popup would reopen with nothing running.
        function test_resultEndsTheProcedure() {
            var page = createPage(0, 3, "W180", 1)
            compare(fake.calls, ["setPairState(2)"])
            fake.moveTo(3)
            tryVerify(function() { return page.info.opened }, testWaitMs)
            var finished = createTemporaryObject(spyComponent, root, { target: page, signalName: "finished" })
            fake.finish(true)
            compare(fake.calls, ["setPairState(2)"])
            verify(page.info.opened)
            compare(page.info.buttonText, "Pairing successful!")
            compare(findChild(page, "stepTitle").text, "Please follow the steps 3")
            mouseClick(findChild(page.info, "pairButton"))
            tryVerify(function() { return !page.info.visible }, testWaitMs)
            compare(finished.count, 1)
            compare(finished.signalArguments[0][0], true)
            // A new choice of the device is a new start.
            fake.moveTo(1)
            compare(fake.calls, ["setPairState(2)", "setPairState(2)"])
        }

        function test_buttonFollowsResult_data() {
            return [
                { tag: "success", result: true, text: "Pairing successful!" },
                { tag: "failure", result: false, text: "Pairing failed, please try again" }
            ]
        }
        function test_buttonFollowsResult(data) {
            var page = createPage(0, 2, "H83 Air", 1)
            verify(!page.info.opened)
            fake.moveTo(3)
            tryVerify(function() { return page.info.opened }, testWaitMs)
            compare(page.info.objectName, "pairInfo")
            compare(page.info.lines, ["Make sure the keyboard is switched to 2.4g mode;",
                                      "press and hold FN+4 according to the model",
                                      "3 seconds to enter pairing"])
            var button = findChild(page.info, "pairButton")
            compare(page.info.buttonText, "Pairing..")
            verify(!button.enabled)
            // A click on the waiting button closes nothing.
            mouseClick(button)
            verify(page.info.opened)
            fake.finish(data.result)
            compare(page.info.buttonText, data.text)
            verify(button.enabled)
            mouseClick(button)
            tryVerify(function() { return !page.info.visible }, testWaitMs)
        }

        function test_stepsGoingBackCloseTheWaitingPopup() {
            var page = createPage(0, 2, "H83", 3)
            tryVerify(function() { return page.info.opened }, testWaitMs)
            fake.moveTo(1)
            tryVerify(function() { return !page.info.visible }, testWaitMs)
            compare(fake.calls, [])
        }

        function test_manyReceiversHint() {
            var page = createPage(1, 2, "M1", 1)
            var hint = findChild(page, "manyReceiversHint")
            verify(!hint.visible)
            fake.pairManyDongle()
            verify(hint.visible)
            fake.pairOneDongle()
            verify(!hint.visible)
        }

        function test_firstSlotModel() {
            var page = createPage(1, 7, "LW760AI", 1)
            verify(page.telinkPage)
            verify(!findChild(page, "comBoxPairLw").visible)
            compare(fake.calls, [])
            fake.moveTo(2)
            compare(fake.calls, ["setDeviceId(0)", "setPairState(3)"])
            tryVerify(function() { return page.info.opened }, testWaitMs)
            compare(page.info.objectName, "pairInfoLw")
            compare(page.info.lines, ["Press the 3 mouse buttons [left, middle, right] simultaneously"])
            // The manager starts the pairing once the cable is out.
            fake.moveTo(4)
            verify(page.info.opened)
            fake.finish(false)
            compare(page.info.buttonText, "Pairing failed, please try again")
            verify(findChild(page.info, "resultPicture").visible)
        }

        function test_slotChoice_data() {
            return [
                { tag: "in state 2 the choice moves on", state: 2,
                  calls: ["setDeviceId(0)", "setPairState(3)", "setDeviceId(1)"] },
                { tag: "in state 1 it only stores the slot", state: 1,
                  calls: ["setDeviceId(0)", "setDeviceId(1)"] }
            ]
        }
        function test_slotChoice(data) {
            var page = createPage(1, 10, "LW760", data.state)
            fake.deviceIdList = [true, false, false]
            var box = findChild(page, "comBoxPairLw")
            verify(box.visible)
            compare(box.count, 3)
            compare(box.displayText, "Device ID")
            compare(box.textAt(0), "Device ID1 Paired")
            box.forceActiveFocus()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(fake.calls, data.calls)
            compare(fake.deviceId, 1)
            compare(box.displayText, "Device ID2")
        }

        function test_twoSlotReceiver() {
            var page = createPage(1, 7, "LW760 NL", 2)
            fake.deviceIdList = [false, false, true, false]
            compare(findChild(page, "comBoxPairLw").count, 2)
        }

        function test_stepTitle() {
            var page = createPage(0, 2, "H83", 1)
            compare(findChild(page, "stepTitle").text, "Please follow the steps 1")
            fake.moveTo(2)
            compare(findChild(page, "stepTitle").text, "Please follow the steps 2")
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
