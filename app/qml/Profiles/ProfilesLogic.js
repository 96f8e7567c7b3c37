.pragma library

// The rules of the profiles page that do not depend on its items.

// A configuration name is stored in a 16-character field of the device.
var MaxNameLength = 16

function nameAccepted(name) {
    var text = name === undefined || name === null ? "" : String(name).trim()
    return text.length > 0 && text.length <= MaxNameLength
}

// Row 0 (the add tile, or configuration 0 without it) and row 1 (configuration
// 0 beside the add tile) are never deleted from the page.
function deletable(row) {
    return row > 1
}

// The add tile is the row of configType -1.
function isAddTile(configType) {
    return configType === -1
}

// The cloud buttons: only with an account, never over Bluetooth LE, and the
// LW760AI only on its cable.
function cloudOffered(loginSuccess, connectType, deviceName) {
    if (!loginSuccess || connectType === "ble")
        return false
    return !(deviceName === "LW760AI" && connectType !== "wired")
}
