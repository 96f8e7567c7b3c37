import QtQuick 2.15
import QtQuick.Controls 2.15

// The interval slider of the mod-tap and toggle panels: 10 to 2000 ms. It emits
// m_moved() only when the user moves the handle, so that bound updates from the
// manager never write back.
Slider {
    id: slider
    property real s: 1
    property QtObject theme
    signal m_moved()
    width: 253 * s
    height: 20 * s
    from: 10
    to: 2000
    stepSize: 1
    value: 1000
    onMoved: m_moved()
    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: 8 * slider.s
        radius: height / 2
        color: slider.theme ? slider.theme.neutral7 : "#E4E7EB"
        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: parent.radius
            color: slider.theme ? slider.theme.themeOneColor : "#97B9FF"
        }
    }
    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: 16 * slider.s
        height: 16 * slider.s
        radius: width / 2
        color: "#FFFFFF"
        border.color: slider.theme ? slider.theme.themeOneColor : "#97B9FF"
        border.width: 3 * slider.s
    }
}
