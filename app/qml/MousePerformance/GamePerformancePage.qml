import QtQuick 2.15
import "PerformanceTables.js" as Tables
import "PerformancePictures.js" as Pictures

// The performance page of the mice outside the internet-café series: the RF
// strategy, the battery estimate and the protocol above a panel with the six
// performance modes, the key-scan rate and the polling rate.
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
    readonly property int chipType: deviceManager ? deviceManager.chipType : 0
    readonly property string rfTheme: Tables.gameRfTheme(mode)
    readonly property string batteryTheme: Tables.gameBatteryTheme(mode)
    readonly property bool keyScanShown: ["Air", "MAX", "PRO V2", "MAX V2", "MAX MASTER V2"].some(function(word) {
        return page.deviceName.indexOf(word) >= 0
    })

    PerformanceBackground {
        anchors.fill: parent
        source: Pictures.gameBackground(page.mode)
    }

    Row {
        objectName: "gameTopRow"
        anchors.left: panel.left
        anchors.bottom: panel.top
        anchors.bottomMargin: 16 * page.s
        spacing: 16 * page.s
        RfStrategyControl {
            objectName: "rfStrategy"
            s: page.s
            fontFamily: page.fontFamily
            manager: page.manager
            theme: page.rfTheme
            auxiliaryColor: page.auxiliaryColor
        }
        BatteryLifeCalculatorControl {
            objectName: "batteryLife"
            s: page.s
            fontFamily: page.fontFamily
            manager: page.manager
            theme: page.batteryTheme
            chinese: page.chinese
        }
        GeneralProtocalSettings {
            objectName: "protocol"
            s: page.s
            fontFamily: page.fontFamily
            manager: page.manager
            theme: page.rfTheme
            visible: page.manager ? page.manager.visiblePackageType : false
        }
    }

    Item {
        id: panel
        objectName: "gamePanel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40 * page.s
        width: 1218 * page.s
        height: (page.keyScanShown ? 305 : 225) * page.s
        Rectangle {
            anchors.fill: parent
            radius: 22 * page.s
            opacity: 0.2
            color: page.mode >= 2 && page.mode <= 5 ? "#000000" : "#FFFFFF"
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 12 * page.s
            spacing: 12 * page.s
            ModeRow {
                objectName: "gameModes"
                width: 1195 * page.s
                height: 73 * page.s
                s: page.s
                fontFamily: page.fontFamily
                manager: page.manager
                modes: Tables.gameModes(page.deviceName, page.chipType)
                buttonWidth: (1195 - 5 * 8) / 6 * page.s
                light: page.rfTheme === "Office"
                chinese: page.chinese
                japanese: page.japanese
                ownPageShown: page.deviceManager ? page.deviceManager.pageIndex === 22 : true
                auxiliaryColor: page.auxiliaryColor
            }
            KeyScanRatePanel {
                objectName: "keyScanRate"
                visible: page.keyScanShown
                s: page.s
                fontFamily: page.fontFamily
                manager: page.manager
                theme: page.batteryTheme
                auxiliaryColor: page.auxiliaryColor
            }
            PollingRatePanel {
                objectName: "pollingRate"
                s: page.s
                fontFamily: page.fontFamily
                manager: page.manager
                light: page.rfTheme === "Office"
            }
        }
    }
}
