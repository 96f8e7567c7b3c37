import QtQuick 2.15
import QtQuick.Controls 2.15
import "qrc:/KeyBoard/Remap/DksLogic.js" as Dks

// The actuation slider of the key pairs: levels 0 to 255 of the physical travel;
// the ranges below 22 and above 204 are greyed and a move is kept within them
// before the panel's own handler writes the properties.
Slider {
    id: slider
    property real s: 1
    property var theme
    property real physicalTravel: 350
    readonly property string mm: Dks.pairSliderMm(value, physicalTravel)
    signal m_moved()
    height: 56 * s
    from: 0
    to: 255
    stepSize: 1
    value: 0
    onMoved: {
        var kept = Dks.pairSliderMove(value, physicalTravel)
        if (kept.level !== value)
            value = kept.level
        m_moved()
    }
    background: Item {
        x: slider.leftPadding
        y: slider.topPadding + 8 * slider.s
        width: slider.availableWidth
        height: 8 * slider.s
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: slider.theme ? slider.theme.neutral7 : "#E4E7EB"
        }
        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: slider.theme ? slider.theme.themeOneColor : "#97B9FF"
        }
        Rectangle {
            objectName: "lowGrey"
            width: parent.width * 22 / 255
            height: parent.height
            radius: height / 2
            color: "#A6ACB3"
        }
        Rectangle {
            objectName: "highGrey"
            x: parent.width * 204 / 255
            width: parent.width * 51 / 255
            height: parent.height
            radius: height / 2
            color: "#A6ACB3"
        }
    }
    handle: Item {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - 16 * slider.s)
        y: slider.topPadding + 4 * slider.s
        width: 16 * slider.s
        height: 16 * slider.s
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "#FFFFFF"
            border.color: slider.theme ? slider.theme.themeOneColor : "#97B9FF"
            border.width: 3 * slider.s
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height + 2 * slider.s
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Math.round(slider.value)
                font.pixelSize: 11 * slider.s
                color: slider.theme ? slider.theme.color1 : "#000000"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "(≈" + slider.mm + "mm)"
                font.pixelSize: 10 * slider.s
                color: slider.theme ? slider.theme.color5 : "#949EA6"
            }
        }
    }
}
