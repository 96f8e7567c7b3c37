.pragma library

// The gain an intensity text stands for: a text that is no whole number gives 0,
// and the gain stays within -20 ... 20 dB.
function intensityFrom(text) {
    var trimmed = String(text).trim()
    var value = /^[+-]?[0-9]+$/.test(trimmed) ? parseInt(trimmed, 10) : 0
    return Math.max(-20, Math.min(20, value))
}

// The labels of the ten bands, in band order.
var bandLabels = ["30Hz", "60Hz", "120Hz", "250Hz", "500Hz", "1kHz", "2kHz", "4kHz", "8kHz", "16kHz"]
var bandBoxLabels = ["30", "60", "120", "250", "500", "1K", "2K", "4K", "8K", "16K"]
