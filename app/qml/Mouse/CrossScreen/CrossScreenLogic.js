.pragma library

// The decisions of the cross-screen page, apart from its items so that they are
// tested on their own.

// The pictures, by mode and state.
var pictures = {
    "lan": {
        "current": "qrc:/Image/Function/mouseCrossScreen/lan_current.svg",
        "online": "qrc:/Image/Function/mouseCrossScreen/lan_online.svg",
        "offline": "qrc:/Image/Function/mouseCrossScreen/lan_offline.svg"
    },
    "offline": {
        "current": "qrc:/Image/Function/mouseCrossScreen/offline_current.svg",
        "online": "qrc:/Image/Function/mouseCrossScreen/offline_online.svg",
        "offline": "qrc:/Image/Function/mouseCrossScreen/offline_offline.svg"
    }
}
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
    return pictures[lanMode ? "lan" : "offline"][state]
}

function dotColor(deviceStatus) {
    return deviceStatus === 1 ? onlineColor : offlineColor
}

// In LAN mode a PC that is neither this one nor online says so over its picture.
function showsOffline(lanMode, isSelect, deviceStatus) {
    return lanMode && !isSelect && deviceStatus !== 1
}

function exchangePicture(light) {
    return light ? "qrc:/Image/Function/mouseCrossScreen/exchange_arrows.svg"
                 : "qrc:/Image/Function/mouseCrossScreen/exchange_arrows_dark.svg"
}

function guidePicture(lanMode, light) {
    if (lanMode)
        return light ? "qrc:/Image/Function/mouseCrossScreen/guide_lan_day.svg"
                     : "qrc:/Image/Function/mouseCrossScreen/guide_lan_dark.svg"
    return light ? "qrc:/Image/Function/mouseCrossScreen/guide_offline_day.svg"
                 : "qrc:/Image/Function/mouseCrossScreen/guide_offline_dark.svg"
}
