import QtQuick 2.15
import QtQml 2.15
import QtQuick.Controls 2.15
import "qrc:/KeyBoard/Remap/DksLogic.js" as Dks

// The actuation slider of the key pairs: levels 0 to 255 of the physical travel;
// the ranges below 22 and above 204 are greyed and a move is kept within them
// before the panel's own handler asks for the level (m_moved). A view of the
// owner's `level`: the handle follows the pointer only while it is held, and
// shows `level` again afterwards, which follows the manager whether or not
// the keyboard took what was asked.
Slider {
    id: slider
    property real s: 1
    property QtObject theme
    property real physicalTravel: 350
    property int level: 0
    // The level shown: a held handle kept within 22 to 204.
    readonly property real shownLevel: pressed ? Dks.pairSliderMove(value, physicalTravel).level : value
    readonly property real shownPosition: (shownLevel - from) / (to - from)
    readonly property string mm: Dks.pairSliderMm(shownLevel, physicalTravel)
    signal m_moved(int level)
    height: 56 * s
    from: 0
    to: 255
    stepSize: 1
    Binding {
        target: slider
        property: "value"
        value: slider.level
        when: !slider.pressed
        restoreMode: Binding.RestoreNone
    }
    onMoved: m_moved(Dks.pairSliderMove(value, physicalTravel).level)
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
            width: slider.shownPosition * parent.width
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
        x: slider.leftPadding + slider.shownPosition * (slider.availableWidth - 16 * slider.s)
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
                text: Math.round(slider.shownLevel)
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
