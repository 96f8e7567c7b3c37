import QtQuick 2.15
import "PerformanceTables.js" as Tables

// The RF strategy: adaptive power (0) or full power (1); hidden on mice without
// an RF strategy.
PerformanceCard {
    id: control
    property QtObject manager: null
    property color auxiliaryColor: "#205EFF"
    readonly property int value: manager ? manager.rfStrengthSwitch : 0

    visible: !(manager && manager.hideRFStrength)
    width: 256 * s
    height: 132 * s
    title: qsTr("RF strategy")

    TwoPartSwitch {
        id: parts
        objectName: "rfSwitch"
        width: 228 * control.s
        height: 36 * control.s
        s: control.s
        fontFamily: control.fontFamily
        light: control.light
        leftText: qsTr("Adaptive")
        rightText: qsTr("Maximum RF")
        value: control.value
        sliderFrom: Tables.accent(control.theme, control.auxiliaryColor)[0]
        sliderTo: Tables.accent(control.theme, control.auxiliaryColor)[1]
        onChosen: if (control.manager) control.manager.setRfStrengthSwitch(value)
    }
    Text {
        anchors.top: parts.bottom
        anchors.topMargin: 6 * control.s
        width: parts.width
        text: control.value === 1 ? qsTr("Full-bar RF signal with boosted power output")
                                  : qsTr("Intelligently adjust RF power according to signal strength to save energy")
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.family: control.fontFamily
        font.pixelSize: 11 * control.s
        color: control.light ? "#57585A" : "#C8CBD0"
    }
}
