import QtQuick 2.15
import QtTest 1.15
import "qrc:/KeyBoard/Lighting/LightingLogic.js" as Logic

// The lighting page's rules: the 12-byte cut of the name field, the colour apply
// step for each kind of mode, the colour picker's HSV to HSL conversion.
TestCase {
    name: "LightingLogic"

    function test_nameCut_data() {
        return [
            { tag: "twelve letters fit", text: "abcdefghijkl", cut: "abcdefghijkl" },
            { tag: "a thirteenth byte goes", text: "abcdefghijklm", cut: "abcdefghijkl" },
            { tag: "four three-byte characters fit", text: "灯光效果", cut: "灯光效果" },
            { tag: "a fifth one goes", text: "灯光效果好", cut: "灯光效果" },
            { tag: "a two-byte character that would pass", text: "abcdefghijk\u00e9", cut: "abcdefghijk" },
            { tag: "a four-byte character counts four", text: "abcdefgh\ud83d\ude00x", cut: "abcdefgh\ud83d\ude00" }
        ]
    }
    function test_nameCut(data) {
        compare(Logic.cutToUtf8Bytes(data.text, 12), data.cut)
    }

    function test_colourApply_data() {
        return [
            { tag: "dynamic mode", state: { type: 1 }, steps: ["setColorType", "setMonochromeColor", "saveLightMode"] },
            { tag: "side mode with colour", state: { type: 3, sideLights: true },
              steps: ["setColorType", "setMonochromeColor", "saveSideLightMode"] },
            { tag: "solid custom mode colours the keys", state: { type: 2, gradientType: 1 }, steps: ["setLightingMatrix"] },
            { tag: "gradient, start colour", state: { type: 2, gradientType: 2, endColorSet: false },
              steps: ["setStartColor", "saveLightMode"] },
            { tag: "gradient, end colour", state: { type: 2, gradientType: 3, endColorSet: true },
              steps: ["setEndColor", "saveLightMode"] },
            { tag: "indicator, charge light", state: { type: 0, rgbIndicator: true, chargeLight: 1 },
              steps: ["setMonochromeColor", "saveChargeLightMode"] },
            { tag: "indicator, atmosphere light", state: { type: 0, rgbIndicator: true, atmosphereLight: 1 },
              steps: ["setMonochromeColor", "saveAtmosphereLightMode"] }
        ]
    }
    function test_colourApply(data) {
        compare(Logic.colourApplySteps(data.state), data.steps)
    }

    function test_hsvToHsl_data() {
        return [
            { tag: "full red", h: 0, s: 1, v: 1, l: 0.5, sl: 1 },
            { tag: "white", h: 0, s: 0, v: 1, l: 1, sl: 0 },
            { tag: "black", h: 0, s: 1, v: 0, l: 0, sl: 0 },
            { tag: "half value", h: 0.5, s: 1, v: 0.5, l: 0.25, sl: 1 },
            { tag: "pale", h: 0.2, s: 0.5, v: 1, l: 0.75, sl: 1 }
        ]
    }
    function test_hsvToHsl(data) {
        var hsl = Logic.hsvToHsl(data.h, data.s, data.v)
        fuzzyCompare(hsl.l, data.l, 1e-9)
        fuzzyCompare(hsl.s, data.sl, 1e-9)
        compare(hsl.h, data.h)
    }

    function test_channels() {
        compare(Logic.channelsToColour(255, 8, 300), "#ff08ff")
    }
}
