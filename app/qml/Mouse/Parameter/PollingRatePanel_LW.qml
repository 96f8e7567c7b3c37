import QtQuick 2.15
import "ParameterLayout.js" as Layout

// 125 to 1000 Hz (no 1000 Hz on chip 13; 2000 Hz on chip 10).
ParameterPanel {
    id: panel
    property int chipType: 0
    title: qsTr("Polling rate")
    PollingRateBars {
        x: panel.pad
        y: 80 * panel.s
        width: panel.width - 2 * panel.pad
        height: Math.min(140 * panel.s, panel.height - y - panel.pad)
        s: panel.s
        theme: panel.theme
        fonts: panel.fonts
        manager: panel.manager
        rates: Layout.lwRates(panel.chipType)
    }
}
