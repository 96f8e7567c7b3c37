.pragma library

// Which panels the parameter page shows for a mouse, and where. Positions and
// sizes are design pixels from the page's top-left corner (24 px margins, 8 px
// gaps); the page multiplies them by the window scale.

var Margin = 24
var Gap = 8
// The width of the layouts' content.
var ContentWidth = 1392

// The width of the page the layouts are drawn for: their content between the margins.
function pageWidth() { return ContentWidth + 2 * Margin }

// The layout family of a mouse, tested in this order; "" shows no layout. The
// KX7SE (chip 15 on its cable, 187 through its receiver) is a Nordic-54 mouse on
// another chip and has the same parameters as the new KX mice.
function series(chipType, productSeries, modelName) {
    var name = modelName || ""
    if (chipType === 7 || chipType === 10)
        return "LW"
    var cafe = productSeries === "Cybercafe"
    if ([6, 4, 3, 11, 17, 15, 187].indexOf(chipType) >= 0 && !cafe)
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

// A layout is a tree of groups: a row puts its parts from left to right, a
// column from top to bottom, `Gap` apart. Panels are leaves with their size.
function panel(name, w, h, extra) {
    var entry = { name: name, x: 0, y: 0, w: w, h: h, wide: false }
    if (extra) {
        for (var key in extra)
            entry[key] = extra[key]
    }
    return entry
}
function row(parts) { return { row: true, parts: parts } }
function column(parts) { return { row: false, parts: parts } }

// The tree without the panels that `shown` refuses; a group left empty goes too.
function pruned(node, shown) {
    if (!node.parts)
        return shown(node) ? node : null
    var parts = []
    for (var i = 0; i < node.parts.length; ++i) {
        var part = pruned(node.parts[i], shown)
        if (part)
            parts.push(part)
    }
    return parts.length > 0 ? { row: node.row, parts: parts } : null
}

// Places the tree's panels from (x, y) into `list`; returns the size it takes.
// A panel that is left out leaves no room behind: the parts after it close up.
function place(node, x, y, list) {
    if (!node.parts) {
        var entry = {}
        for (var key in node)
            entry[key] = node[key]
        entry.x = x
        entry.y = y
        list.push(entry)
        return { w: node.w, h: node.h }
    }
    var w = 0, h = 0
    for (var i = 0; i < node.parts.length; ++i) {
        var size = node.row ? place(node.parts[i], x + w + (i > 0 ? Gap : 0), y, list)
                            : place(node.parts[i], x, y + h + (i > 0 ? Gap : 0), list)
        if (node.row) {
            w += size.w + (i > 0 ? Gap : 0)
            h = Math.max(h, size.h)
        } else {
            h += size.h + (i > 0 ? Gap : 0)
            w = Math.max(w, size.w)
        }
    }
    return { w: w, h: h }
}

// The three toggles and the sensor angle dial of the left column.
function leftColumn() {
    return column([panel("MotionSyncPanel", 458, 96), panel("LinearCorrectionPanel", 458, 96),
                   panel("RippleCorrectionPanel", 458, 96), panel("SensorAnglePanel", 459, 390)])
}

// The tree of a layout.
function tree(seriesName, info) {
    var setName = info.setModelName || ""
    switch (seriesName) {
    case "LW": {
        var windows = row([panel("WindowsRollerSpeedSettingPanel", 665, 392, { wide: true }),
                           panel("WindowsPointerSpeedSettingPanel", 719, 392)])
        if (setName.indexOf("LW") >= 0)
            return column([panel("PollingRatePanel_LW", 1392, 304), windows])
        return column([row([column([panel("LinearCorrectionPanel", 665, 148), panel("RippleCorrectionPanel", 665, 148)]),
                            panel("PollingRatePanel_LW", 719, 304)]),
                       windows])
    }
    case "KX_NEW":
        return row([leftColumn(),
                    column([row([panel("WindowsPointerSpeedSettingPanel", 719, 304),
                                 panel("LiftOffDistancePanel", 199, 304)]),
                            panel("GlassTrackingTechnologyPanel", 925, 96),
                            row([panel("WindowsRollerSpeedSettingPanel", 458, 286),
                                 panel("ButtonsDebounceDelayPanel_Air", 459, 286)])])])
    case "NETBAR_S":
    case "NETBAR":
        return column([row([column([panel("MotionSyncPanel", 1185, 96), panel("LinearCorrectionPanel", 1185, 96),
                                    panel("RippleCorrectionPanel", 1185, 96)]),
                            panel(seriesName === "NETBAR" ? "LiftOffDistancePanel_NETBAR" : "LiftOffDistancePanel",
                                  199, 304)]),
                       row([panel("WindowsPointerSpeedSettingPanel", 719, 390),
                            panel("WindowsRollerSpeedSettingPanel", 665, 390, { wide: true })])])
    case "KX_OLD":
        return row([leftColumn(),
                    column([row([panel(info.chipType === 9 ? "PollingRatePanel_KXOLD_Nordic52" : "PollingRatePanel_KXOLD",
                                       719, 304),
                                 panel(ThreeStepLiftOffModels.indexOf(setName) >= 0 ? "LiftOffDistancePanel_KXOLD"
                                                                                   : "LiftOffDistancePanel",
                                       199, 304)]),
                            row([column([panel("WindowsPointerSpeedSettingPanel_KXOLD", 458, 150),
                                         panel("WindowsRollerSpeedSettingPanel", 458, 232)]),
                                 column([panel("GlassTrackingTechnologyPanel", 459, 96),
                                         panel("ButtonsDebounceDelayPanel", 459, 286)])])])])
    default:
        return null
    }
}

// The panels of a layout, placed. info: { chipType, setModelName (the model name
// of the settings page), canSetMouseSpeed, canSetWheelScroll }. A desktop that
// cannot change its pointer speed or its wheel scrolling gets no panel for it,
// and the panels after it close up.
function panels(seriesName, info) {
    var list = []
    if (seriesName === "Telink83") {
        // The polling rate overlaps the lower edge of the mouse's picture.
        list.push(panel("DevicePicture", 940, 456, { x: Margin + (ContentWidth - 940) / 2, y: Margin }))
        list.push(panel("PollingRatePanel_LW", 1392, 304, { x: Margin, y: Margin + 456 - 32 }))
        return list
    }
    var root = tree(seriesName, info)
    if (root) {
        root = pruned(root, function (entry) {
            if (entry.name.indexOf("PointerSpeedSettingPanel") >= 0)
                return info.canSetMouseSpeed !== false
            if (entry.name === "WindowsRollerSpeedSettingPanel")
                return info.canSetWheelScroll !== false
            return true
        })
    }
    if (root)
        place(root, Margin, Margin, list)
    return list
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
