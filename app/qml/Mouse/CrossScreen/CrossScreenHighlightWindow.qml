import QtQuick 2.15
import QtQuick.Window 2.15

// The strip along the screen edge while the pointer is pushed against it: a
// frameless top-level tool-tip window of its own, half transparent, placed by
// the cross-screen manager's sig_showDialog and hidden by sig_hideDialog.
Window {
    id: strip
    property QtObject manager
    flags: Qt.FramelessWindowHint | Qt.ToolTip | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    transientParent: null
    color: "#FFFFFF"
    opacity: 0.5
    visible: false
    width: 20
    height: 20

    // Its OpenGL context takes its later frames' vertex array form before the
    // strip's first frame (the main view's `window`; absent where the page is
    // hosted without it).
    Component.onCompleted: {
        if (typeof window !== "undefined" && window && window.prepareOwnWindow)
            window.prepareOwnWindow(strip)
    }

    Connections {
        target: strip.manager
        ignoreUnknownSignals: true
        function onSig_showDialog(x, y, width, height) {
            strip.x = x
            strip.y = y
            strip.width = width
            strip.height = height
            strip.show()
        }
        function onSig_hideDialog() { strip.hide() }
    }
}
