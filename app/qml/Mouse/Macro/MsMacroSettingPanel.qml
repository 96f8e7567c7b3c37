import QtQuick 2.15

// The recorded events and playback settings of the macro being edited.
Item {
    id: panel
    property real s: 1
    width: 1051 * s
    height: 270 * s

    function stopRecording() {}
}
