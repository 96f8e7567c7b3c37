import QtQuick 2.15
import "../../Controls"

// The travel sub-page: the live key level, the trigger stroke, the RT mode switch
// and the rapid-trigger panel (dead zone, trigger and reset sensitivities, and on a
// café board the global RT configurations). Every control is a view of its
// manager property: it shows what it holds while the user moves it, asks the
// manager at the end, and shows the manager's value again, which is the
// keyboard's when it refused.
Item {
    id: root
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager
    property bool cafe: false
    readonly property int physicalTravel: manager && manager.physicalTravel > 0 ? manager.physicalTravel : 350
    readonly property real travelMm: Math.round(physicalTravel) / 100
    readonly property int level: manager ? manager.pressKeyLevel : 0
    readonly property int tTravel: manager ? manager.ttTravel : 0
    readonly property bool rtOn: manager ? manager.conRTriggerSwitch : false
    readonly property var configColours: ["#F8A7A7", "#FFC369", "#84EDCD", "#97B9FF"]

    signal calibrationBtnClicked()

    // The millimetres the two sensitivity controls show (the RT warning's test).
    readonly property real pressMm: cafe ? pressCafe.shownValue : pressLevel.millimetres
    readonly property real releaseMm: cafe ? releaseCafe.shownValue : releaseLevel.millimetres

    function setSensitivity() {
        if (!manager)
            return
        var press = cafe ? Math.round(pressCafe.shownValue * 100) : pressLevel.valueOf(pressLevel.level)
        var release = cafe ? Math.round(releaseCafe.shownValue * 100) : releaseLevel.valueOf(releaseLevel.level)
        manager.setSensitivityForSlider(press, release)
        manager.setSensitivity(press, release)
    }
    // The dead zone of a level of the physical travel (0 to 50).
    function setDeadsitivity(level) {
        if (manager)
            manager.setDeadZone(Math.round(level / 255 * travelMm * 100))
    }
    function setCafeSensitivity(mm) {
        var v = Math.round(Math.min(3.3, Math.max(0.1, mm)) * 100)
        if (manager)
            manager.setSensitivity(v, v)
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
    component EndLabel: Text {
        font.pixelSize: 11 * root.s
        color: root.greyColor()
    }
    // The minus and plus buttons at the ends of a slider.
    component StepButton: Rectangle {
        id: stepButton
        property string sign: "+"
        signal clicked()
        width: 22 * root.s
        height: 22 * root.s
        radius: 6 * root.s
        color: root.panelColor()
        border.color: root.theme ? root.theme.color4 : "#E3E5EA"
        Text { anchors.centerIn: parent; text: stepButton.sign; color: root.textColor(); font.pixelSize: 14 * root.s }
        MouseArea { anchors.fill: parent; onClicked: stepButton.clicked() }
    }
    // A help icon whose tip shows while the pointer is over it.
    component HelpIcon: Text {
        id: helpIcon
        property string tip
        text: "ⓘ"
        color: root.greyColor()
        font.pixelSize: 13 * root.s
        MouseArea { id: helpArea; anchors.fill: parent; hoverEnabled: true }
        Rectangle {
            visible: helpArea.containsMouse
            z: 10
            x: helpIcon.width + 4 * root.s
            y: -height / 2
            width: helpText.implicitWidth + 16 * root.s
            height: helpText.implicitHeight + 10 * root.s
            radius: 6 * root.s
            color: "#2F3237"
            Text { id: helpText; anchors.centerIn: parent; text: helpIcon.tip; color: "#FFFFFF"; font.pixelSize: 11 * root.s }
        }
    }
    component Bubble: Rectangle {
        property alias text: bubbleText.text
        radius: 8 * root.s
        color: "#FFF4E0"
        border.color: "#F5A623"
        height: bubbleText.implicitHeight + 12 * root.s
        Text {
            id: bubbleText
            x: 8 * root.s; y: 6 * root.s
            width: parent.width - 16 * root.s
            wrapMode: Text.WordWrap
            font.pixelSize: 11 * root.s
            color: "#B76E00"
        }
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
            id: strokePanel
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
                // The two travel sliders follow each other while one is held.
                value: initialSlider.dragging ? initialSlider.shownValue : (root.manager ? root.manager.travel / 100 : 0.3)
                onReleased: function(v) { if (root.manager) root.manager.setTriggerTravel(Math.round(travelSlider.round2(v) * 100)) }
            }
            EndLabel { x: 16 * root.s; y: 108 * root.s; text: root.cafe ? "0.1" : "0.05" }
            EndLabel { x: parent.width - width - 16 * root.s; y: 108 * root.s; text: "3.3" }
            Title { x: 16 * root.s; y: 140 * root.s; text: qsTr("Initial trigger stroke"); font.pixelSize: 14 * root.s }
            MmSlider {
                id: initialSlider
                objectName: "initialTriggerSlider"
                x: 16 * root.s; y: 166 * root.s
                width: parent.width - 32 * root.s; height: 30 * root.s
                s: root.s; theme: root.theme
                from: root.cafe ? 0.1 : 0.05; to: 0.3
                value: Math.min(0.3, travelSlider.shownValue)
                enabled: travelSlider.shownValue <= 0.3 && !root.cafe
                opacity: enabled ? 1 : 0.4
                onReleased: function(v) { if (root.manager) root.manager.setTriggerTravel(Math.round(Math.round(v * 100) / 100 * 100)) }
            }
            // The marker of 0.15 mm on the initial trigger stroke.
            Rectangle {
                x: initialSlider.x + initialSlider.handleSize / 2
                   + (0.15 - initialSlider.from) / (initialSlider.to - initialSlider.from) * initialSlider.track
                y: initialSlider.y
                width: 2 * root.s; height: initialSlider.height
                color: "#F5A623"
                opacity: 0.7
            }
            Text {
                x: 16 * root.s; y: 200 * root.s
                text: initialSlider.shownValue.toFixed(2) + " mm"
                font.pixelSize: 11 * root.s
                color: initialSlider.shownValue < 0.15 ? "#F5A623" : root.textColor()
                visible: initialSlider.enabled
            }
            // On a café board the initial trigger stroke is not the user's to set.
            Rectangle {
                visible: root.cafe
                x: initialSlider.x; y: initialSlider.y
                width: initialSlider.width; height: initialSlider.height
                color: root.panelColor(); opacity: 0.5
                MouseArea { anchors.fill: parent }
            }
            Title { x: 16 * root.s; y: 240 * root.s; text: qsTr("RT mode") }
            Note {
                x: 16 * root.s; y: 266 * root.s; width: parent.width - 100 * root.s
                text: qsTr("Dynamically adjust trigger and reset travel based on the intent of pressing or releasing the key")
            }
            CustomToggleButton {
                id: rtToggle
                objectName: "rtToggle"
                x: parent.width - width - 16 * root.s; y: 240 * root.s
                s: root.s; theme: root.theme
                // The switch shows the manager's state; a click asks for the other one.
                checkable: false
                checked: root.rtOn
                property bool asked: false
                onClicked: {
                    if (!root.manager)
                        return
                    asked = true
                    root.manager.conRTriggerSwitch = !checked
                    asked = false
                }
                // Every change of its state reaches the manager: the user's is
                // written to the keys; any other (a key clicked, a configuration
                // read, the default reset) is only followed.
                onCheckedChanged: {
                    if (!root.manager)
                        return
                    if (asked)
                        root.manager.setCRTSwitch(checked)
                    else
                        root.manager.followCRTSwitch(checked)
                }
            }
            // Bubble above the panel.
            Bubble {
                objectName: "initialTriggerWarning"
                visible: initialSlider.enabled && initialSlider.shownValue < 0.15
                x: 16 * root.s; y: -height - 6 * root.s
                width: parent.width - 32 * root.s
                text: qsTr("When the initial trigger value is less than 0.15mm,false triggering and automatic triggering may occur.Please set it carefully; it is recommended to be greater than 0.15mm.")
            }
        }
        // Rapid trigger.
        Panel {
            id: rtPanel
            width: parent.width - 300 * root.s - 480 * root.s - 32 * root.s
            height: parent.height
            // The RT controls; on a café board the "RT toggle key" panel lies below them.
            Item {
                id: rtArea
                width: parent.width
                height: root.cafe ? parent.height - toggleKeyBox.height : parent.height
                Item {
                    id: deadZoneBox
                    x: 16 * root.s; y: 16 * root.s
                    width: 136 * root.s; height: parent.height - 32 * root.s
                    Title { id: deadTitle; text: qsTr("Bottom dead zone"); font.pixelSize: 14 * root.s }
                    Note {
                        id: deadNote
                        y: deadTitle.height + 4 * root.s
                        width: parent.width
                        font.pixelSize: 10 * root.s
                        // The narrow column takes the whole sentence; the slider below
                        // starts under it.
                        maximumLineCount: 6
                        elide: Text.ElideRight
                        text: qsTr("Automatically limit the bottom lift reset stroke to enhance stability and prevent disconnection.")
                    }
                    StepButton {
                        id: deadUp
                        objectName: "deadZonePlus"
                        x: 14 * root.s; y: deadNote.y + deadNote.height + 6 * root.s
                        sign: "+"
                        onClicked: {
                            if (root.cafe)
                                root.manager.setDeadZone(Math.round(Math.min(deadCafe.value + 0.01, 0.69) * 100))
                            else
                                root.setDeadsitivity(Math.min(50, deadLevel.value + 1))
                        }
                    }
                    MmSlider {
                        id: deadLevel
                        objectName: "deadZoneSlider"
                        visible: !root.cafe
                        vertical: true
                        x: 16 * root.s; y: deadUp.y + deadUp.height + 4 * root.s
                        width: 18 * root.s; height: deadDown.y - y - 4 * root.s
                        s: root.s; theme: root.theme
                        from: 0; to: 50; stepSize: 1
                        value: root.manager ? Math.round(root.manager.deadZone / root.physicalTravel * 255) : 0
                        onReleased: function(v) { root.setDeadsitivity(v) }
                    }
                    MmSlider {
                        id: deadCafe
                        objectName: "deadZoneCafeSlider"
                        visible: root.cafe
                        vertical: true
                        x: deadLevel.x; y: deadLevel.y; width: deadLevel.width; height: deadLevel.height
                        s: root.s; theme: root.theme
                        from: 0; to: 0.69; stepSize: 0.01
                        value: root.manager ? root.manager.deadZone / 100 : 0
                        onReleased: function(v) { if (root.manager) root.manager.setDeadZone(Math.round(v * 100)) }
                    }
                    StepButton {
                        id: deadDown
                        objectName: "deadZoneMinus"
                        x: deadUp.x; y: parent.height - height
                        sign: "−"
                        onClicked: {
                            if (root.cafe)
                                root.manager.setDeadZone(Math.round(Math.max(deadCafe.value - 0.01, 0) * 100))
                            else
                                root.setDeadsitivity(Math.max(0, deadLevel.value - 1))
                        }
                    }
                    Column {
                        x: deadUp.x + deadUp.width + 10 * root.s; y: deadUp.y
                        // A level slider shows its end level over the height; the
                        // café slider is in millimetres already.
                        EndLabel { text: "50"; visible: !root.cafe }
                        EndLabel { text: "0.69mm" }
                    }
                    Column {
                        x: deadUp.x + deadUp.width + 10 * root.s; y: deadDown.y + deadDown.height - height
                        EndLabel { text: "0"; visible: !root.cafe }
                        EndLabel { text: "0mm" }
                    }
                    Text {
                        x: deadUp.x + deadUp.width + 10 * root.s
                        y: (root.cafe ? deadCafe : deadLevel).y + (root.cafe ? deadCafe : deadLevel).height / 2 - height / 2
                        font.pixelSize: 12 * root.s
                        color: root.textColor()
                        text: root.cafe ? deadCafe.shownValue.toFixed(2) + "mm"
                                        : deadLevel.shownValue + "(≈" + (deadLevel.shownValue / 255 * root.travelMm).toFixed(2) + "mm)"
                    }
                }
                Column {
                    x: deadZoneBox.x + deadZoneBox.width + 12 * root.s; y: 16 * root.s
                    width: parent.width - x - 16 * root.s
                    spacing: 6 * root.s
                    Row {
                        spacing: 6 * root.s
                        Title { text: qsTr("RT trigger sensitivity"); font.pixelSize: 14 * root.s }
                        HelpIcon { tip: qsTr("Keys actuate at set sensitivity and can be re-actuated at reset points.") }
                    }
                    Row {
                        spacing: 6 * root.s
                        StepButton {
                            objectName: "pressMinus"
                            anchors.verticalCenter: parent.verticalCenter
                            sign: "−"
                            onClicked: root.cafe ? root.setCafeSensitivity(pressCafe.value - 0.1) : pressLevel.step(-1)
                        }
                        EndLabel { width: 20 * root.s; anchors.verticalCenter: parent.verticalCenter; text: root.cafe ? "0.1" : String(pressLevel.minimumLevel) }
                        Item {
                            width: rtSliders.sliderWidth; height: 40 * root.s
                            CustomSensitivitySlider1_New {
                                id: pressLevel
                                objectName: "pressLevelSlider"
                                visible: !root.cafe
                                anchors.fill: parent; s: root.s; theme: root.theme
                                physicalTravel: root.physicalTravel
                                allowSmall: root.manager ? root.manager.limitingTriggerSwitch : false
                                sensitivity: root.manager ? root.manager.actuationSensitivity : 7
                                followLevel: symmetricButton.checked && releaseLevel.holding ? releaseLevel.heldLevel : -1
                                onLevelSet: root.setSensitivity()
                            }
                            MmSlider {
                                id: pressCafe
                                objectName: "pressCafeSlider"
                                visible: root.cafe
                                anchors.fill: parent; s: root.s; theme: root.theme
                                from: 0.1; to: 3.3; stepSize: 0.1
                                value: root.manager ? root.manager.actuationSensitivity / 100 : 0.1
                                onReleased: root.setSensitivity()
                            }
                        }
                        EndLabel { width: 20 * root.s; anchors.verticalCenter: parent.verticalCenter; text: root.cafe ? "3.3" : "100" }
                        StepButton {
                            objectName: "pressPlus"
                            anchors.verticalCenter: parent.verticalCenter
                            sign: "+"
                            onClicked: root.cafe ? root.setCafeSensitivity(pressCafe.value + 0.1) : pressLevel.step(1)
                        }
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
                    Row {
                        spacing: 6 * root.s
                        Title { text: qsTr("RT reset sensitivity"); font.pixelSize: 14 * root.s }
                        HelpIcon { tip: qsTr("Reset the key at the set sensitivity.") }
                    }
                    Row {
                        id: rtSliders
                        readonly property real sliderWidth: parent.width - 2 * 22 * root.s - 2 * 26 * root.s - 4 * 6 * root.s
                        spacing: 6 * root.s
                        StepButton {
                            objectName: "releaseMinus"
                            anchors.verticalCenter: parent.verticalCenter
                            sign: "−"
                            onClicked: root.cafe ? root.setCafeSensitivity(releaseCafe.value - 0.1) : releaseLevel.step(-1)
                        }
                        EndLabel { width: 20 * root.s; anchors.verticalCenter: parent.verticalCenter; text: root.cafe ? "0.1" : String(releaseLevel.minimumLevel) }
                        Item {
                            width: rtSliders.sliderWidth; height: 40 * root.s
                            CustomSensitivitySlider1_New {
                                id: releaseLevel
                                objectName: "releaseLevelSlider"
                                visible: !root.cafe
                                anchors.fill: parent; s: root.s; theme: root.theme
                                physicalTravel: root.physicalTravel
                                allowSmall: pressLevel.allowSmall
                                sensitivity: root.manager ? root.manager.resetSensitivity : 7
                                followLevel: symmetricButton.checked && pressLevel.holding ? pressLevel.heldLevel : -1
                                onLevelSet: root.setSensitivity()
                            }
                            MmSlider {
                                id: releaseCafe
                                objectName: "releaseCafeSlider"
                                visible: root.cafe
                                anchors.fill: parent; s: root.s; theme: root.theme
                                from: 0.1; to: 3.3; stepSize: 0.1
                                // While the trigger slider is held, a symmetric reset follows it.
                                value: root.manager && root.manager.symmetric && pressCafe.dragging ? pressCafe.shownValue
                                     : (root.manager ? root.manager.resetSensitivity / 100 : 0.1)
                                onReleased: root.setSensitivity()
                            }
                        }
                        EndLabel { width: 20 * root.s; anchors.verticalCenter: parent.verticalCenter; text: root.cafe ? "3.3" : "100" }
                        StepButton {
                            objectName: "releasePlus"
                            anchors.verticalCenter: parent.verticalCenter
                            sign: "+"
                            onClicked: root.cafe ? root.setCafeSensitivity(releaseCafe.value + 0.1) : releaseLevel.step(1)
                        }
                    }
                    Row {
                        visible: !root.cafe
                        spacing: 8 * root.s
                        Note { width: 260 * root.s; text: qsTr("Allows RT sensitivity and trigger distance of less than 0.1mm") }
                        CustomToggleButton {
                            objectName: "limitingToggle"
                            s: root.s; theme: root.theme
                            checkable: false
                            checked: root.manager ? root.manager.limitingTriggerSwitch : false
                            onClicked: {
                                if (!root.manager)
                                    return
                                // The sliders take the new lower limit from the property.
                                var on = !checked
                                root.manager.limitingTriggerSwitch = on
                                root.manager.setLimitingSwitch(on)
                                root.setSensitivity()
                            }
                        }
                    }
                }
                // While RT is off the RT controls take no clicks.
                Rectangle {
                    objectName: "rtCover"
                    visible: !root.rtOn
                    anchors.fill: parent
                    radius: rtPanel.radius
                    color: root.panelColor()
                    opacity: 0.5
                    MouseArea { anchors.fill: parent; hoverEnabled: true }
                }
            }
            // The global RT configurations of a café board, outside the cover.
            Item {
                id: toggleKeyBox
                objectName: "rtToggleKeyBox"
                visible: root.cafe
                x: 16 * root.s
                y: parent.height - height
                width: parent.width - 32 * root.s
                height: root.cafe ? 64 * root.s : 0
                Title { text: qsTr("RT toggle key"); font.pixelSize: 14 * root.s }
                Row {
                    y: 22 * root.s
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
            // Bubble above the RT panel.
            Bubble {
                objectName: "rtWarning"
                visible: root.rtOn && (root.pressMm < 0.096 || root.releaseMm < 0.096)
                x: 16 * root.s; y: -height - 6 * root.s
                width: parent.width - 32 * root.s
                text: qsTr("When the RT value is less than 0.1mm, your finger may vibrate slightly causing continuous failure to trigger. Please set it carefully; it is recommended to be greater than 0.1mm.")
            }
        }
    }
}
