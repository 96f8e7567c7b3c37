import QtQuick 2.15

// The station tab (station_overview_manager): four titled columns; the third
// shows the nameplate light or the screen, neither for "U6 PLUS" and "U5 PLUS".
Rectangle {
    id: panel
    property real scaleFactor: 1.0
    property int themeFlag: 0
    property QtObject manager: typeof station_overview_manager !== "undefined" ? station_overview_manager : null
    readonly property bool plainStation: manager
        ? (manager.deviceName === "U6 PLUS" || manager.deviceName === "U5 PLUS") : false

    width: 860 * scaleFactor
    height: 560 * scaleFactor
    radius: 12 * scaleFactor
    color: themeFlag === 0 ? "#FBFBFB" : "#1E1F22"

    OverviewSection {
        x: 30 * panel.scaleFactor
        y: 24 * panel.scaleFactor
        width: 206 * panel.scaleFactor
        title: "Basic"
        model: panel.manager ? panel.manager.basicModel : null
        scaleFactor: panel.scaleFactor
        labelWidth: 100 * panel.scaleFactor
        valueWidth: 100 * panel.scaleFactor
    }
    OverviewSection {
        x: 266 * panel.scaleFactor
        y: 24 * panel.scaleFactor
        width: 206 * panel.scaleFactor
        title: "Light strip"
        model: panel.manager ? panel.manager.lightStripModel : null
        scaleFactor: panel.scaleFactor
        labelWidth: 100 * panel.scaleFactor
        valueWidth: 100 * panel.scaleFactor
    }
    OverviewSection {
        x: 500 * panel.scaleFactor
        y: 24 * panel.scaleFactor
        width: 206 * panel.scaleFactor
        objectName: "nameplateSection"
        visible: !panel.plainStation && panel.manager !== null && panel.manager.hasNameplate
        title: "Nameplate light"
        model: panel.manager ? panel.manager.nameplateLightModel : null
        scaleFactor: panel.scaleFactor
        labelWidth: 100 * panel.scaleFactor
        valueWidth: 100 * panel.scaleFactor
    }
    OverviewSection {
        x: 500 * panel.scaleFactor
        y: 24 * panel.scaleFactor
        width: 206 * panel.scaleFactor
        objectName: "screenSection"
        visible: !panel.plainStation && panel.manager !== null && !panel.manager.hasNameplate
        title: "Screen"
        model: panel.manager ? panel.manager.screenModel : null
        scaleFactor: panel.scaleFactor
        labelWidth: 100 * panel.scaleFactor
        valueWidth: 100 * panel.scaleFactor
    }

    // The station's answers are read off the window; the columns fill in once they are there.
    Text {
        objectName: "stationReading"
        visible: panel.manager !== null && panel.manager.reading
        x: 30 * panel.scaleFactor
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24 * panel.scaleFactor
        text: qsTr("Reading the station…")
        font.pixelSize: 12 * panel.scaleFactor
        color: panel.themeFlag === 0 ? "#1E1F22" : "#FBFBFB"
    }
}
