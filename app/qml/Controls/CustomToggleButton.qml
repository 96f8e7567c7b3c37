import QtQuick 2.15

// A two-state switch. A click turns a checkable switch over and then emits
// clicked(), so a handler reads the new state from `checked`; a switch that is not
// checkable only emits clicked() and leaves `checked` to its owner.
Item {
    id: toggleButton
    property real s: typeof window !== "undefined" && window ? window.scale : 1
    property QtObject theme
    property bool checked: false
    property bool checkable: true
    readonly property bool hovered: area.hovered
    readonly property bool pressed: area.pressed

    signal clicked()

    function toggle() {
        if (checkable)
            checked = !checked
        clicked()
    }

    implicitWidth: 46 * s
    implicitHeight: 20 * s
    opacity: enabled ? 1 : 0.4

    Rectangle {
        id: track
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: toggleButton.checked
               ? (toggleButton.theme ? toggleButton.theme.auxiliaryColor : "#205EFF")
               : (toggleButton.theme ? toggleButton.theme.neutral7 : "#BCBFC8")
        border.width: toggleButton.hovered ? 1 : 0
        border.color: toggleButton.theme ? toggleButton.theme.themeOneColor : "#97B9FF"

        Rectangle {
            id: knob
            objectName: "knob"
            readonly property real inset: 2 * toggleButton.s
            width: parent.height - 2 * inset
            height: width
            radius: width / 2
            y: inset
            x: toggleButton.checked ? parent.width - width - inset : inset
            color: "#FFFFFF"
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }

    TrMouseArea {
        id: area
        objectName: "toggleArea"
        anchors.fill: parent
        enabled: toggleButton.enabled
        onClicked: toggleButton.toggle()
    }
}
