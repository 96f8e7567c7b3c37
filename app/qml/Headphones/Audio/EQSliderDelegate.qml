import QtQuick 2.15
import QtQuick.Controls 2.15

// One vertical band slider, -20 to 20 dB in whole steps, its value on the handle.
Item {
    id: band
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int index: 0
    property string label: ""
    property int value: 0
    signal moved(int index, int value)
    signal pressed(int index)

    width: 56 * s
    Slider {
        id: slider
        objectName: "bandSlider" + band.index
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: caption.top
        anchors.bottomMargin: 8 * band.s
        orientation: Qt.Vertical
        from: -20
        to: 20
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: band.value
        onMoved: band.moved(band.index, Math.round(value))
        onPressedChanged: if (pressed) band.pressed(band.index)
        handle: Rectangle {
            x: slider.leftPadding + slider.availableWidth / 2 - width / 2
            y: slider.topPadding + slider.visualPosition * (slider.availableHeight - height)
            width: 44 * band.s
            height: 22 * band.s
            radius: height / 2
            color: band.theme ? band.theme.color2 : "#1E2024"
            Text {
                anchors.centerIn: parent
                text: Math.round(slider.value) + " dB"
                font.pixelSize: 11 * band.s
                // The page's own colour on the strong handle, in both themes.
                color: band.theme ? band.theme.color7 : "#FFFFFF"
            }
        }
    }
    Text {
        id: caption
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        text: band.label
        font.pixelSize: 12 * band.s
        font.family: band.fonts ? band.fonts.oppoSansM : ""
        color: band.theme ? band.theme.color5 : "#949EA6"
    }
}
