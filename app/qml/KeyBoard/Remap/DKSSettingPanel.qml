import QtQuick 2.15
import "../../Controls"
import "DksLogic.js" as Dks

// The dynamic keystroke panel: the keystroke drawn as a U-shaped track with a
// round button at each of its four positions and a slider from buttons 1 to 3 to
// the position where their functions are released. All state is the manager's.
Rectangle {
    id: panel
    objectName: "dksSettingPanel"
    property real s: 1
    property QtObject theme
    property QtObject manager: typeof kb_remap_manager !== "undefined" ? kb_remap_manager : null
    readonly property bool a1: manager ? manager.roundBtn1Activated : false
    readonly property bool a2: manager ? manager.roundBtn2Activated : false
    readonly property bool a3: manager ? manager.roundBtn3Activated : false
    // The slider ends in canvas coordinates (unscaled) with their angles.
    property var ends: ({ 1: { x: 27, y: 27, angle: 180 }, 2: { x: 53, y: 169, angle: 149 }, 3: { x: 191, y: 149, angle: 30 } })
    property var snapper: Dks.createSnapper()
    // Time source of the snap clock; a test may replace it.
    property var now: function() { return Date.now() }
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"

    function buttonAt(n) { return [null, button1, button2, button3, button4][n] }
    function sliderAt(n) { return [null, slider1, slider2, slider3][n] }
    function active(n) { return [false, a1, a2, a3, manager ? manager.roundBtn4Activated : false][n] }
    function moveEnd(n, x, y, angle) {
        var e = ends
        e[n] = { x: x, y: y, angle: angle }
        ends = e
        sliderAt(n).requestPaint()
        Dks.moved(snapper, n, now())
        snapTimer.start()
    }
    // What the manager's resetSlider asks: a button activated with its names and
    // its slider put at its release position.
    function resetSlider(position, releasePosition, t1, t2, t3, t4) {
        if (!manager)
            return
        manager["roundBtn" + position + "Activated"] = true
        var b = buttonAt(position)
        b.text1 = t1; b.text2 = t2; b.text3 = t3; b.text4 = t4
        if (position > 3)
            return
        manager["releasePosition" + position] = releasePosition
        var p = Dks.endPoint(position, releasePosition)
        if (p) {
            var e = ends
            e[position] = p
            ends = e
        }
        sliderAt(position).requestPaint()
    }
    function snapDue() {
        var ready = Dks.due(snapper, now())
        for (var i = 0; i < ready.length; ++i) {
            var n = ready[i]
            if (!active(n))
                continue
            var e = ends[n]
            var end = Dks.snapEnd(n, e.angle, e.y, a1, a2, a3)
            var p = Dks.endPoint(n, end)
            if (p) {
                var all = ends
                all[n] = p
                ends = all
            }
            manager.dragSlider(buttonAt(n), end)
            sliderAt(n).requestPaint()
        }
        if (!Dks.pending(snapper))
            snapTimer.stop()
    }
    Component.onCompleted: if (manager) manager.resetSlider.connect(resetSlider)

    Timer {
        id: snapTimer
        interval: 50
        repeat: true
        onTriggered: panel.snapDue()
    }

    CustomTextButton {
        objectName: "dksApply"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8 * panel.s
        width: 56 * panel.s
        height: 26 * panel.s
        s: panel.s
        theme: panel.theme
        text: qsTr("Apply")
        enabled: panel.manager ? panel.manager.enabled : false
        onClicked: {
            panel.manager.type = 12
            panel.manager.setKeyInfo()
        }
    }

    Item {
        id: track
        objectName: "dksTrack"
        width: 193 * panel.s
        height: 205 * panel.s
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24 * panel.s
        Canvas {
            anchors.fill: parent
            onPaint: {
                var c = getContext("2d")
                c.reset()
                c.scale(panel.s, panel.s)
                c.lineWidth = 54
                c.lineCap = "round"
                c.strokeStyle = "#F4F6F7"
                c.beginPath()
                c.moveTo(27, 27)
                c.lineTo(27, 104)
                c.arc(96.5, 104, 69.5, Math.PI, 0, true)
                c.lineTo(166, 27)
                c.stroke()
            }
        }
        Repeater {
            model: 3
            Canvas {
                id: sliderCanvas
                readonly property int n: index + 1
                objectName: "dksSlider" + n
                anchors.fill: parent
                property bool wasActive: false
                property color colour: n === 1 ? (panel.theme ? panel.theme.themeOneColor : "#97B9FF")
                                      : n === 2 ? (panel.theme ? panel.theme.funcColor2 : "#F8A7A7")
                                                : (panel.theme ? panel.theme.funcColor5 : "#FFC369")
                onPaint: {
                    var c = getContext("2d")
                    c.reset()
                    if (!panel.active(n)) {
                        wasActive = false
                        return
                    }
                    wasActive = true
                    var e = panel.ends[n]
                    var parts = Dks.sliderParts(n, e.x, e.y, e.angle, panel.a2, panel.a3)
                    c.scale(panel.s, panel.s)
                    c.lineWidth = 54
                    c.lineCap = "round"
                    c.strokeStyle = colour
                    c.globalAlpha = 0.85
                    c.beginPath()
                    for (var i = 0; i < parts.length; ++i) {
                        var p = parts[i]
                        if (p.kind === "line") {
                            c.moveTo(p.x, p.y1)
                            c.lineTo(p.x, p.y2)
                        } else {
                            c.moveTo(96.5 + 69.5 * Math.cos(p.from * Math.PI / 180), 104 + 69.5 * Math.sin(p.from * Math.PI / 180))
                            c.arc(96.5, 104, 69.5, p.from * Math.PI / 180, p.to * Math.PI / 180, true)
                        }
                    }
                    c.stroke()
                }
                Component.onCompleted: {
                    if (n === 1) panel.slider1 = sliderCanvas
                    else if (n === 2) panel.slider2 = sliderCanvas
                    else panel.slider3 = sliderCanvas
                }
                Connections {
                    target: panel
                    function onA1Changed() { sliderCanvas.requestPaint() }
                    function onA2Changed() { sliderCanvas.requestPaint() }
                    function onA3Changed() { sliderCanvas.requestPaint() }
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            onPositionChanged: {
                if (!pressed || (panel.manager && panel.manager.displayed))
                    return
                var x = mouse.x / panel.s
                var y = mouse.y / panel.s
                var angle = Dks.angleAt(x, y)
                var f = Dks.followers(panel.a1, panel.a2, panel.a3, angle)
                for (var i = 0; i < f.length; ++i)
                    panel.moveEnd(f[i], x, y, angle)
            }
        }
        Repeater {
            model: [
                { n: 1, x: 0, y: 0 },
                { n: 2, x: 9, y: 112 },
                { n: 3, x: 193 - 9 - 54, y: 112 },
                { n: 4, x: 193 - 54, y: 0 }
            ]
            DKSRoundButton {
                id: round
                objectName: "roundButton" + modelData.n
                s: panel.s
                x: modelData.x * panel.s
                y: modelData.y * panel.s
                position: modelData.n
                manager: panel.manager
                activated: panel.manager ? panel.manager["roundBtn" + modelData.n + "Activated"] : false
                activatedColor: modelData.n === 1 ? (panel.theme ? panel.theme.themeOneColor : "#97B9FF")
                               : modelData.n === 2 ? (panel.theme ? panel.theme.funcColor2 : "#F8A7A7")
                               : modelData.n === 3 ? (panel.theme ? panel.theme.funcColor5 : "#FFC369") : "#A8E6CF"
                onM_clicked: panel.manager.onRoundBtnClicked(round)
                onM_dragged: function(mx, my) {
                    if (modelData.n > 3 || !panel.active(modelData.n))
                        return
                    var p = round.mapToItem(track, mx, my)
                    m_x = p.x / panel.s
                    m_y = p.y / panel.s
                    m_angle = Dks.angleAt(m_x, m_y)
                    panel.moveEnd(modelData.n, m_x, m_y, m_angle)
                }
                Component.onCompleted: {
                    if (modelData.n === 1) panel.button1 = round
                    else if (modelData.n === 2) panel.button2 = round
                    else if (modelData.n === 3) panel.button3 = round
                    else panel.button4 = round
                }
            }
        }
    }
    property var button1
    property var button2
    property var button3
    property var button4
    property var slider1
    property var slider2
    property var slider3

    Text { x: track.x - width - 6 * panel.s; y: track.y + 20 * panel.s; text: "0.2mm"; font.pixelSize: 11 * panel.s; color: panel.theme ? panel.theme.color5 : "#949EA6" }
    Text { x: track.x - width - 6 * panel.s; y: track.y + 130 * panel.s; text: "3.3mm"; font.pixelSize: 11 * panel.s; color: panel.theme ? panel.theme.color5 : "#949EA6" }
    Text { x: track.x + track.width + 6 * panel.s; y: track.y + 20 * panel.s; text: "0.2mm"; font.pixelSize: 11 * panel.s; color: panel.theme ? panel.theme.color5 : "#949EA6" }
    Text { x: track.x + track.width + 6 * panel.s; y: track.y + 130 * panel.s; text: "3.3mm"; font.pixelSize: 11 * panel.s; color: panel.theme ? panel.theme.color5 : "#949EA6" }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10 * panel.s
        spacing: 4 * panel.s
        Image {
            width: 14 * panel.s
            height: 14 * panel.s
            sourceSize: Qt.size(width, height)
            source: "qrc:/Image/Function/Performance/prompt.svg"
        }
        Text {
            width: panel.width - 40 * panel.s
            wrapMode: Text.Wrap
            text: qsTr("A key can achieve up to 4 functions based on press and release levels")
            font.pixelSize: 10 * panel.s
            color: panel.theme ? panel.theme.color5 : "#949EA6"
        }
    }
    // The delete cursor over a name on a round button.
    Rectangle {
        objectName: "deleteCursor"
        visible: panel.manager ? panel.manager.cursorVisible : false
        readonly property point at: panel.manager ? panel.mapFromGlobal(panel.manager.cursorX, panel.manager.cursorY) : Qt.point(0, 0)
        x: at.x
        y: at.y
        z: 10
        width: 28 * panel.s
        height: 40 * panel.s
        color: "transparent"
        Text { anchors.centerIn: parent; text: "✕"; color: "#ED2020"; font.pixelSize: 18 * panel.s; font.bold: true }
    }
}
