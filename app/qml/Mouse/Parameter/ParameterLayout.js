.pragma library

// Which panels the parameter page shows for a mouse, and where. Positions and
// sizes are design pixels from the page's top-left corner (24 px margins, 8 px
// gaps); the page multiplies them by the window scale.

var Margin = 24
var Gap = 8

// The layout family of a mouse, tested in this order; "" shows no layout.
function series(chipType, productSeries, modelName) {
    var name = modelName || ""
    if (chipType === 7 || chipType === 10)
        return "LW"
    var cafe = productSeries === "Cybercafe"
    if ([6, 4, 3, 11, 17].indexOf(chipType) >= 0 && !cafe)
        return "KX_NEW"
    if (cafe)
        return (name.length > 0 && name.charAt(name.length - 1) === "S") || chipType === 6 || chipType === 11
               ? "NETBAR_S" : "NETBAR"
    if (chipType === 0 || chipType === 9)
        return "KX_OLD"
    if (chipType === 13)
        return "Telink83"
    return ""
}

// The models whose lift-off distances are the three steps 0.7, 1.0 and 2.0 mm.
var ThreeStepLiftOffModels = ["KX1Air MAX HSDM", "KX1PRO MAX HSDM", "KX1PRO MAX HSDM_B", "KX1Air MAX HSDM_B"]

function panel(name, x, y, w, h, extra) {
    var entry = { name: name, x: x, y: y, w: w, h: h, wide: false }
    if (extra) {
        for (var key in extra)
            entry[key] = extra[key]
    }
    return entry
}

// The three toggles and the sensor angle dial of the left column.
function leftColumn() {
    var x = Margin
    return [
        panel("MotionSyncPanel", x, Margin, 458, 96),
        panel("LinearCorrectionPanel", x, Margin + 96 + Gap, 458, 96),
        panel("RippleCorrectionPanel", x, Margin + 2 * (96 + Gap), 458, 96),
        panel("SensorAnglePanel", x, Margin + 3 * (96 + Gap), 459, 390)
    ]
}

// The panels of a layout. info: { chipType, setModelName (the model name of the
// settings page), canSetMouseSpeed, canSetWheelScroll }. A desktop that cannot
// change its pointer speed or its wheel scrolling gets no panel for it.
function panels(seriesName, info) {
    var list = []
    var right = Margin + 459 + Gap          // the column right of the left one
    var setName = info.setModelName || ""
    switch (seriesName) {
    case "LW": {
        var corrections = setName.indexOf("LW") < 0
        if (corrections) {
            list.push(panel("LinearCorrectionPanel", Margin, Margin, 665, 148))
            list.push(panel("RippleCorrectionPanel", Margin, Margin + 148 + Gap, 665, 148))
            list.push(panel("PollingRatePanel_LW", Margin + 665 + Gap, Margin, 719, 304))
        } else {
            list.push(panel("PollingRatePanel_LW", Margin, Margin, 1392, 304))
        }
        var below = Margin + 304 + Gap
        list.push(panel("WindowsRollerSpeedSettingPanel", Margin, below, 665, 392, { wide: true }))
        list.push(panel("WindowsPointerSpeedSettingPanel", Margin + 665 + Gap, below, 719, 392))
        break
    }
    case "KX_NEW": {
        list = leftColumn()
        list.push(panel("WindowsPointerSpeedSettingPanel", right, Margin, 719, 304))
        list.push(panel("LiftOffDistancePanel", right + 719 + Gap, Margin, 199, 304))
        var glassY = Margin + 304 + Gap
        list.push(panel("GlassTrackingTechnologyPanel", right, glassY, 925, 96))
        var lowY = glassY + 96 + Gap
        list.push(panel("WindowsRollerSpeedSettingPanel", right, lowY, 458, 286))
        list.push(panel("ButtonsDebounceDelayPanel_Air", right + 458 + Gap, lowY, 459, 286))
        break
    }
    case "NETBAR_S":
    case "NETBAR": {
        list.push(panel("MotionSyncPanel", Margin, Margin, 1185, 96))
        list.push(panel("LinearCorrectionPanel", Margin, Margin + 96 + Gap, 1185, 96))
        list.push(panel("RippleCorrectionPanel", Margin, Margin + 2 * (96 + Gap), 1185, 96))
        list.push(panel(seriesName === "NETBAR" ? "LiftOffDistancePanel_NETBAR" : "LiftOffDistancePanel",
                        Margin + 1185 + Gap, Margin, 199, 304))
        var netbarY = Margin + 304 + Gap
        list.push(panel("WindowsPointerSpeedSettingPanel", Margin, netbarY, 719, 390))
        list.push(panel("WindowsRollerSpeedSettingPanel", Margin + 719 + Gap, netbarY, 665, 390, { wide: true }))
        break
    }
    case "KX_OLD": {
        list = leftColumn()
        list.push(panel(info.chipType === 9 ? "PollingRatePanel_KXOLD_Nordic52" : "PollingRatePanel_KXOLD",
                        right, Margin, 719, 304))
        list.push(panel(ThreeStepLiftOffModels.indexOf(setName) >= 0 ? "LiftOffDistancePanel_KXOLD"
                                                                    : "LiftOffDistancePanel",
                        right + 719 + Gap, Margin, 199, 304))
        var oldY = Margin + 304 + Gap
        list.push(panel("WindowsPointerSpeedSettingPanel_KXOLD", right, oldY, 458, 150))
        list.push(panel("WindowsRollerSpeedSettingPanel", right, oldY + 150 + Gap, 458, 232))
        list.push(panel("GlassTrackingTechnologyPanel", right + 458 + Gap, oldY, 459, 96))
        list.push(panel("ButtonsDebounceDelayPanel", right + 458 + Gap, oldY + 96 + Gap, 459, 286))
        break
    }
    case "Telink83": {
        var pictureX = Margin + (1392 - 940) / 2
        list.push(panel("DevicePicture", pictureX, Margin, 940, 456))
        list.push(panel("PollingRatePanel_LW", Margin, Margin + 456 - 32, 1392, 304))
        break
    }
    default:
        break
    }
    return list.filter(function (entry) {
        if (entry.name.indexOf("PointerSpeedSettingPanel") >= 0)
            return info.canSetMouseSpeed !== false
        if (entry.name === "WindowsRollerSpeedSettingPanel")
            return info.canSetWheelScroll !== false
        return true
    })
}

// The polling-rate bars of the "LW" panel.
function lwRates(chipType) {
    var rates = ["125HZ", "250HZ", "500HZ"]
    if (chipType !== 13)
        rates.push("1000HZ")
    if (chipType === 10)
        rates.push("2000HZ")
    return rates
}

// The glass tracking text names the sensor of the model.
function glassSensor(modelName) {
    var name = modelName || ""
    if (name.indexOf("PRO V2") >= 0 || name.indexOf("MAX V2") >= 0 || name.indexOf("MAX MASTER V2") >= 0)
        return "PAW3955"
    return "PAW3950"
}
