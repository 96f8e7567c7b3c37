import QtQuick 2.15

// The overview of a keyboard (overview_manager): basic facts, the lights its
// model has, the software settings and the remapped keys.
Rectangle {
    id: panel
    property real scaleFactor: 1.0
    property int themeFlag: 0
    property QtObject manager: typeof overview_manager !== "undefined" ? overview_manager : null
    readonly property bool hasExtraLights: manager ? manager.deviceName.indexOf("Y700diy") >= 0 : false

    width: 860 * scaleFactor
    height: 560 * scaleFactor
    radius: 12 * scaleFactor
    color: themeFlag === 0 ? "#FBFBFB" : "#1E1F22"

    Column {
        x: 30 * panel.scaleFactor
        y: 24 * panel.scaleFactor
        spacing: 24 * panel.scaleFactor
        OverviewSection {
            title: "Basic"
            model: panel.manager ? panel.manager.basicModel : null
            scaleFactor: panel.scaleFactor
            themeFlag: panel.themeFlag
        }
        OverviewSection {
            title: "Software settings"
            model: panel.manager ? panel.manager.softwareSettingsModel : null
            columns: 2
            scaleFactor: panel.scaleFactor
            themeFlag: panel.themeFlag
            labelWidth: 110 * panel.scaleFactor
            valueWidth: 90 * panel.scaleFactor
        }
    }
    Column {
        x: 300 * panel.scaleFactor
        y: 24 * panel.scaleFactor
        spacing: 20 * panel.scaleFactor
        OverviewSection {
            title: "Under-switch Light"
            model: panel.manager ? panel.manager.underSwitchLightModel : null
            scaleFactor: panel.scaleFactor
            themeFlag: panel.themeFlag
        }
        OverviewSection {
            objectName: "sideLightSection"
            visible: panel.hasExtraLights
            title: "Side Light"
            model: panel.manager ? panel.manager.sideLightModel : null
            scaleFactor: panel.scaleFactor
            themeFlag: panel.themeFlag
        }
        OverviewSection {
            visible: panel.hasExtraLights
            title: "Decorative light"
            model: panel.manager ? panel.manager.decorativeLightModel : null
            scaleFactor: panel.scaleFactor
            themeFlag: panel.themeFlag
        }
        OverviewSection {
            visible: panel.hasExtraLights
            title: "Charging light"
            model: panel.manager ? panel.manager.chargingLightModel : null
            scaleFactor: panel.scaleFactor
            themeFlag: panel.themeFlag
        }
    }
    OverviewSection {
        x: 560 * panel.scaleFactor
        y: 24 * panel.scaleFactor
        title: "Remap"
        model: panel.manager ? panel.manager.remapModel : null
        columns: 3
        maxRows: 8
        scaleFactor: panel.scaleFactor
        themeFlag: panel.themeFlag
        labelWidth: 40 * panel.scaleFactor
        valueWidth: 40 * panel.scaleFactor
    }
}
