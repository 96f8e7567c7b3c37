import QtQuick 2.15
import "PerformancePictures.js" as Pictures

// The game page's polling rates, 125 to 8000 Hz, in the look of the selected mode.
RatePanel {
    id: panel
    readonly property int mode: manager ? manager.modeID : 0
    width: 1195 * s
    height: 128 * s
    color: light ? "#A3FFFFFF" : "#A3000000"
    labelPixels: 16
    barWidth: 167 * s
    barSpacing: 3 * s
    bars: [
        { label: "125Hz", height: 52.31, rate: 125, index: 0 },
        { label: "250Hz", height: 62.24, rate: 250, index: 1 },
        { label: "500Hz", height: 71.94, rate: 500, index: 2 },
        { label: "1000Hz", height: 81.67, rate: 1000, index: 3 },
        { label: "2000Hz", height: 91.41, rate: 2000, index: 4 },
        { label: "4000Hz", height: 101.1, rate: 4000, index: 5 },
        { label: "8000Hz", height: 111, rate: 8000, index: 6 }
    ]
    pictureOf: function(bar, chosen) { return Pictures.gameBar(bar.rate, panel.mode, chosen) }
}
