.pragma library

// The texts and pictures of the firmware popups, by device family and target.

var DongleText = "Do not unplug the dongle or close the software during the update."
var CafeDongleText = "New firmware has been detected. Upgrading can enable new drivers and more features. For details, see the Mouse Settings Changelog."
var DonglePicture = "qrc:/Image/Function/Version/dongleDevice.png"

function deviceText(family) {
    var thing = family === "keyboard" ? "keyboard" : (family === "headset" ? "headset" : "mouse")
    return "Do not disconnect the " + thing + " or close the software during the upgrade. Once the update is complete, please reconnect the " + thing + "."
}

// The device popup's picture: empty while there is no manager.
function devicePicture(deviceName, imageBase, colorType) {
    if (!deviceName)
        return ""
    return "qrc:/Image/Device/" + imageBase + "_" + colorType + ".png"
}

// Which popup a "newer firmware" signal opens: the device's on a cable, else the receiver's.
function popupFor(family, isWired) {
    var prefix = { keyboard: "", mouse: "Ms", headset: "Hs", station: "St" }[family]
    return isWired ? (prefix + "FwUpGrade") : ("Dongle" + prefix + "UpGrade")
}

// The progress value the bar shows. A figure never closes the popup: only the
// update's end does, so the bar stays below 100 until the device took it all.
function progressStep(num) {
    return { value: Math.max(0, Math.min(99, num)), close: false }
}

// The failure's words under the popup's failure text; empty without a reason.
function failureReason(reason) {
    return reason ? String(reason) : ""
}

function needWiredText(productSeries) {
    if (productSeries === "Cybercafe")
        return "New firmware has been detected. Upgrading can enable new drivers and more features. Please connect the mouse to the receiver cable, and click the mouse icon to upgrade after the wired connection. For details, see the update log."
    return "Please connect to wired mode when upgrading firmware"
}
