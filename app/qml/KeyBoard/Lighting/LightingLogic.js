.pragma library
.import "../Remap/Macro/KbMacroLogic.js" as MacroLogic
// The lighting page's own rules, kept apart from its items so that they can be
// checked on their own.

// The name field keeps at most 12 bytes of UTF-8: the text is cut before the
// first character that would pass them (the macro names' rule).
function cutToUtf8Bytes(text, limit) {
    return MacroLogic.cutToUtf8Bytes(text, limit)
}

// Hue, saturation and value (0 to 1 each) as the HSL values of the colour
// picker: lightness (2 - s) v / 2 and the HSL saturation.
function hsvToHsl(h, s, v) {
    var l = (2 - s) * v / 2
    var sl = 0
    if (l > 0 && l < 1)
        sl = s * v / (l <= 0.5 ? 2 * l : 2 - 2 * l)
    return { "h": h, "s": sl, "l": l }
}

// The calls of the colour apply step, in order, for the panel's zone flags and
// the manager's state: a list of manager operation names.
function colourApplySteps(state) {
    var steps = []
    if (state.rgbIndicator) {
        steps.push("setMonochromeColor")
        if (state.chargeLight === 1)
            steps.push("saveChargeLightMode")
        else if (state.atmosphereLight === 1)
            steps.push("saveAtmosphereLightMode")
    }
    if (state.type === 3)
        steps.push("setColorType", "setMonochromeColor", "saveSideLightMode")
    if (state.type === 1) {
        steps.push("setColorType", "setMonochromeColor", "saveLightMode")
    } else if (state.type === 2 && state.gradientType === 1) {
        steps.push("setLightingMatrix")
    } else if (state.type === 2) {
        steps.push(state.endColorSet ? "setEndColor" : "setStartColor")
        steps.push(state.sideLights ? "saveSideLightMode" : "saveLightMode")
    }
    return steps
}

// Runs the colour apply step on the manager.
function applyColour(manager, sideLights, rgbIndicator) {
    var steps = colourApplySteps({
        "rgbIndicator": rgbIndicator, "sideLights": sideLights, "type": manager.type,
        "gradientType": manager.gradientType, "endColorSet": manager.endColorSet,
        "chargeLight": manager.chargeLight, "atmosphereLight": manager.atmosphereLight
    })
    for (var i = 0; i < steps.length; ++i) {
        var step = steps[i]
        if (step === "setColorType")
            manager.setColorType(1)
        else if (step === "setMonochromeColor" || step === "setStartColor" || step === "setEndColor")
            manager[step](manager.latestColor)
        else
            manager[step]()
    }
}

// "#rrggbb" from three channels, two lower-case hexadecimal digits each.
function channelsToColour(r, g, b) {
    function hex(v) { var t = Math.max(0, Math.min(255, v)).toString(16); return t.length < 2 ? "0" + t : t }
    return "#" + hex(r) + hex(g) + hex(b)
}

// The save after a brightness or speed change, by zone: the side light mode, the
// indicator's charge or atmosphere light (nothing before either is on show), or
// the key backlight's mode on show.
function saveAfterSlider(manager, sideLights, rgbIndicator) {
    if (sideLights)
        return manager.saveSideLightMode()
    if (rgbIndicator) {
        if (manager.chargeLight === 1)
            return manager.saveChargeLightMode()
        if (manager.atmosphereLight === 1)
            return manager.saveAtmosphereLightMode()
        return false
    }
    return manager.saveLightMode()
}
