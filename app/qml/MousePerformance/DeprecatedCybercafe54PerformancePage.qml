import QtQuick 2.15
import "PerformanceTables.js" as Tables
import "PerformancePictures.js" as Pictures

// The performance page of the early internet-café 54 model: its RF strategy is
// shown but cannot be changed, five modes (two never available) above the
// polling rates from 1000 Hz.
Item {
    id: page
    property real s: 1
    property string fontFamily
    property QtObject manager: null
    property bool chinese: false
    property bool japanese: false
    property color auxiliaryColor: "#205EFF"
    readonly property int mode: manager ? manager.modeID : 0
    readonly property string theme: Tables.deprecatedTheme(mode)

    PerformanceBackground {
        anchors.fill: parent
        source: Pictures.deprecatedCybercafe54Background(page.mode)
    }

    Row {
        anchors.left: panel.left
        anchors.bottom: panel.top
        anchors.bottomMargin: 16 * page.s
        spacing: 16 * page.s
        RfStrategyControl {
            id: rf
            objectName: "rfStrategy"
            s: page.s
            fontFamily: page.fontFamily
            manager: page.manager
            theme: page.theme
            auxiliaryColor: page.auxiliaryColor
            Rectangle {
                objectName: "rfLock"
                parent: rf
                anchors.fill: parent
                radius: rf.radius
                opacity: 0.7
                color: page.mode === 0 ? "#EBF2FF" : "#000000"
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.AllButtons
                }
            }
        }
        BatteryLifeCalculatorControl {
            objectName: "batteryLife"
            s: page.s
            fontFamily: page.fontFamily
            manager: page.manager
            theme: page.theme
            chinese: page.chinese
        }
    }

    Item {
        id: panel
        objectName: "deprecatedPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40 * page.s
        width: 1016 * page.s
        height: 225 * page.s
        Rectangle {
            anchors.fill: parent
            radius: 22 * page.s
            opacity: 0.2
            color: page.mode >= 2 && page.mode <= 4 ? "#000000" : "#FFFFFF"
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 8 * page.s
            spacing: 8 * page.s
            ModeRow {
                objectName: "deprecatedModes"
                anchors.horizontalCenter: parent.horizontalCenter
                s: page.s
                fontFamily: page.fontFamily
                manager: page.manager
                modes: Tables.deprecatedCybercafe54Modes()
                buttonWidth: 195 * page.s
                light: page.mode === 0
                chinese: page.chinese
                japanese: page.japanese
                auxiliaryColor: page.auxiliaryColor
            }
            PollingRatePanel_cybercafe54 {
                objectName: "deprecatedPollingRate"
                s: page.s
                fontFamily: page.fontFamily
                manager: page.manager
            }
        }
    }
}
