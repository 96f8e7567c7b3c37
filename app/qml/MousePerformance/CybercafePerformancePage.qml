import QtQuick 2.15
import "PerformanceTables.js" as Tables
import "PerformancePictures.js" as Pictures

// The performance page of the internet-café mice: five modes, each at one return
// rate. The rate is shown but not changed here, so the user picks among the
// modes the current rate allows.
Item {
    id: page
    property real s: 1
    property string fontFamily
    property QtObject manager: null
    property bool chinese: false
    property bool japanese: false
    property color auxiliaryColor: "#205EFF"
    readonly property int mode: manager ? manager.modeID : 0

    PerformanceBackground {
        anchors.fill: parent
        source: Pictures.cybercafeBackground(page.mode)
    }

    Item {
        objectName: "cybercafePanel"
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
                objectName: "cybercafeModes"
                anchors.horizontalCenter: parent.horizontalCenter
                s: page.s
                fontFamily: page.fontFamily
                manager: page.manager
                modes: Tables.cybercafeModes()
                buttonWidth: 195 * page.s
                light: page.mode === 0
                chinese: page.chinese
                japanese: page.japanese
                auxiliaryColor: page.auxiliaryColor
            }
            CybercafePollingRatePanel {
                objectName: "cybercafePollingRate"
                s: page.s
                fontFamily: page.fontFamily
                manager: page.manager
                light: page.mode === 0
                clickable: false
                // Takes every click and does nothing: the rate is only shown here.
                MouseArea {
                    objectName: "rateLock"
                    anchors.fill: parent
                    z: 10
                    cursorShape: Qt.ArrowCursor
                }
            }
        }
    }
}
