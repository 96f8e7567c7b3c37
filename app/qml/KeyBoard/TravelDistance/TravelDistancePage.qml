import QtQuick 2.15
import "../../Controls"

// The travel sub-page: the live key level, the trigger stroke, the RT mode switch
// and the rapid-trigger panel (dead zone, trigger and reset sensitivities, and on a
// café board the global RT configurations).
Item {
    id: root
    property real s: 1
    property var theme
    property var fonts
    property var manager
    property bool cafe: false
    readonly property int physicalTravel: manager && manager.physicalTravel > 0 ? manager.physicalTravel : 350
    readonly property real travelMm: Math.round(physicalTravel) / 100
    readonly property int level: manager ? manager.pressKeyLevel : 0
    readonly property int tTravel: manager ? manager.ttTravel : 0
    readonly property bool rtOn: manager ? manager.conRTriggerSwitch : false
    readonly property var configColours: ["#F8A7A7", "#FFC369", "#84EDCD", "#97B9FF"]

    signal calibrationBtnClicked()

    function setSensitivity() {
        var press = cafe ? Math.round(pressCafe.value * 100) : pressLevel.valueOf(pressLevel.level)
        var release = cafe ? Math.round(releaseCafe.value * 100) : releaseLevel.valueOf(releaseLevel.level)
        manager.setSensitivityForSlider(press, release)
        manager.setSensitivity(press, release)
    }
    function setDeadsitivity() {
        manager.setDeadZone(Math.round(deadLevel.value / 255 * travelMm * 100))
    }
    function panelColor() { return theme ? theme.color7 : "#FFFFFF" }
    function textColor() { return theme ? theme.color1 : "#1F2329" }
    function greyColor() { return theme ? theme.color5 : "#8A8F99" }

    component Panel: Rectangle {
        radius: 12 * root.s
        color: root.panelColor()
    }
    component Title: Text {
        font.pixelSize: 16 * root.s
        font.family: root.fonts ? root.fonts.oppoSansM : ""
        color: root.textColor()
    }
    component Note: Text {
        font.pixelSize: 12 * root.s
        color: root.greyColor()
        wrapMode: Text.WordWrap
    }

    Row {
        anchors.fill: parent
        anchors.margins: 16 * root.s
        spacing: 16 * root.s

        // Live key level.
        Panel {
            width: 300 * root.s
            height: parent.height
            Rectangle {
                objectName: "calibrationButton"
                x: 16 * root.s; y: 16 * root.s
                width: 120 * root.s; height: 32 * root.s
                radius: 8 * root.s
                color: root.theme ? root.theme.themeOneColor : "#5C8DFF"
                Text { anchors.centerIn: parent; text: qsTr("Calibration"); color: "#FFFFFF"; font.pixelSize: 13 * root.s }
                MouseArea { anchors.fill: parent; onReleased: root.calibrationBtnClicked() }
            }
            Title { x: 16 * root.s; y: 64 * root.s; text: qsTr("Key Level Indication") }
            Canvas {
                id: gauge
                objectName: "levelGauge"
                x: 40 * root.s; y: 100 * root.s
                width: 220 * root.s; height: 120 * root.s
                property int level: root.level
                onLevelChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.reset()
                    var cx = width / 2, cy = height - 4 * root.s, r = width / 2 - 10 * root.s
                    ctx.lineWidth = 12 * root.s
                    ctx.strokeStyle = root.theme ? root.theme.color4 : "#E3E5EA"
                    ctx.beginPath(); ctx.arc(cx, cy, r, Math.PI, 2 * Math.PI); ctx.stroke()
                    var trigger = Math.round(255 * (root.tTravel / 100) / root.travelMm)
                    ctx.strokeStyle = level < trigger ? "#97B9FF" : "#5C8DFF"
                    ctx.beginPath(); ctx.arc(cx, cy, r, Math.PI, Math.PI + level / 255 * Math.PI); ctx.stroke()
                    var angle = (level === 0 ? 261 : (275 + level / 255 * 184) % 360) * Math.PI / 180
                    ctx.lineWidth = 3 * root.s
                    ctx.strokeStyle = root.textColor()
                    ctx.beginPath(); ctx.moveTo(cx, cy)
                    ctx.lineTo(cx + (r - 20 * root.s) * Math.sin(angle), cy - (r - 20 * root.s) * Math.cos(angle))
                    ctx.stroke()
                }
            }
            Text {
                objectName: "levelText"
                anchors.horizontalCenter: gauge.horizontalCenter
                y: gauge.y + gauge.height + 6 * root.s
                text: "~" + root.level + "(≈" + (root.level / 255 * root.travelMm).toFixed(2) + "mm)"
                font.pixelSize: 16 * root.s
                color: root.textColor()
            }
            Text { x: gauge.x; y: gauge.y + gauge.height + 6 * root.s; text: "0"; color: root.greyColor(); font.pixelSize: 11 * root.s }
            Text { x: gauge.x + gauge.width - width; y: gauge.y + gauge.height + 6 * root.s; text: "255"; color: root.greyColor(); font.pixelSize: 11 * root.s }
            Note {
                x: 16 * root.s; width: parent.width - 32 * root.s
                anchors.bottom: parent.bottom; anchors.bottomMargin: 12 * root.s
                text: qsTr("Illustration is not displayed correctly,is for reference only")
            }
        }

        // Trigger stroke.
        Panel {
            width: 480 * root.s
            height: parent.height
            Title { x: 16 * root.s; y: 16 * root.s; text: qsTr("Set trigger stroke") }
            CustomMTSlider {
                id: travelSlider
                objectName: "travelSlider"
                x: 16 * root.s; y: 64 * root.s
                width: parent.width - 32 * root.s
                s: root.s
                theme: root.theme
                cafe: root.cafe
                from: root.manager ? root.manager.minimumSensitivity / 10 : 0.05
                to: root.manager ? root.manager.maximumSensitivity / 100 : 3.3
                value: root.manager ? root.manager.travel / 100 : 0.3
                onReleased: if (root.manager) root.manager.setTriggerTravel(Math.round(travelSlider.round2(value) * 100))
            }
            Text { x: 16 * root.s; y: 108 * root.s; text: root.cafe ? "0.1" : "0.05"; color: root.greyColor(); font.pixelSize: 11 * root.s }
            Text { x: parent.width - width - 16 * root.s; y: 108 * root.s; text: "3.3"; color: root.greyColor(); font.pixelSize: 11 * root.s }
            Title { x: 16 * root.s; y: 140 * root.s; text: qsTr("Initial trigger stroke"); font.pixelSize: 14 * root.s }
            MmSlider {
                id: initialSlider
                objectName: "initialTriggerSlider"
                x: 16 * root.s; y: 166 * root.s
                width: parent.width - 32 * root.s; height: 30 * root.s
                s: root.s; theme: root.theme
                from: root.cafe ? 0.1 : 0.05; to: 0.3
                value: Math.min(0.3, travelSlider.value)
                enabled: travelSlider.value <= 0.3 && !root.cafe
                opacity: enabled ? 1 : 0.4
                onReleased: if (root.manager) root.manager.setTriggerTravel(Math.round(Math.round(value * 100) / 100 * 100))
            }
            Text {
                visible: initialSlider.value < 0.15
                x: 16 * root.s; y: 200 * root.s; width: parent.width - 32 * root.s
                wrapMode: Text.WordWrap
                font.pixelSize: 11 * root.s
                color: "#F5A623"
                text: qsTr("When the initial trigger value is less than 0.15mm,false triggering and automatic triggering may occur.Please set it carefully; it is recommended to be greater than 0.15mm.")
            }
            Title { x: 16 * root.s; y: 240 * root.s; text: qsTr("RT mode") }
            Note {
                x: 16 * root.s; y: 266 * root.s; width: parent.width - 100 * root.s
                text: qsTr("Dynamically adjust trigger and reset travel based on the intent of pressing or releasing the key")
            }
            CustomToggleButton {
                objectName: "rtToggle"
                x: parent.width - width - 16 * root.s; y: 240 * root.s
                s: root.s; theme: root.theme
                checked: root.rtOn
                onClicked: if (root.manager) { root.manager.conRTriggerSwitch = checked; root.manager.setCRTSwitch(checked) }
            }
        }

        // Rapid trigger.
        Panel {
            id: rtPanel
            width: parent.width - 300 * root.s - 480 * root.s - 32 * root.s
            height: parent.height
            Item {
                id: deadZoneBox
                x: 16 * root.s; y: 16 * root.s
                width: 120 * root.s; height: parent.height - 32 * root.s
                Title { text: qsTr("Bottom dead zone"); font.pixelSize: 14 * root.s }
                MmSlider {
                    id: deadLevel
                    objectName: "deadZoneSlider"
                    visible: !root.cafe
                    vertical: true
                    x: 10 * root.s; y: 40 * root.s
                    width: 30 * root.s; height: parent.height - 60 * root.s
                    s: root.s; theme: root.theme
                    from: 0; to: 50; stepSize: 1
                    value: root.manager ? Math.round(root.manager.deadZone / root.physicalTravel * 255) : 0
                    onReleased: root.setDeadsitivity()
                }
                MmSlider {
                    id: deadCafe
                    visible: root.cafe
                    vertical: true
                    x: 10 * root.s; y: 40 * root.s
                    width: 30 * root.s; height: parent.height - 60 * root.s
                    s: root.s; theme: root.theme
                    from: 0; to: 0.69; stepSize: 0.01
                    value: root.manager ? root.manager.deadZone / 100 : 0
                    onReleased: if (root.manager) root.manager.setDeadZone(Math.round(value * 100))
                }
                Text { x: 48 * root.s; y: 40 * root.s; text: root.cafe ? "0.69mm" : "50 0.69mm"; color: root.greyColor(); font.pixelSize: 11 * root.s }
                Text { x: 48 * root.s; y: parent.height - 36 * root.s; text: root.cafe ? "0mm" : "0 0mm"; color: root.greyColor(); font.pixelSize: 11 * root.s }
            }
            Column {
                x: deadZoneBox.x + deadZoneBox.width + 16 * root.s; y: 16 * root.s
                width: parent.width - x - 16 * root.s
                spacing: 8 * root.s
                Title { text: qsTr("RT trigger sensitivity"); font.pixelSize: 14 * root.s }
                CustomSensitivitySlider1_New {
                    id: pressLevel
                    objectName: "pressLevelSlider"
                    visible: !root.cafe
                    width: parent.width; s: root.s; theme: root.theme
                    physicalTravel: root.physicalTravel
                    allowSmall: root.manager ? root.manager.limitingTriggerSwitch : false
                    sensitivity: root.manager ? root.manager.actuationSensitivity : 7
                    onLevelChanged: if (symmetricButton.checked && releaseLevel.level !== level) releaseLevel.level = level
                    onLevelSet: root.setSensitivity()
                }
                MmSlider {
                    id: pressCafe
                    visible: root.cafe
                    width: parent.width; height: 30 * root.s; s: root.s; theme: root.theme
                    from: 0.1; to: 3.3; stepSize: 0.1
                    value: root.manager ? root.manager.actuationSensitivity / 100 : 0.1
                    onMoved: if (root.manager && root.manager.symmetric) { root.manager.actuationSensitivity = value * 100; root.manager.resetSensitivity = value * 100 }
                    onReleased: root.setSensitivity()
                }
                Rectangle {
                    id: symmetricButton
                    objectName: "symmetricButton"
                    property bool checked: root.manager ? root.manager.symmetric : true
                    enabled: !root.cafe || (root.manager && root.manager.globalRTConfigID === 3)
                    width: 28 * root.s; height: 28 * root.s; radius: 6 * root.s
                    opacity: enabled ? 1 : 0.4
                    color: checked ? (root.theme ? root.theme.themeOneColor : "#5C8DFF") : root.panelColor()
                    border.color: root.theme ? root.theme.color4 : "#E3E5EA"
                    Text { anchors.centerIn: parent; text: "⇅"; color: parent.checked ? "#FFFFFF" : root.textColor() }
                    MouseArea { anchors.fill: parent; onClicked: if (root.manager) root.manager.symmetric = !root.manager.symmetric }
                }
                Title { text: qsTr("RT reset sensitivity"); font.pixelSize: 14 * root.s }
                CustomSensitivitySlider1_New {
                    id: releaseLevel
                    objectName: "releaseLevelSlider"
                    visible: !root.cafe
                    width: parent.width; s: root.s; theme: root.theme
                    physicalTravel: root.physicalTravel
                    allowSmall: pressLevel.allowSmall
                    sensitivity: root.manager ? root.manager.resetSensitivity : 7
                    onLevelChanged: if (symmetricButton.checked && pressLevel.level !== level) pressLevel.level = level
                    onLevelSet: root.setSensitivity()
                }
                MmSlider {
                    id: releaseCafe
                    visible: root.cafe
                    width: parent.width; height: 30 * root.s; s: root.s; theme: root.theme
                    from: 0.1; to: 3.3; stepSize: 0.1
                    value: root.manager ? root.manager.resetSensitivity / 100 : 0.1
                    onReleased: root.setSensitivity()
                }
                Row {
                    visible: !root.cafe
                    spacing: 8 * root.s
                    Note { width: 260 * root.s; text: qsTr("Allows RT sensitivity and trigger distance of less than 0.1mm") }
                    CustomToggleButton {
                        objectName: "limitingToggle"
                        s: root.s; theme: root.theme
                        checked: root.manager ? root.manager.limitingTriggerSwitch : false
                        onClicked: {
                            if (!root.manager)
                                return
                            root.manager.setLimitingSwitch(checked)
                            root.manager.limitingTriggerSwitch = checked
                            pressLevel.refresh()
                            releaseLevel.refresh()
                            root.setSensitivity()
                        }
                    }
                }
                Column {
                    visible: root.cafe
                    spacing: 6 * root.s
                    Title { text: qsTr("RT toggle key"); font.pixelSize: 14 * root.s }
                    Row {
                        spacing: 8 * root.s
                        Repeater {
                            model: 4
                            Rectangle {
                                objectName: "rtConfigButton" + index
                                readonly property bool checked: root.manager && root.manager.globalRTConfigID === index
                                width: 78 * root.s; height: 30 * root.s; radius: 6 * root.s
                                color: checked ? root.configColours[index] : root.panelColor()
                                border.color: root.theme ? root.theme.color4 : "#E3E5EA"
                                Text {
                                    anchors.centerIn: parent
                                    font.pixelSize: 12 * root.s
                                    color: root.textColor()
                                    text: index === 3 ? qsTr("Customize")
                                        : "≈" + ((root.manager ? [root.manager.globalRT0, root.manager.globalRT1, root.manager.globalRT2][index] : 0) / 100).toFixed(1) + "mm"
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: {
                                        if (!root.manager)
                                            return
                                        root.manager.globalRTConfigID = index
                                        root.manager.writeGlobalRTConfigID(index)
                                        if (index !== 3)
                                            root.manager.symmetric = true
                                    }
                                }
                            }
                        }
                    }
                }
            }
            // While RT is off the RT controls take no clicks.
            Rectangle {
                objectName: "rtCover"
                visible: !root.rtOn
                anchors.fill: parent
                radius: parent.radius
                color: root.panelColor()
                opacity: 0.5
                MouseArea { anchors.fill: parent }
            }
        }
    }
}
