import QtQuick 2.15
import QtTest 1.15
import "qrc:/KeyBoard/Remap/Macro/KbMacroLogic.js" as Logic

TestCase {
    name: "KbMacroLogic"

    // Faults caught: a name cut by UTF-16 units instead of UTF-8 bytes, or one
    // that keeps the character passing the limit.
    function test_nameCut_data() {
        return [
            { tag: "20 ASCII", text: "abcdefghijklmnopqrst", cut: "abcdefghijklmnop" },
            { tag: "three-byte characters", text: "宏宏宏宏宏宏宏", cut: "宏宏宏宏宏" },
            { tag: "two-byte characters", text: "ééééééééé", cut: "éééééééé" },
            { tag: "four-byte character at the limit", text: "abcdefghijklm😀x", cut: "abcdefghijklm" },
            { tag: "four-byte character within", text: "abcdefghijkl😀x", cut: "abcdefghijkl😀" },
            { tag: "short", text: "Burst", cut: "Burst" }
        ]
    }
    function test_nameCut(data) {
        compare(Logic.cutToUtf8Bytes(data.text, 16), data.cut)
    }

    // Faults caught: delays rounded instead of cut, or shown in the wrong unit.
    function test_delay_data() {
        return [
            { tag: "1500 ms", ms: 1500, value: 1.5, unit: "sec" },
            { tag: "999.999 ms", ms: 999.999, value: 999.99, unit: "ms" },
            { tag: "1150 ms", ms: 1150, value: 1.15, unit: "sec" },
            { tag: "90 s", ms: 90000, value: 1.5, unit: "min" },
            { tag: "2 hours", ms: 7200000, value: 2, unit: "hour" },
            { tag: "0", ms: 0, value: 0, unit: "ms" }
        ]
    }
    function test_delay(data) {
        var shown = Logic.delayDisplay(data.ms)
        compare(shown.value, data.value)
        compare(shown.unit, data.unit)
    }

    // Faults caught: a layer switch offering layers the keyboard's mode has not.
    function test_layers_data() {
        return [
            { tag: "Windows", mode: 0, names: ["Win Default", "Win Fn"], layers: [0, 1] },
            { tag: "Mac", mode: 1, names: ["Mac Default", "Mac Fn"], layers: [2, 3] },
            { tag: "both", mode: 2, names: ["Win Default", "Win Fn", "Mac Default", "Mac Fn"], layers: [0, 1, 2, 3] }
        ]
    }
    function test_layers(data) {
        var entries = Logic.layerEntries(data.mode)
        compare(entries.length, data.names.length)
        for (var i = 0; i < entries.length; ++i) {
            compare(entries[i].name, data.names[i])
            compare(entries[i].layer, data.layers[i])
        }
    }
}
