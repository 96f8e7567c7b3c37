import QtQuick 2.15

// The overview of a mouse (overview_manager), with a "Mouse" / "Station" switch
// for a mouse that belongs to a station: the station tab shows the station
// overview (station_overview_manager).
Rectangle {
    id: panel
    property bool isSingleModule_: true
    property int selectIndex_: 0      // 0 mouse, 1 station
    property real scaleFactor: 1.0
    property int themeFlag: 0
    property QtObject manager: typeof overview_manager !== "undefined" ? overview_manager : null

    width: 860 * scaleFactor
    height: 560 * scaleFactor
    radius: 12 * scaleFactor
    color: themeFlag === 0 ? "#FBFBFB" : "#1E1F22"

    // Called by the popup when it closes.
    function reset() { selectIndex_ = 0 }

    function select(index) {
        if (index === selectIndex_)
            return
        selectIndex_ = index
        if (typeof device_manager_HL === "undefined" || !device_manager_HL)
            return
        if (index === 0)
            device_manager_HL.initDeviceOverviewInfo()
        else
            device_manager_HL.initStationOverviewInfo()
    }

    Row {
        id: tabs
        objectName: "tabs"
        visible: !panel.isSingleModule_
        x: 30 * panel.scaleFactor
        y: 16 * panel.scaleFactor
        spacing: 8 * panel.scaleFactor
        Repeater {
            model: ["Mouse", "Station"]
            delegate: Rectangle {
                width: 96 * panel.scaleFactor
                height: 30 * panel.scaleFactor
                radius: height / 2
                color: index === panel.selectIndex_ ? "#205EFF" : "transparent"
                border.color: "#205EFF"
                Text {
                    anchors.centerIn: parent
                    text: qsTr(modelData)
                    font.pixelSize: 14 * panel.scaleFactor
                    color: index === panel.selectIndex_ ? "#FFFFFF" : "#205EFF"
                }
                MouseArea { anchors.fill: parent; onClicked: panel.select(index) }
            }
        }
    }

    Item {
        id: mousePage
        visible: panel.selectIndex_ === 0
        anchors.fill: parent
        anchors.topMargin: (panel.isSingleModule_ ? 24 : 62) * panel.scaleFactor
        anchors.leftMargin: 30 * panel.scaleFactor

        Column {
            id: leftColumn
            spacing: 24 * panel.scaleFactor
            OverviewSection {
                title: "Basic"
                model: panel.manager ? panel.manager.basicModel : null
                scaleFactor: panel.scaleFactor
                themeFlag: panel.themeFlag
                valueWidth: 110 * panel.scaleFactor
            }
            OverviewSection {
                title: "DPI"
                model: panel.manager ? panel.manager.dpiModel : null
                scaleFactor: panel.scaleFactor
                themeFlag: panel.themeFlag
                valueWidth: 110 * panel.scaleFactor
            }
            OverviewSection {
                title: "Software settings"
                model: panel.manager ? panel.manager.softwareSettingsModel : null
                scaleFactor: panel.scaleFactor
                themeFlag: panel.themeFlag
                valueWidth: 110 * panel.scaleFactor
            }
            OverviewSection {
                id: oled
                objectName: "oledSection"
                title: "OLED settings"
                visible: rowCount > 0
                model: panel.manager ? panel.manager.oledSettingsModel : null
                scaleFactor: panel.scaleFactor
                themeFlag: panel.themeFlag
            }
        }
        OverviewSection {
            x: 290 * panel.scaleFactor
            title: "Remap"
            model: panel.manager ? panel.manager.remapModel : null
            scaleFactor: panel.scaleFactor
            themeFlag: panel.themeFlag
            labelWidth: 70 * panel.scaleFactor
            valueWidth: 120 * panel.scaleFactor
        }
        OverviewSection {
            x: 540 * panel.scaleFactor
            title: "Parameter"
            model: panel.manager ? panel.manager.parameterModel : null
            translateValues: true
            scaleFactor: panel.scaleFactor
            themeFlag: panel.themeFlag
            labelWidth: 170 * panel.scaleFactor
            valueWidth: 100 * panel.scaleFactor
        }
    }

    StOverviewPanel {
        visible: panel.selectIndex_ === 1
        anchors.fill: parent
        anchors.topMargin: 62 * panel.scaleFactor
        color: "transparent"
        scaleFactor: panel.scaleFactor
        themeFlag: panel.themeFlag
    }
}
