.pragma library

// Decisions of the device list page that do not depend on items.

// The row selected when nothing else decides: the second device when there are
// two or more, else the first.
function defaultIndex(rowCount, adCount) {
    var devices = rowCount - adCount
    return devices < 2 ? 0 : 1
}

// The row that shows `path`, or -1.
function indexOfPath(model, path) {
    if (!model || !path)
        return -1
    for (var i = 0; i < model.count; ++i) {
        if (model.get(i).devicePath === path)
            return i
    }
    return -1
}

function isStation(type) {
    return type === 4 || type === 5 || type === 6
}

function isCard(type) {
    return type === 99
}

// The battery text of a thumbnail: "<level>%" for a wireless, Bluetooth or
// station-paired device on battery; empty otherwise and for unusable levels.
function batteryText(row) {
    if (!row || isCard(row.deviceType) || isStation(row.deviceType))
        return ""
    var remote = row.connectType === "wireless" || row.connectType === "ble"
                 || row.oldDeviceType === 5 || row.oldDeviceType === 6
    if (!remote || row.batteryStatus !== 1)
        return ""
    var value = String(row.batteryValue)
    if (value === "" || isNaN(Number(value)) || Number(value) > 100 || Number(value) < 0)
        return ""
    return value + "%"
}

// A charging symbol instead of the level: charging, or on its cable.
function showsCharging(row) {
    if (!row || isCard(row.deviceType) || isStation(row.deviceType))
        return false
    return row.batteryStatus === 2 || row.batteryStatus === 3 || row.connectType === "wired"
}

// The thumbnail's type icon: selected "2_", hovered "1_", else "0_", then the theme.
// No icon while the row has no prefix: a delegate of a row being replaced (the
// model resets when a station's row turns into the device behind it) reads its
// roles as undefined.
function typeIcon(prefix, selected, hovered, light) {
    if (typeof prefix !== "string" || prefix === "")
        return ""
    return prefix + (selected ? "2_" : (hovered ? "1_" : "0_")) + (light ? "day.png" : "dark.png")
}

// A generic picture of the device kind, for models without their own.
function genericPicture(type, light) {
    if (type === 0)
        return light ? "qrc:/Image/Icon/device_keyboard_day.svg" : "qrc:/Image/Icon/device_keyboard_dark.svg"
    if (type === 3)
        return light ? "qrc:/Image/Icon/device_headphone_day.svg" : "qrc:/Image/Icon/device_headPhone_dark.svg"
    if (isStation(type))
        return light ? "qrc:/Image/Icon/device_station_day.svg" : "qrc:/Image/Icon/device_station_dark.svg"
    return light ? "qrc:/Image/Icon/device_mouse_day.svg" : "qrc:/Image/Icon/device_mouse_dark.svg"
}

function connectionIcon(connectType, light) {
    var kind = connectType === "ble" ? "ble" : (connectType === "wireless" ? "wireless" : "wired")
    return "qrc:/Image/Icon/image_" + kind + (light ? "_day.svg" : "_dark.svg")
}

// Stations whose attached device offers a button to open the station itself.
var StationNames = ["RQPR8PRO", "RQPR5", "RQPR7PRO", "RQPR7", "RQPR8", "NQR6", "NQR8 PLUS"]

function showsStationButton(stationName) {
    return StationNames.indexOf(stationName) >= 0
}

// The overview panel of a device type: keyboards, mice and stations have one;
// other types (headsets) show none.
function overviewPanel(type) {
    if (type === 0)
        return "qrc:/Overview/KbOverviewPanel.qml"
    if (type === 1)
        return "qrc:/Overview/MsOverviewPanel.qml"
    if (isStation(type))
        return "qrc:/Overview/StOverviewPanel.qml"
    return ""
}
