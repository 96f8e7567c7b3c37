import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"
import "MsSettingLogic.js" as Logic

// The wireless sleep time: minutes without use before the mouse sleeps, 2 to
// 120, or never (255) while the switch of the Nordic chips is off.
Rectangle {
    id: panel
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    property QtObject deviceManager: null
    readonly property int sleepTime: manager ? manager.sleepTime : 0
    readonly property bool sleeps: sleepTime !== 255

    radius: 14 * s
    color: theme ? theme.color7 : "#FFFFFF"

    // Puts the slider back on the mouse's value (after a refused write as well).
    function showSleepTime() { slider.value = Logic.sliderValue(sleepTime) }
    onSleepTimeChanged: showSleepTime()
    Component.onCompleted: showSleepTime()

    Row {
        id: titleRow
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.topMargin: 16 * panel.s
        anchors.leftMargin: 20 * panel.s
        spacing: 6 * panel.s
        Text {
            text: qsTr("Wireless Sleep Time")
            font.pixelSize: 16 * panel.s
            font.family: panel.fonts ? panel.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: panel.theme ? panel.theme.color1 : "#000000"
        }
        Image {
            id: help
            anchors.verticalCenter: parent.verticalCenter
            width: 16 * panel.s
            height: width
            sourceSize: Qt.size(width, height)
            source: "qrc:/Image/Function/Performance/prompt.svg"
            TrMouseArea { id: helpArea; anchors.fill: parent; cursorShape: Qt.ArrowCursor }
        }
    }
    Text {
        anchors.top: titleRow.bottom
        anchors.left: titleRow.left
        anchors.topMargin: 6 * panel.s
        text: qsTr("The mouse will enter sleep mode if not used within the specified time")
        font.pixelSize: 12 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
        color: panel.theme ? panel.theme.color5 : "#949EA6"
    }

    CustomToggleButton {
        id: toggle
        objectName: "sleepSwitch"
        anchors.right: parent.right
        anchors.rightMargin: 20 * panel.s
        anchors.verticalCenter: titleRow.verticalCenter
        s: panel.s
        theme: panel.theme
        width: 46 * panel.s
        height: 20 * panel.s
        visible: Logic.sleepSwitchVisible(panel.deviceManager ? panel.deviceManager.chipType : -1)
        checkable: false
        checked: panel.sleeps
        onClicked: if (panel.manager) panel.manager.writeSleepTime(panel.sleeps ? 255 : 10)
    }

    Slider {
        id: slider
        objectName: "sleepSlider"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 70 * panel.s
        anchors.bottomMargin: 18 * panel.s
        width: 554 * panel.s
        height: 28 * panel.s
        from: 2
        to: 120
        stepSize: 1
        snapMode: Slider.SnapAlways
        enabled: panel.sleeps
        opacity: enabled ? 1 : 0.4
        onPressedChanged: {
            if (pressed || !panel.manager)
                return
            if (!panel.manager.writeSleepTime(value))
                panel.showSleepTime()
        }
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4 * panel.s
            radius: height / 2
            color: panel.theme ? panel.theme.color6 : "#E8EAED"
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: parent.radius
                color: panel.theme ? panel.theme.themeOneColor : "#97B9FF"
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: valueText.implicitWidth + 14 * panel.s
            height: 22 * panel.s
            radius: height / 2
            color: panel.theme ? panel.theme.themeOneColor : "#97B9FF"
            Text {
                id: valueText
                objectName: "sleepValue"
                anchors.centerIn: parent
                text: Math.round(slider.value) + qsTr("min")
                font.pixelSize: 12 * panel.s
                font.family: panel.fonts ? panel.fonts.barlowMedium : ""
                color: "#000000"
            }
        }
    }
    Text {
        anchors.right: slider.left
        anchors.rightMargin: 8 * panel.s
        anchors.verticalCenter: slider.verticalCenter
        text: slider.from + qsTr("min")
        font.pixelSize: 12 * panel.s
        color: panel.theme ? panel.theme.color5 : "#949EA6"
    }
    Text {
        anchors.left: slider.right
        anchors.leftMargin: 8 * panel.s
        anchors.verticalCenter: slider.verticalCenter
        text: slider.to + qsTr("min")
        font.pixelSize: 12 * panel.s
        color: panel.theme ? panel.theme.color5 : "#949EA6"
    }

    // The hover texts.
    Rectangle {
        objectName: "sleepHelp"
        x: titleRow.x + help.x
        y: titleRow.y + titleRow.height + 6 * panel.s
        z: 2
        width: 282 * panel.s
        height: helpText.implicitHeight + 16 * panel.s
        radius: 8 * panel.s
        visible: helpArea.hovered
        color: panel.theme ? panel.theme.color2 : "#1E2024"
        Text {
            id: helpText
            anchors.centerIn: parent
            width: parent.width - 16 * panel.s
            wrapMode: Text.WordWrap
            text: qsTr("Ultra Performance Mode uses high power for full-speed scanning. Keep standby time under 15 minutes to save battery.")
            font.pixelSize: 12 * panel.s
            color: panel.theme ? panel.theme.color7 : "#FFFFFF"
        }
    }
    Rectangle {
        objectName: "sleepSwitchTip"
        anchors.right: toggle.left
        anchors.rightMargin: 8 * panel.s
        anchors.verticalCenter: toggle.verticalCenter
        z: 2
        width: switchTip.implicitWidth + 12 * panel.s
        height: switchTip.implicitHeight + 10 * panel.s
        radius: 6 * panel.s
        visible: toggle.visible && toggle.hovered
        color: panel.theme ? panel.theme.color2 : "#1E2024"
        Text {
            id: switchTip
            anchors.centerIn: parent
            text: qsTr("After turning off, the mouse will no longer automatically enter sleep mode")
            font.pixelSize: 12 * panel.s
            color: panel.theme ? panel.theme.color7 : "#FFFFFF"
        }
    }
}
