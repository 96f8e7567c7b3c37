.pragma library

// The decisions of the cross-screen page, apart from its items so that they are
// tested on their own.

var pictureFolder = "qrc:/Image/Function/mouseCrossScreen/"
var onlineColor = "#09E086"
var offlineColor = "#A6A9B2"

// The page reads the mouse only while it is the device page shown.
function shouldLoad(deviceManager, pageIndex) {
    return !!deviceManager && deviceManager.pageIndex === pageIndex
}

// Clipboard sharing needs cross-screen switching: turning it on turns
// switching on first.
function clipboardSwitched(manager, on) {
    if (!manager)
        return
    if (on) {
        if (!manager.isCrossScreenEnabled)
            manager.setIsCrossScreenEnabled(true)
        manager.setIsClipboardEnabled(true)
    } else {
        manager.setIsClipboardEnabled(false)
    }
}

// Turning switching off ends clipboard sharing first.
function crossScreenSwitched(manager, on) {
    if (!manager)
        return
    if (on) {
        manager.setIsCrossScreenEnabled(true)
    } else {
        if (manager.isClipboardEnabled)
            manager.setIsClipboardEnabled(false)
        manager.setIsCrossScreenEnabled(false)
    }
}

// This PC, a PC that is online, or one that is not, in LAN or offline mode.
function picture(lanMode, isSelect, deviceStatus) {
    var state = isSelect ? "current" : (deviceStatus === 1 ? "online" : "offline")
    return pictureFolder + (lanMode ? "lan_" : "offline_") + state + ".svg"
}

function dotColor(deviceStatus) {
    return deviceStatus === 1 ? onlineColor : offlineColor
}

// In LAN mode a PC that is neither this one nor online says so over its picture.
function showsOffline(lanMode, isSelect, deviceStatus) {
    return lanMode && !isSelect && deviceStatus !== 1
}

function exchangePicture(light) {
    return pictureFolder + (light ? "exchange_arrows.svg" : "exchange_arrows_dark.svg")
}

function guidePicture(lanMode, light) {
    return pictureFolder + (lanMode ? "guide_lan_" : "guide_offline_") + (light ? "day.svg" : "dark.svg")
}
