import QtQuick 2.15
import "PerformancePictures.js" as Pictures

// The internet-café page's polling rates, 125 to 1000 Hz, one picture per mode.
RatePanel {
    id: panel
    readonly property int mode: manager ? manager.modeID : 0
    width: 1000 * s
    height: 128 * s
    color: light ? Qt.rgba(1, 1, 1, 0.64) : Qt.rgba(0, 0, 0, 0.64)
    barWidth: 246 * s
    barSpacing: Math.max(0, Math.min(4 * s, (width - 4 * barWidth) / 3))
    fadeUnchosen: true
    bars: [
        { label: "125Hz", height: 69.37, rate: 125, index: 0 },
        { label: "250Hz", height: 83.24, rate: 250, index: 1 },
        { label: "500Hz", height: 97.12, rate: 500, index: 2 },
        { label: "1000Hz", height: 110, rate: 1000, index: 3 }
    ]
    pictureOf: function(bar, chosen) { return Pictures.cybercafeBar(bar.rate, panel.mode) }
}
