import QtQuick 2.15
import QtQuick.Controls 2.15
import "qrc:/Controls"

// The desktop's pointer speed, 1 to 20, on a slider with the numbers under it.
// Releasing the slider or clicking a number sets the speed.
ParameterPanel {
    id: panel
    title: qsTr("Windows pointer speed setting")
    readonly property int speed: manager ? manager.mouseSpeed : 10
    // Room between the numbers under the slider (the narrow panel packs them).
    property real numberSize: 12

    function write(value) {
        if (manager)
            manager.setMouseSpeed(value)
        slider.value = Qt.binding(function () { return panel.speed })
    }

    Slider {
        id: slider
        objectName: "speedSlider"
        x: panel.pad
        width: panel.width - 2 * panel.pad
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -8 * panel.s
        from: 1
        to: 20
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: panel.speed
        onPressedChanged: if (!pressed) panel.write(Math.round(value))
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4 * panel.s
            radius: height / 2
            color: panel.trackColor
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: parent.radius
                color: panel.accentColor
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 16 * panel.s
            height: width
            radius: width / 2
            color: "#FFFFFF"
            border.width: 3 * panel.s
            border.color: panel.accentColor
        }
    }
    Repeater {
        model: 20
        Text {
            readonly property int number: index + 1
            objectName: "speed" + number
            x: slider.x + slider.leftPadding + 8 * panel.s
               + index / 19 * (slider.availableWidth - 16 * panel.s) - width / 2
            y: slider.y + slider.height + 4 * panel.s
            text: number
            font.pixelSize: panel.numberSize * panel.s
            font.weight: number === panel.speed ? Font.DemiBold : Font.Normal
            color: number === panel.speed ? panel.accentColor : panel.mutedColor
            TrMouseArea {
                anchors.fill: parent
                anchors.margins: -3 * panel.s
                onClicked: panel.write(parent.number)
            }
        }
    }
}
