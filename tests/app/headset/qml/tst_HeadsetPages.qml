import QtQuick 2.15
import QtTest 1.15
import "qrc:/Headphones/Audio"
import "qrc:/Headphones/Microphone"
import "qrc:/Headphones/Surround"

// The intensity box of the audio page and the microphone page's panels, the
// "TZ4"'s cut-off box and surround page, over stand-in managers that note what
// the pages ask of them.
Item {
    id: root
    width: 1400
    height: 800

    QtObject {
        id: audio
        property string deviceName: "TZ6"
        property int eqVal0: 0
        property int eqVal1: 0
        property int eqVal2: 0
        property int eqVal3: 0
        property int eqVal4: 0
        property int eqVal5: 3
        property int eqVal6: 0
        property int eqVal7: 0
        property int eqVal8: 0
        property int eqVal9: 0
        property int virtualBassCutOffFrequency: 100
        property var calls: []
        function setEqValue(index, value) {
            calls.push([index, value])
            this["eqVal" + index] = value
        }
        function setVirtualBassCutOffFrequencyValue(v) { calls.push("setVirtualBassCutOffFrequencyValue(" + v + ")") }
        property int virtualBassState: 0
        property int virtualBassLevel: 2
        property int audioBrilliantState: 1
        property int audioBrilliantLevel: 10
        function setVirtualBassStateValue(v) { calls.push("setVirtualBassStateValue(" + v + ")") }
        function setVirtualBassLevelValue(v) { calls.push("setVirtualBassLevelValue(" + v + ")") }
        function setAudioBrilliantStateValue(v) { calls.push("setAudioBrilliantStateValue(" + v + ")") }
        function setAudioBrilliantLevelValue(v) { calls.push("setAudioBrilliantLevelValue(" + v + ")") }
    }
    QtObject {
        id: surround
        property int spatialAudioOption: 1
        property int currentTz4SubmoduleIndex: 0
        property bool gfsControlOn: false
        property bool surroundSoundOn: false
        property var calls: []
        function setSurroundOnOffValue(v) { calls.push("setSurroundOnOffValue(" + v + ")") }
        function setOvraSurroundMode(v) { calls.push("setOvraSurroundMode(" + v + ")"); currentTz4SubmoduleIndex = v }
        function setGfsControlOn(on) { calls.push("setGfsControlOn(" + on + ")"); gfsControlOn = on }
        function setRoomTypeValue(v) { calls.push("setRoomTypeValue(" + v + ")"); spatialAudioOption = v }
    }
    QtObject {
        id: microphone
        property int micState: 0
        property int magicState: 1
        property int magicType: 1
        property int micInputVal: 10
        property int micSenVal: 10
        property int micSenState: 1
        property var calls: []
        function writeMagicType(v) { calls.push("writeMagicType(" + v + ")") }
        function setMicInputValue(v) { calls.push("setMicInputValue(" + v + ")") }
        function setMicSensitivityValue(v) { calls.push("setMicSensitivityValue(" + v + ")") }
        function setMicSensitivityOnOffValue(v) { calls.push("setMicSensitivityOnOffValue(" + v + ")") }
        function setMagicOnOffValue(v) { calls.push("setMagicOnOffValue(" + v + ")") }
    }

    AudioEffectControlPanel {
        id: effects
        width: 360
        height: 270
        manager: audio
    }
    MagicalSoundEffects {
        id: voices
        y: 300
        width: 600
        height: 200
        manager: microphone
    }
    MicrophoneAttribute {
        id: attribute
        x: 620
        y: 300
        width: 600
        height: 300
        manager: microphone
    }
    ChannelBalanceTz4 {
        id: enhancement
        x: 380
        width: 340
        height: 260
        manager: audio
    }
    SurroundSoundTZ4Page {
        id: tz4Surround
        y: 620
        width: 1392
        height: 716
        manager: surround
    }

    TestCase {
        name: "HeadsetPages"
        when: windowShown

        function findNamed(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            var children = item.children
            for (var i = 0; i < children.length; ++i) {
                var found = findNamed(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function init() {
            audio.calls = []
            audio.deviceName = "TZ6"
            microphone.calls = []
            surround.calls = []
            microphone.micState = 0
        }

        // Fault caught: a text that is no number, or a gain beyond ±20 dB, reaching the headset.
        function test_intensityBox_data() {
            return [
                {tag: "number", text: "7", gain: 7},
                {tag: "negative", text: "-12", gain: -12},
                {tag: "no number", text: "abc", gain: 0},
                {tag: "empty", text: "", gain: 0},
                {tag: "above 20", text: "35", gain: 20},
                {tag: "below -20", text: "-99", gain: -20},
                {tag: "number with its unit", text: "8dB", gain: 0},
                {tag: "blanks around", text: " 5 ", gain: 5}
            ]
        }
        function test_intensityBox(data) {
            var box = findNamed(effects, "intensityBox")
            verify(box)
            effects.selectBand(2)
            compare(box.text, String(audio.eqVal2))
            box.forceActiveFocus()
            box.text = data.text
            box.editingFinished()
            compare(audio.calls.length, 1)
            compare(audio.calls[0][0], 2)
            compare(audio.calls[0][1], data.gain)
            compare(box.text, String(data.gain))
            audio.eqVal2 = 0
        }

        // Fault caught: voice or level changes while the microphone is muted.
        function test_panelsBlockedWhileMicrophoneOff() {
            var blockers = [findNamed(voices, "magicBlocker"), findNamed(attribute, "attributeBlocker")]
            for (var i = 0; i < blockers.length; ++i) {
                verify(blockers[i])
                verify(blockers[i].visible)
            }
            var voice = findNamed(voices, "voice2")
            mouseClick(voice)
            var slider = findNamed(attribute, "inputSlider")
            mouseClick(findNamed(slider, "plus"))
            compare(microphone.calls, [])

            microphone.micState = 1
            for (i = 0; i < blockers.length; ++i)
                verify(!blockers[i].visible)
            mouseClick(voice)
            mouseClick(findNamed(slider, "plus"))
            compare(microphone.calls, ["writeMagicType(3)", "setMicInputValue(11)"])
        }

        // Fault caught: the monitoring level moved while monitoring is off.
        function test_monitoringBlockedWhileItsSwitchIsOff() {
            microphone.micState = 1
            microphone.micSenState = 0
            verify(findNamed(attribute, "monitorBlocker").visible)
            mouseClick(findNamed(findNamed(attribute, "monitorSlider"), "plus"))
            compare(microphone.calls, [])
            microphone.micSenState = 1
            verify(!findNamed(attribute, "monitorBlocker").visible)
        }

        // Fault caught: the "TZ4"'s cut-off box shown (or made, with its list) on
        // the "TZ6", or the chosen frequency not reaching the headset as a number.
        function test_cutOffBoxOfTheTz4() {
            var row = findNamed(effects, "cutOffRow")
            verify(!row.visible)
            compare(findNamed(effects, "cutOffBox"), null)
            audio.deviceName = "TZ4"
            verify(row.visible)
            var box = findNamed(effects, "cutOffBox")
            verify(box && box.visible)
            box.activated(2)
            compare(audio.calls, ["setVirtualBassCutOffFrequencyValue(300)"])
        }

        // Fault caught: the bass and treble controls of the "TZ4" calling the other's
        // operation, or a level beyond 0...10 reaching the headset.
        function test_bassAndTrebleOfTheTz4_data() {
            return [
                {tag: "bass on", control: "virtualBassStateSwitch", calls: ["setVirtualBassStateValue(1)"]},
                {tag: "treble off", control: "audioBrilliantStateSwitch", calls: ["setAudioBrilliantStateValue(0)"]},
                {tag: "bass +1", control: "virtualBassLevelSlider", button: "plus",
                 calls: ["setVirtualBassLevelValue(3)"]},
                {tag: "bass -1", control: "virtualBassLevelSlider", button: "minus",
                 calls: ["setVirtualBassLevelValue(1)"]},
                {tag: "treble at 10, +1", control: "audioBrilliantLevelSlider", button: "plus", calls: []}
            ]
        }
        function test_bassAndTrebleOfTheTz4(data) {
            var control = findNamed(enhancement, data.control)
            verify(control)
            mouseClick(data.button ? findNamed(control, data.button) : control)
            compare(audio.calls, data.calls)
        }

        // Fault caught: a TZ4 control calling another headset operation, or the
        // spatial background not following the distance.
        function test_tz4SurroundControls_data() {
            return [
                {tag: "movie 7.1", control: "mode1", call: "setOvraSurroundMode(1)"},
                {tag: "far", control: "distance2", call: "setRoomTypeValue(3)"},
                {tag: "enhancement", control: "gfsSwitch", call: "setGfsControlOn(true)"},
                {tag: "virtual 7.1", control: "surroundSwitch", call: "setSurroundOnOffValue(1)"}
            ]
        }
        function test_tz4SurroundControls(data) {
            surround.spatialAudioOption = 1
            surround.currentTz4SubmoduleIndex = 0
            surround.gfsControlOn = false
            surround.surroundSoundOn = false
            mouseClick(findNamed(tz4Surround, data.control))
            compare(surround.calls, [data.call])
        }
        function test_tz4SpatialBackground() {
            var background = findNamed(tz4Surround, "spatialBackground")
            var scales = [1.71, 1.27, 1]
            for (var distance = 1; distance <= 3; ++distance) {
                surround.spatialAudioOption = distance
                fuzzyCompare(background.scale, scales[distance - 1], 0.001)
                verify(findNamed(tz4Surround, "distance" + (distance - 1)).highlighted)
            }
        }
    }
}
