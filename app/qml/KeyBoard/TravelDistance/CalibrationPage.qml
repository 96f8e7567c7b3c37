import QtQuick 2.15
import "../../Controls"

// The calibration sub-page: back to travel, the switch calibration with its
// start and save button, and the adaptive calibration switch.
Item {
    id: root
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager
    readonly property bool calibrating: manager ? manager.isCalibration : false

    signal travelDistanceBtnClicked()

    function panelColor() { return theme ? theme.color7 : "#FFFFFF" }
    function textColor() { return theme ? theme.color1 : "#1F2329" }
    function greyColor() { return theme ? theme.color5 : "#8A8F99" }
    function coloured(text, colour) { return "<font color='" + colour + "'>" + text + "</font>" }
    function instructions() {
        var g = "#00D897", m = textColor(), o = greyColor()
        return coloured(qsTr(" first click the [Start Calibration] button"), m)
            + coloured(qsTr(" and fully press the keys that need calibration."), o)
            + coloured(qsTr(" When the key turns"), o) + coloured(qsTr(" green"), g)
            + coloured(qsTr(", it indicates that the key has been"), o) + coloured(qsTr(" successfully calibrated"), g)
            + coloured(qsTr("."), o) + "<br>"
            + coloured(qsTr("After calibration is complete, click the [Save Calibration] button"), m) + coloured(qsTr("."), o)
    }

    component Panel: Rectangle {
        radius: 12 * root.s
        color: root.panelColor()
    }

    Row {
        anchors.fill: parent
        anchors.margins: 16 * root.s
        spacing: 16 * root.s
        Panel {
            width: 300 * root.s
            height: parent.height
            Rectangle {
                objectName: "returnTravelButton"
                x: 16 * root.s; y: 16 * root.s
                width: 190 * root.s; height: 32 * root.s; radius: 8 * root.s
                color: root.theme ? root.theme.themeOneColor : "#5C8DFF"
                Text { anchors.centerIn: parent; text: qsTr("Return Travel Distance"); color: "#FFFFFF"; font.pixelSize: 13 * root.s }
                MouseArea { anchors.fill: parent; onClicked: root.travelDistanceBtnClicked() }
            }
            Text {
                x: 16 * root.s; width: parent.width - 32 * root.s
                anchors.bottom: parent.bottom; anchors.bottomMargin: 24 * root.s
                wrapMode: Text.WordWrap
                font.pixelSize: 13 * root.s
                color: root.greyColor()
                text: qsTr("Press the key from all sides for more accurate calibration.")
            }
        }
        Panel {
            width: 560 * root.s
            height: parent.height
            Text {
                x: 16 * root.s; y: 16 * root.s
                text: qsTr("Switch Calibration")
                font.pixelSize: 16 * root.s
                font.family: root.fonts ? root.fonts.oppoSansM : ""
                color: root.textColor()
            }
            Text {
                x: 16 * root.s; y: 56 * root.s; width: parent.width - 32 * root.s
                textFormat: Text.RichText
                wrapMode: Text.WordWrap
                font.pixelSize: 13 * root.s
                text: root.instructions()
            }
            Rectangle {
                objectName: "calibrationActionButton"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom; anchors.bottomMargin: 24 * root.s
                width: parent.width - 64 * root.s; height: 40 * root.s; radius: 10 * root.s
                color: root.theme ? root.theme.themeOneColor : "#5C8DFF"
                Text {
                    anchors.centerIn: parent
                    text: root.calibrating ? qsTr("Save calibration") : qsTr("Start calibration")
                    color: "#FFFFFF"; font.pixelSize: 14 * root.s
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (root.manager) { root.calibrating ? root.manager.saveCalib() : root.manager.startCalib() }
                }
            }
        }
        Panel {
            width: parent.width - 300 * root.s - 560 * root.s - 32 * root.s
            height: parent.height
            Text {
                x: 16 * root.s; y: 16 * root.s
                text: qsTr("Adaptive calibration")
                font.pixelSize: 16 * root.s
                font.family: root.fonts ? root.fonts.oppoSansM : ""
                color: root.textColor()
            }
            CustomToggleButton {
                objectName: "wasdShakeToggle"
                x: parent.width - width - 16 * root.s; y: 16 * root.s
                s: root.s; theme: root.theme
                checked: root.manager ? root.manager.wasdShake === 1 : false
                onClicked: if (root.manager) root.manager.setWasdShake(checked ? 1 : 0)
            }
            Text {
                x: 16 * root.s; y: 56 * root.s; width: parent.width - 32 * root.s
                wrapMode: Text.WordWrap; font.pixelSize: 13 * root.s; color: root.greyColor()
                text: qsTr("Adaptively correct errors based on the usage environment and habits to ensure stability")
            }
            Text {
                x: 16 * root.s; y: 120 * root.s; width: parent.width - 32 * root.s
                wrapMode: Text.WordWrap; font.pixelSize: 13 * root.s; color: "#F5A623"
                text: "⚠ " + qsTr("Turning it off may increase the risk of key chattering and accidental activation.")
            }
        }
    }
}
