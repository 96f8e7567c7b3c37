import QtQuick 2.15

VersionPanel {
    id: panel
    property QtObject manager
    title: qsTr("Wireless Sleep Time")
    Text {
        width: parent.width
        wrapMode: Text.WordWrap
        text: qsTr("The keyboard will enter sleep mode if not used within the specified time")
        font.pixelSize: 12 * panel.s
        color: panel.theme ? panel.theme.color5 : "#8A8F99"
    }
    Item {
        id: slider
        objectName: "sleepSlider"
        y: 50 * panel.s
        width: parent.width; height: 40 * panel.s
        readonly property int from: 2
        readonly property int to: 120
        readonly property int value: panel.manager ? Math.max(from, panel.manager.sleepTime) : from
        readonly property real handle: 18 * panel.s
        readonly property real track: width - handle
        function valueAt(x) { return Math.max(from, Math.min(to, Math.round(from + x / track * (to - from)))) }
        Rectangle {
            x: slider.handle / 2; anchors.verticalCenter: parent.verticalCenter
            width: slider.track; height: 4 * panel.s; radius: 2 * panel.s
            color: panel.theme ? panel.theme.color4 : "#E3E5EA"
        }
        Rectangle {
            id: knob
            x: (slider.value - slider.from) / (slider.to - slider.from) * slider.track
            anchors.verticalCenter: parent.verticalCenter
            width: slider.handle; height: slider.handle; radius: width / 2
            color: "#FFFFFF"; border.width: 3 * panel.s
            border.color: panel.theme ? panel.theme.themeOneColor : "#5C8DFF"
            Text {
                anchors.bottom: parent.top; anchors.horizontalCenter: parent.horizontalCenter
                text: slider.value + "min"; font.pixelSize: 11 * panel.s
                color: panel.theme ? panel.theme.color1 : "#1F2329"
            }
        }
        Text { anchors.top: parent.bottom; text: slider.from + "min"; font.pixelSize: 11 * panel.s; color: panel.theme ? panel.theme.color5 : "#8A8F99" }
        Text { anchors.top: parent.bottom; anchors.right: parent.right; text: slider.to + "min"; font.pixelSize: 11 * panel.s; color: panel.theme ? panel.theme.color5 : "#8A8F99" }
        MouseArea {
            anchors.fill: parent
            property int last: -1
            function write(x) {
                var v = slider.valueAt(x - slider.handle / 2)
                // Every whole minute the handle reaches is written, not only the last.
                if (v !== last && panel.manager) {
                    last = v
                    panel.manager.writeSleepTime(v)
                }
            }
            onPressed: { last = slider.value; write(mouse.x) }
            onPositionChanged: if (pressed) write(mouse.x)
        }
    }
}
