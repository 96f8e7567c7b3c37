.pragma library

// The performance modes each page variant offers, the return rates (index 0-6 for
// 125-8000 Hz) at which each mode may be chosen, and the colour themes by mode.

function range(first, last) {
    var rates = []
    for (var rate = first; rate <= last; ++rate)
        rates.push(rate)
    return rates
}

var AllRates = range(0, 6)

// Whether a mode button may be chosen at this return rate.
function enabledAt(button, rate) {
    return button.rates.indexOf(rate) >= 0
}

function hasFasterEngine(deviceName, chipType) {
    return deviceName.indexOf("MAX") >= 0 || deviceName.indexOf("Air") >= 0 || deviceName.indexOf("V2") >= 0
        || chipType === 4
}

// Buttons of the game page, left to right. "sensorMode" marks the buttons that
// show the sensor mode's name beside their title, "parenthesis" a fixed text
// there instead; "ownPageOnly" buttons show their texts only while the
// performance page is the shown one.
function gameModes(deviceName, chipType) {
    return [
        { modeID: 5, title: qsTr("Fury gaming"), titleColor: "#FFFF0000", rates: range(3, 6), sensorMode: true,
          description: qsTr("≥20K engine rate\nBlazing-fast scanning, extreme performance") },
        { modeID: 4, title: qsTr("Gaming hyper core"), titleColor: "#FFFF0000", rates: range(3, 6), sensorMode: true,
          description: hasFasterEngine(deviceName, chipType)
                       ? qsTr("≥13K engine rate\nFull-throttle esports, power unlocked")
                       : qsTr("≥10K engine rate\nFull-throttle esports, power unlocked") },
        { modeID: 3, title: qsTr("Hyper core"), titleColor: "#FFFF0000", rates: range(3, 6), sensorMode: true,
          ownPageOnly: true, description: qsTr("Hypercore gaming,\nprecision response") },
        { modeID: 2, title: qsTr("Fire"), titleColor: "#8000FF", rates: range(2, 4), sensorMode: true,
          description: qsTr("Master esports with ease") },
        { modeID: 1, title: qsTr("Balance"), titleColor: "#FF01CC1D", rates: range(0, 3), sensorMode: true,
          description: qsTr("Gaming & entertainment,\njoy without worries") },
        { modeID: 0, title: qsTr("Office"), titleColor: "", rates: range(0, 2), sensorMode: true,
          description: qsTr("Easy work, long-lasting battery") }
    ]
}

// Buttons of the internet-café page: each mode at exactly one return rate.
function cybercafeModes() {
    return [
        { modeID: 4, title: qsTr("Gaming hyper core"), titleColor: "#FFFF0000", rates: [3], sensorMode: false,
          parenthesis: qsTr("Corded Gaming"),
          description: qsTr("Full-speed competition,\nperformance unleashed") },
        { modeID: 3, title: qsTr("Hyper core"), titleColor: "#FFFF0000", rates: [3], sensorMode: false,
          description: qsTr("Hypercore gaming,\nprecision response") },
        { modeID: 2, title: qsTr("Fire"), titleColor: "#8000FF", rates: [2], sensorMode: false,
          description: qsTr("Master esports with ease") },
        { modeID: 1, title: qsTr("Balance"), titleColor: "#FF01CC1D", rates: [1], sensorMode: false,
          description: qsTr("Esports games mastered with ease") },
        { modeID: 0, title: qsTr("Office"), titleColor: "", rates: [0], sensorMode: false,
          description: qsTr("Gaming & work,\nperfect balance") }
    ]
}

// Buttons of the internet-café 54 page: always enabled.
function cybercafe54Modes(deviceName) {
    return [
        { modeID: 5, title: qsTr("Fury gaming"), titleColor: "#FFFF0000", rates: AllRates, sensorMode: true,
          description: qsTr("≥20K engine rate\nBlazing-fast scanning, extreme performance") },
        { modeID: 4, title: qsTr("Gaming hyper core"), titleColor: "#FFFF0000", rates: AllRates, sensorMode: true,
          description: deviceName.indexOf("MAX") >= 0
                       ? qsTr("≥13K engine rate\nFull-throttle esports, power unlocked")
                       : qsTr("≥10K engine rate\nFull-throttle esports, power unlocked") },
        { modeID: 3, title: qsTr("Hyper core"), titleColor: "#FFFF0000", rates: AllRates, sensorMode: true,
          ownPageOnly: true, description: qsTr("Hypercore gaming,\nprecision response") }
    ]
}

// Buttons of the one early internet-café 54 model.
function deprecatedCybercafe54Modes() {
    return [
        { modeID: 4, title: qsTr("Fury gaming"), titleColor: "#FFFF0000", rates: range(3, 6), sensorMode: true,
          description: qsTr("≥20K engine rate\nBlazing-fast scanning, extreme performance") },
        { modeID: 3, title: qsTr("Gaming hyper core"), titleColor: "#FFFF0000", rates: range(3, 6), sensorMode: true,
          description: qsTr("Full-speed competition,\nperformance unleashed") },
        { modeID: 2, title: qsTr("Hyper core"), titleColor: "#FFFF0000", rates: [], sensorMode: true,
          description: qsTr("Hypercore gaming,\nprecision response") },
        { modeID: 1, title: qsTr("Fire"), titleColor: "#8000FF", rates: [], sensorMode: true,
          description: qsTr("Master esports with ease") },
        { modeID: 0, title: qsTr("Office"), titleColor: "", rates: range(0, 2), sensorMode: true,
          description: qsTr("Gaming & work,\nperfect balance") }
    ]
}

// Themes of the controls by the selected mode.
function gameRfTheme(mode) {
    switch (mode) {
    case 5: return "FuryGaming"
    case 4: return "GamingHyperCore"
    case 3: return "HyperCore"
    case 2: return "FirePower"
    case 1: return "Balance"
    default: return "Office"
    }
}

function gameBatteryTheme(mode) {
    if (mode >= 3 && mode <= 5)
        return "HyperCore"
    return mode === 2 ? "FirePower" : mode === 1 ? "Balance" : "Office"
}

function cybercafe54RfTheme(mode) {
    return mode === 5 ? "FuryGaming" : mode === 4 ? "GamingHyperCore" : "HyperCore"
}

function deprecatedTheme(mode) {
    if (mode >= 2 && mode <= 4)
        return "HyperCore"
    return mode === 1 ? "FirePower" : "Office"
}

// "Office" draws light: white background, black title; every other theme dark.
function isLight(theme) {
    return theme === "Office"
}

// The two colours of a theme's highlight, left to right; the Office theme uses
// the application theme's auxiliary colour.
function accent(theme, auxiliary) {
    switch (theme) {
    case "Balance": return ["#FF01CC1D", "#FF01F3BF"]
    case "FirePower": return ["#FF8000FF", "#FF4CB4FF"]
    case "HyperCore": return ["#FFFF0000", "#FFFFD53F"]
    case "GamingHyperCore": return ["#FFFF0000", "#FFFF8A3D"]
    case "FuryGaming": return ["#FFFF0000", "#FFFF3D6E"]
    default: return [auxiliary, auxiliary]
    }
}

// The key-scan rates offered (return-rate indexes 3 to 6) and the button chosen
// for a key-scan rate, -1 for none.
var KeyScanRates = [1000, 2000, 4000, 8000]

function keyScanButton(keyScanRate) {
    var index = keyScanRate - 3
    return index >= 0 && index < KeyScanRates.length ? index : -1
}
