import QtQuick 2.15
import QtQuick.Controls 2.15

// The device picture's tip "Click to enter" while the pointer rests on it. A file
// of its own, so that the device list draws its first frame without the
// controls module.
Item {
    property bool shown: false
    // The tip is one shared popup: entering the device takes the page away, and
    // a tip still waiting out its delay would then open with no window to open in.
    Component.onDestruction: ToolTip.hide()
    ToolTip.visible: shown
    ToolTip.text: qsTranslate("DeviceList", "Click to enter")
    ToolTip.delay: 500
}
