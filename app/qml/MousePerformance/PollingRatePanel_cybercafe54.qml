import QtQuick 2.15
import "PerformancePictures.js" as Pictures

// The internet-café 54 pages' polling rates, 1000 to 8000 Hz (return-rate
// indexes 3 to 6): below 1000 Hz no bar is chosen.
RatePanel {
    id: panel
    readonly property int mode: manager ? manager.modeID : 0
    width: 1000 * s
    height: 128 * s
    color: Qt.rgba(0, 0, 0, 0.64)
    barWidth: 246 * s
    barSpacing: Math.max(0, Math.min(4 * s, (width - 4 * barWidth) / 3))
    bars: [
        { label: "1000Hz", height: 69.37, rate: 1000, index: 3 },
        { label: "2000Hz", height: 83.24, rate: 2000, index: 4 },
        { label: "4000Hz", height: 97.12, rate: 4000, index: 5 },
        { label: "8000Hz", height: 110, rate: 8000, index: 6 }
    ]
    pictureOf: function(bar, chosen) { return Pictures.cybercafe54Bar(bar.rate, panel.mode, chosen) }
}
