import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/Pairing/PairingLogic.js" as Logic

TestCase {
    name: "PairingLogic"

    // A wrong model list or line order tells the user the wrong key combination.
    function test_instructionLines_data() {
        var keyboard = "Make sure the keyboard is switched to 2.4g mode;"
        var fnFour = "press and hold FN+4 according to the model"
        var fnR = "press and hold FN+R according to the model"
        var seconds = "3 seconds to enter pairing"
        return [
            { tag: "mouse", type: 1, model: "LW760", lines: ["Press the 3 mouse buttons [left, middle, right] simultaneously"] },
            { tag: "mouse named like an FN+4 keyboard", type: 1, model: "H83 Air", lines: ["Press the 3 mouse buttons [left, middle, right] simultaneously"] },
            { tag: "Y700diy-75", type: 0, model: "Y700diy-75", lines: [keyboard, fnFour, seconds] },
            { tag: "Y700diy-87", type: 0, model: "Y700diy-87", lines: [keyboard, fnFour, seconds] },
            { tag: "Y700diy-98", type: 0, model: "Y700diy-98", lines: [keyboard, fnFour, seconds] },
            { tag: "Y700diy-98 LRV", type: 0, model: "Y700diy-98 LRV", lines: [keyboard, fnFour, seconds] },
            { tag: "H83 Air", type: 0, model: "H83 Air", lines: [keyboard, fnFour, seconds] },
            { tag: "other keyboard", type: 0, model: "H83", lines: [keyboard, fnR, seconds] },
            { tag: "headset", type: 3, model: "Y700diy-98 LRV2", lines: [keyboard, fnR, seconds] }
        ]
    }
    function test_instructionLines(data) {
        compare(Logic.instructionLines(data.type, data.model), data.lines)
    }

    function test_buttonText_data() {
        return [
            { tag: "waiting", arrived: false, result: true, text: "Pairing.." },
            { tag: "succeeded", arrived: true, result: true, text: "Pairing successful!" },
            { tag: "failed", arrived: true, result: false, text: "Pairing failed, please try again" }
        ]
    }
    function test_buttonText(data) {
        compare(Logic.buttonText(data.arrived, data.result), data.text)
    }

    // The translator a page passes is applied to the source texts, not to the
    // numbers around them.
    function test_translatorIsApplied() {
        var upper = function(text) { return text.toUpperCase() }
        compare(Logic.buttonText(false, false, upper), "PAIRING..")
        compare(Logic.slotEntries([true], "LW760", upper), ["DEVICE ID1 PAIRED"])
        compare(Logic.stepTitle(2, upper), "PLEASE FOLLOW THE STEPS 2")
    }

    function test_slotEntries_data() {
        return [
            { tag: "no slot list", list: undefined, model: "LW760", entries: [] },
            { tag: "empty", list: [], model: "LW760", entries: [] },
            { tag: "free and paired", list: [false, true, false], model: "LW760",
              entries: ["Device ID1", "Device ID2 Paired", "Device ID3"] },
            { tag: "LW760 NL keeps two", list: [true, false, true, true], model: "LW760 NL",
              entries: ["Device ID1 Paired", "Device ID2"] },
            { tag: "LW760 NL with one slot", list: [false], model: "LW760 NL", entries: ["Device ID1"] },
            { tag: "other model keeps four", list: [true, false, true, true], model: "LW760 NLX",
              entries: ["Device ID1 Paired", "Device ID2", "Device ID3 Paired", "Device ID4 Paired"] }
        ]
    }
    function test_slotEntries(data) {
        compare(Logic.slotEntries(data.list, data.model), data.entries)
    }

    function test_movesToReceiverState_data() {
        var rows = []
        var models = ["W360 Smart", "W30 Smart", "F10-L", "F10-M", "W180 Silent", "W180"]
        for (var i = 0; i < models.length; ++i)
            rows.push({ tag: models[i] + " in state 1", model: models[i], state: 1, result: false, moves: true })
        return rows.concat([
            { tag: "state 0 before any result", model: "W180", state: 0, result: false, moves: true },
            { tag: "state 0 after a result", model: "W180", state: 0, result: true, moves: false },
            { tag: "state 1 after an earlier result", model: "W180", state: 1, result: true, moves: true },
            { tag: "already in state 2", model: "W180", state: 2, result: false, moves: false },
            { tag: "state 3", model: "F10-L", state: 3, result: false, moves: false },
            { tag: "other model", model: "W180 Pro", state: 1, result: false, moves: false },
            { tag: "empty name", model: "", state: 0, result: false, moves: false }
        ])
    }
    function test_movesToReceiverState(data) {
        compare(Logic.movesToReceiverState(data.model, data.state, data.result), data.moves)
    }

    function test_telinkMousePage_data() {
        return [
            { tag: "mouse chip 7", type: 1, chip: 7, telink: true },
            { tag: "mouse chip 10", type: 1, chip: 10, telink: true },
            { tag: "mouse chip 2", type: 1, chip: 2, telink: false },
            { tag: "keyboard chip 7", type: 0, chip: 7, telink: false },
            { tag: "headset chip 10", type: 3, chip: 10, telink: false }
        ]
    }
    function test_telinkMousePage(data) {
        compare(Logic.usesTelinkMousePage(data.type, data.chip), data.telink)
    }

    function test_firstSlotModel() {
        verify(Logic.choosesFirstSlotItself("LW760AI"))
        verify(!Logic.choosesFirstSlotItself("LW760 NL"))
        verify(!Logic.choosesFirstSlotItself("LW760AI "))
    }
}
