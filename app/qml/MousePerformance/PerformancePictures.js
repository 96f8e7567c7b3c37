.pragma library

// The pictures of the performance pages: the page background of each variant by
// the selected performance mode, and the polling-rate bars by rate, mode and
// chosen state.

var folder = "qrc:/Image/Function/mousePerformance/"

function gameBackground(mode) {
    switch (mode) {
    case 5: return "qrc:/Image/Function/mousePerformance/eSportsMode_background.png"
    case 4: return "qrc:/Image/Function/mousePerformance/furyGamingMode_background.png"
    case 3: return "qrc:/Image/Function/mousePerformance/gamingHyperCodeMode_background.png"
    case 2: return "qrc:/Image/Function/mousePerformance/fireMode_background.png"
    case 1: return "qrc:/Image/Function/mousePerformance/balanceMode_background.png"
    default: return "qrc:/Image/Function/mousePerformance/equilibriumMode_background.png"
    }
}

function cybercafeBackground(mode) {
    switch (mode) {
    case 0: return "qrc:/Image/Function/mousePerformance/equilibriumMode_background.png"
    case 1: return "qrc:/Image/Function/mousePerformance/mode1_background.png"
    case 2: return "qrc:/Image/Function/mousePerformance/fireMode_background.png"
    case 3: return "qrc:/Image/Function/mousePerformance/mode3_background.png"
    default: return "qrc:/Image/Function/mousePerformance/eSportsMode_background.png"
    }
}

function cybercafe54Background(mode) {
    if (mode === 5)
        return "qrc:/Image/Function/mousePerformance/eSportsMode_background.png"
    if (mode === 4)
        return "qrc:/Image/Function/mousePerformance/furyGamingMode_background.png"
    return "qrc:/Image/Function/mousePerformance/gamingHyperCodeMode_background.png"
}

function deprecatedCybercafe54Background(mode) {
    if (mode >= 2 && mode <= 4)
        return "qrc:/Image/Function/mousePerformance/eSportsMode_background.png"
    if (mode === 1)
        return "qrc:/Image/Function/mousePerformance/fireMode_background.png"
    return "qrc:/Image/Function/mousePerformance/equilibriumMode_background.png"
}

// A bar of the game page's panel: one look each for the modes 3, 2, 1 and 0,
// and one for the others.
function gameBar(rate, mode, chosen) {
    var state = chosen ? "clicked" : "normal"
    switch (mode) {
    case 3: return folder + rate + "_hyperCore_" + state + ".png"
    case 1: return folder + rate + "_balanceMode_" + state + ".png"
    case 2: return folder + "ratePolling" + rate + "_" + state + "_fireMode" + ".svg"
    case 0: return folder + "ratePolling" + rate + "_" + state + "_officeMode" + ".svg"
    default: return folder + "ratePolling" + rate + "_" + state + "_eSportsMode" + ".svg"
    }
}

// A bar of the internet-café page: one picture per mode 0 to 3, one for 4 and above.
function cybercafeBar(rate, mode) {
    return folder + "Cybercafe/" + rate + "_mode" + Math.min(Math.max(mode, 0), 4) + ".svg"
}

// A bar of the internet-café 54 panels: one look for the modes 4 and 5, one for the others.
function cybercafe54Bar(rate, mode, chosen) {
    var look = mode === 4 || mode === 5 ? "_mode5_" : "_mode3_"
    return folder + "Cybercafe54/" + rate + look + (chosen ? "checked" : "optional") + ".svg"
}
