import QtQuick 2.15
import QtQuick.Controls 2.15

// A Switch in the theme's colours, as CustomToggleButton draws its track: the
// accent when on, the theme's neutral grey when off, so that an "off" switch
// never looks lit on the dark pages.
Switch {
    id: control
    readonly property bool darkTheme: typeof themeManager !== "undefined" && themeManager
                                      ? themeManager.currentTheme === "DarkTheme.qml" : false
    // The page's scale: the track, the knob and the paddings are drawn at it.
    property real s: 1
    padding: 6 * s
    spacing: 6 * s

    indicator: Rectangle {
        objectName: "switchTrack"
        implicitWidth: 56 * control.s
        implicitHeight: 28 * control.s
        x: control.text ? control.leftPadding : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? "#205EFF" : (control.darkTheme ? "#52555D" : "#BCBFC8")
        opacity: control.enabled ? 1 : 0.4
        border.width: control.visualFocus ? 2 * control.s : 0
        border.color: "#97B9FF"

        Rectangle {
            objectName: "switchKnob"
            readonly property real inset: 3 * control.s
            width: parent.height - 2 * inset
            height: width
            radius: width / 2
            y: inset
            x: control.checked ? parent.width - width - inset : inset
            color: control.down ? "#E8EAED" : "#FFFFFF"
            Behavior on x { enabled: !control.down; NumberAnimation { duration: 120 } }
        }
    }
}
