.pragma library

// Which parts of the mouse settings page show, and the version lines of its
// firmware panels.

// The wireless sleep time: mice that have it, except the Telink 8373 chips.
function sleepPanelVisible(noVisibleLW, chipType) {
    return noVisibleLW && chipType !== 13
}

// Only the Nordic chips 3, 6 and 11 can be kept awake for ever.
function sleepSwitchVisible(chipType) {
    return chipType === 3 || chipType === 6 || chipType === 11
}

function lowBatteryPanelVisible(chipType, productSeries) {
    return [0, 7, 9, 10, 13].indexOf(chipType) < 0 && productSeries !== "Cybercafe"
}

// The Telink 8373 mice are not updated from this page.
function updateButtonsVisible(chipType) {
    return chipType !== 13
}

// The factory reset. The internet-café series keeps it from accounts without
// the permission on its "RQM" models; elsewhere mice that reset themselves only
// on their cable hide it while they are not on it.
function resetVisible(productSeries, permission, listedName, managerName, connectType, isWired, chipType) {
    if (productSeries === "Cybercafe" && !permission)
        return listedName.indexOf("RQM") < 0
    if (managerName === "LW760AI" && connectType === "wireless")
        return true
    if (connectType === "ble")
        return false
    if (!isWired && (chipType === 7 || chipType === 9))
        return false
    return true
}

function mouseVersionText(firmware, transparent) {
    if (firmware === "")
        return transparent
    if (transparent === "")
        return firmware
    return firmware + " - " + transparent
}

function dongleVersionText(firmware, transparent) {
    return transparent === "" ? firmware : firmware + " - " + transparent
}

// The slider's place for a sleep time: 255 (never) stands at the upper end.
function sliderValue(sleepTime) {
    return Math.max(2, Math.min(120, sleepTime))
}
