import QtQuick 2.15
import QtQuick.Controls 2.15
import "qrc:/Controls"
import "ParameterLogic.js" as Logic

// The lift-off distance on a vertical slider from the smallest to the largest
// distance of the mouse's list (the largest at the top), in steps of 0.1 mm.
ParameterPanel {
    id: panel
    title: qsTr("Lift-off distance(mm)")
    readonly property var heights: manager ? manager.silentHeightList : []
    readonly property real smallest: heights.length > 0 ? Math.min.apply(Math, heights) : 1.0
    readonly property real largest: heights.length > 0 ? Math.max.apply(Math, heights) : 2.0
    readonly property int index: manager ? manager.silentHeight : -1
    readonly property real distance: index >= 0 && index < heights.length ? heights[index] : smallest

    function write(millimetres) {
        if (manager)
            manager.wirteSlientHeight(millimetres)
    }

    Text {
        objectName: "largestLabel"
        anchors.horizontalCenter: slider.horizontalCenter
        anchors.bottom: slider.top
        anchors.bottomMargin: 4 * panel.s
        text: Logic.distanceText(panel.largest)
        font.pixelSize: 12 * panel.s
        color: panel.mutedColor
    }
    Slider {
        id: slider
        objectName: "liftOffSlider"
        orientation: Qt.Vertical
        x: 60 * panel.s
        y: 80 * panel.s
        width: 24 * panel.s
        height: parent.height - 140 * panel.s
        from: panel.smallest
        to: panel.largest
        stepSize: 0.1
        snapMode: Slider.SnapAlways
        value: panel.distance
        onPressedChanged: if (!pressed) panel.write(value)
        background: Rectangle {
            x: slider.leftPadding + slider.availableWidth / 2 - width / 2
            y: slider.topPadding
            width: 4 * panel.s
            height: slider.availableHeight
            radius: width / 2
            color: panel.trackColor
            Rectangle {
                width: parent.width
                y: slider.visualPosition * parent.height
                height: parent.height - y
                radius: width / 2
                color: panel.accentColor
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.availableWidth / 2 - width / 2
            y: slider.topPadding + slider.visualPosition * (slider.availableHeight - height)
            width: 16 * panel.s
            height: width
            radius: width / 2
            color: "#FFFFFF"
            border.width: 3 * panel.s
            border.color: panel.accentColor
            Text {
                objectName: "valueLabel"
                anchors.left: parent.right
                anchors.leftMargin: 10 * panel.s
                anchors.verticalCenter: parent.verticalCenter
                text: Logic.distanceText(slider.value)
                font.pixelSize: 14 * panel.s
                font.weight: Font.DemiBold
                color: panel.textColor
            }
        }
    }
    Text {
        objectName: "smallestLabel"
        anchors.horizontalCenter: slider.horizontalCenter
        anchors.top: slider.bottom
        anchors.topMargin: 4 * panel.s
        text: Logic.distanceText(panel.smallest)
        font.pixelSize: 12 * panel.s
        color: panel.mutedColor
    }

    Column {
        anchors.right: parent.right
        anchors.rightMargin: panel.pad
        anchors.verticalCenter: slider.verticalCenter
        spacing: 12 * panel.s
        Repeater {
            model: [{ text: "+", up: true }, { text: "-", up: false }]
            Rectangle {
                objectName: modelData.up ? "liftOffUp" : "liftOffDown"
                width: 32 * panel.s
                height: width
                radius: width / 2
                color: stepArea.hovered ? panel.accentColor : panel.trackColor
                Text {
                    anchors.centerIn: parent
                    text: modelData.text
                    font.pixelSize: 16 * panel.s
                    color: stepArea.hovered ? "#FFFFFF" : panel.textColor
                }
                TrMouseArea {
                    id: stepArea
                    anchors.fill: parent
                    onClicked: panel.write(modelData.up ? Math.min(slider.value + 0.1, panel.largest)
                                                        : Math.max(slider.value - 0.1, panel.smallest))
                }
            }
        }
    }
}
