import QtQuick 2.15
import "PerformanceTables.js" as Tables

// The communication protocol: the efficient turbo protocol (0) or the initial one
// (1). Hidden on mice without an RF strategy, unless the page that places it
// sets its visibility.
PerformanceCard {
    id: control
    property QtObject manager: null
    readonly property int value: manager ? manager.sendPackageType : -1

    visible: !(manager && manager.hideRFStrength)
    width: Math.max(256 * s, titleItem.implicitWidth + 28 * s)
    height: 132 * s
    title: qsTr("Communication protocol")

    TwoPartSwitch {
        objectName: "protocolSwitch"
        width: parent.width
        height: 36 * control.s
        s: control.s
        fontFamily: control.fontFamily
        light: control.light
        leftText: qsTr("Efficient protocol turbo")
        rightText: qsTr("Initial protocol")
        value: control.value
        sliderFrom: "#FF09E086"
        onChosen: if (control.manager) control.manager.setSendPackageType(value, true)
    }
}
