import QtQuick 2.15

// A level slider of the rapid-trigger sensitivities: a sensitivity s (0.01 mm) is
// shown as the level round(s / physicalTravel x 255), clamped to levels 7 to 100
// (1 to 100 while small values are allowed); the value a level stands for is
// Math.round(L / 255 x M x 100) in 0.01 mm, M the physical travel in millimetres.
Item {
    id: slider
    property real s: 1
    property QtObject theme
    property int physicalTravel: 350
    property int sensitivity: 7
    property bool allowSmall: false
    // The level its partner holds while the two move together; -1: none.
    property int followLevel: -1
    readonly property int minimumLevel: allowSmall ? 1 : 7
    readonly property int maximumLevel: 100
    // A view of the owner's sensitivity: while the handle is held (or a button
    // steps it) the held level, else the partner's held level, else the level of
    // `sensitivity`, which follows the manager whether or not the keyboard took
    // what was asked.
    readonly property bool holding: area.holding
    readonly property int heldLevel: area.heldLevel
    readonly property int level: holding ? heldLevel : (followLevel >= 0 ? clampLevel(followLevel) : levelOf(sensitivity))
    readonly property real millimetres: Math.round(level / 255 * travelMm() * 100) / 100
    readonly property real handleSize: 18 * s
    readonly property real track: width - handleSize

    // A drag end or a button: the value to send, asked while the level still shows.
    signal levelSet(int value)

    function travelMm() { return Math.round(physicalTravel) / 100 }
    function rawLevel(v) { return physicalTravel > 0 ? Math.round(v / physicalTravel * 255) : 0 }
    function clampLevel(l) { return Math.max(allowSmall ? 1 : 7, Math.min(maximumLevel, l)) }
    function levelOf(v) { return clampLevel(rawLevel(v)) }
    function valueOf(l) { return Math.round(l / 255 * travelMm() * 100) }
    function levelAt(x) {
        var f = Math.max(0, Math.min(1, x / Math.max(1, track)))
        return clampLevel(allowSmall ? Math.round(100 * f) : Math.round(7 + 93 * f))
    }
    function positionOf(l) {
        return allowSmall ? l / 100 * track : (l - 7) / 93 * track
    }
    // The minus and plus buttons: one level down or up within the range.
    function step(delta) {
        area.heldLevel = clampLevel(level + delta)
        area.holding = true
        levelSet(valueOf(area.heldLevel))
        area.holding = false
    }

    implicitWidth: 300 * s
    implicitHeight: 40 * s

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        x: slider.handleSize / 2
        width: slider.track
        height: 4 * slider.s
        radius: height / 2
        color: slider.theme ? slider.theme.color4 : "#E3E5EA"
        Rectangle {
            width: Math.max(0, slider.positionOf(slider.level))
            height: parent.height
            radius: parent.radius
            color: slider.theme ? slider.theme.themeOneColor : "#5C8DFF"
        }
    }
    Rectangle {
        id: handle
        objectName: "handle"
        x: Math.max(0, slider.positionOf(slider.level))
        anchors.verticalCenter: parent.verticalCenter
        width: slider.handleSize
        height: slider.handleSize
        radius: width / 2
        color: "#FFFFFF"
        border.width: 3 * slider.s
        border.color: slider.theme ? slider.theme.themeOneColor : "#5C8DFF"
    }
    Text {
        objectName: "levelLabel"
        anchors.top: handle.bottom
        anchors.horizontalCenter: handle.horizontalCenter
        text: slider.level + "(≈" + slider.millimetres.toFixed(2) + "mm)"
        font.pixelSize: 11 * slider.s
        color: slider.theme ? slider.theme.color1 : "#1F2329"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        property bool holding: false
        property int heldLevel: 0
        onPressed: {
            heldLevel = slider.levelAt(mouse.x - slider.handleSize / 2)
            holding = true
        }
        onPositionChanged: if (holding) heldLevel = slider.levelAt(mouse.x - slider.handleSize / 2)
        onReleased: {
            if (!holding)
                return
            slider.levelSet(slider.valueOf(heldLevel))
            holding = false
        }
        onCanceled: holding = false
    }
}
