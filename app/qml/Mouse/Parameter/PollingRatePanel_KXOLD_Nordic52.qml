import QtQuick 2.15

// 125 to 1000 Hz.
ParameterPanel {
    id: panel
    title: qsTr("Polling rate")
    PollingRateBars {
        x: panel.pad
        y: 80 * panel.s
        width: panel.width - 2 * panel.pad
        height: 140 * panel.s
        s: panel.s
        theme: panel.theme
        fonts: panel.fonts
        manager: panel.manager
        rates: ["125HZ", "250HZ", "500HZ", "1000HZ"]
    }
}
