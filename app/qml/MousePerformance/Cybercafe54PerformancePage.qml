import QtQuick 2.15
import "PerformanceTables.js" as Tables
import "PerformancePictures.js" as Pictures

// The performance page of the internet-café mice of chip types 6 and 11: three
// modes, always available, above the key-scan rate (ACE models) and the polling
// rates from 1000 Hz.
Item {
    id: page
    property real s: 1
    property string fontFamily
    property QtObject manager: null
    property QtObject deviceManager: null
    property bool chinese: false
    property bool japanese: false
    property color auxiliaryColor: "#205EFF"
    readonly property int mode: manager ? manager.modeID : 0
    readonly property string deviceName: deviceManager ? deviceManager.deviceName : ""
    readonly property bool keyScanShown: deviceName.indexOf("ACE") >= 0

    PerformanceBackground {
        anchors.fill: parent
        source: Pictures.cybercafe54Background(page.mode)
    }

    Row {
        anchors.left: panel.left
        anchors.bottom: panel.top
        anchors.bottomMargin: 16 * page.s
        spacing: 16 * page.s
        RfStrategyControl {
            objectName: "rfStrategy"
            s: page.s
            fontFamily: page.fontFamily
            manager: page.manager
            theme: Tables.cybercafe54RfTheme(page.mode)
        }
        BatteryLifeCalculatorControl {
            objectName: "batteryLife"
            s: page.s
            fontFamily: page.fontFamily
            manager: page.manager
            theme: "HyperCore"
            chinese: page.chinese
        }
    }

    Item {
        id: panel
        objectName: "cybercafe54Panel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40 * page.s
        width: 1016 * page.s
        height: (page.keyScanShown ? 285 : 225) * page.s
        Rectangle {
            anchors.fill: parent
            radius: 22 * page.s
            opacity: 0.2
            color: "#000000"
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 8 * page.s
            spacing: 8 * page.s
            ModeRow {
                objectName: "cybercafe54Modes"
                width: 1000 * page.s
                s: page.s
                fontFamily: page.fontFamily
                manager: page.manager
                modes: Tables.cybercafe54Modes(page.deviceName)
                buttonWidth: (1000 - 2 * 8) / 3 * page.s
                chinese: page.chinese
                japanese: page.japanese
                ownPageShown: page.deviceManager ? page.deviceManager.pageIndex === 22 : true
            }
            KeyScanRatePanel {
                objectName: "keyScanRate"
                visible: page.keyScanShown
                width: 1000 * page.s
                s: page.s
                fontFamily: page.fontFamily
                manager: page.manager
                theme: "HyperCore"
            }
            PollingRatePanel_cybercafe54 {
                objectName: "cybercafe54PollingRate"
                s: page.s
                fontFamily: page.fontFamily
                manager: page.manager
            }
        }
    }
}
