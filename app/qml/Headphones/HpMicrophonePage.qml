import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Controls"
import "Microphone"

// The microphone page of the "TZ4" and "TZ6"; it loads when it becomes the page shown.
Item {
    id: page
    objectName: "HpMicrophonePage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: -1
    property QtObject manager: typeof hp_microphone_manager !== "undefined" ? hp_microphone_manager : null
    property QtObject audioManager: typeof hp_audio_manager !== "undefined" ? hp_audio_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject configureManager: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property bool tz4: audioManager ? audioManager.deviceName === "TZ4" : false
    readonly property bool micOn: manager ? manager.micState === 1 : false

    // The design's size; the device page's loader gives the page the whole page
    // area, so that its background and dim layers reach every edge at any size.
    implicitWidth: 1392 * s
    implicitHeight: 716 * s

    function loadInfo() {
        if (manager && deviceManager && deviceManager.pageIndex === pageIndex)
            manager.loadInfo()
    }
    // A page made while it is the one shown reads at once.
    Component.onCompleted: loadInfo()
    Connections {
        target: page.deviceManager
        ignoreUnknownSignals: true
        function onPageIndexChanged() { page.loadInfo() }
    }
    Connections {
        target: page.configureManager
        ignoreUnknownSignals: true
        function onChangeConfigureTip() { page.loadInfo() }
    }

    Rectangle {
        id: upper
        x: 24 * page.s
        y: 16 * page.s
        width: parent.width - 48 * page.s
        // The stage takes the height a page larger than the design's gains (the
        // window maximised); the panels below keep theirs.
        height: 340 * page.s + Math.max(0, page.height - 764 * page.s)
        radius: 14 * page.s
        gradient: Gradient {
            GradientStop { position: 0; color: page.theme ? page.theme.color6 : "#E8EAED" }
            GradientStop { position: 1; color: page.theme ? page.theme.color7 : "#FFFFFF" }
        }
        Repeater {
            model: 4
            Rectangle {
                anchors.centerIn: parent
                width: (index + 1) * 70 * page.s; height: width; radius: width / 2
                color: "transparent"
                border.width: 2 * page.s
                border.color: page.theme ? page.theme.color5 : "#949EA6"
                opacity: page.micOn ? 0.9 - index * 0.2 : 0.2
            }
        }
        Column {
            anchors.right: parent.right
            anchors.rightMargin: 20 * page.s
            y: 16 * page.s
            spacing: 6 * page.s
            Row {
                anchors.right: parent.right
                spacing: 10 * page.s
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Microphone")
                       font.pixelSize: 16 * page.s; font.weight: Font.DemiBold; color: page.theme ? page.theme.color1 : "#000000" }
                ThemeSwitch {
                    objectName: "micSwitch"
                    checked: page.micOn
                    onClicked: page.manager.setMicOnOffValue(checked ? 1 : 0)
                }
            }
            Row {
                visible: page.tz4
                anchors.right: parent.right
                spacing: 10 * page.s
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Noise reduction")
                       font.pixelSize: 14 * page.s; color: page.theme ? page.theme.color1 : "#000000" }
                ThemeSwitch {
                    checked: page.manager ? page.manager.ENCState === 1 : false
                    onClicked: page.manager.setENCStateValue(checked ? 1 : 0)
                }
            }
        }
        Rectangle {
            id: noise
            objectName: "noisePanel"
            visible: !page.tz4
            x: 20 * page.s
            y: 16 * page.s
            width: 380 * page.s
            height: 110 * page.s
            radius: 12 * page.s
            color: page.theme ? page.theme.color7 : "#FFFFFF"
            Text { x: 16 * page.s; y: 14 * page.s; text: qsTr("Noise reduction"); font.pixelSize: 15 * page.s
                   font.weight: Font.DemiBold; color: page.theme ? page.theme.color1 : "#000000" }
            ThemeSwitch {
                objectName: "encSwitch"
                anchors.right: parent.right
                anchors.rightMargin: 10 * page.s
                y: 6 * page.s
                checked: page.manager ? page.manager.ENCState === 1 : false
                onClicked: page.manager.setENCStateValue(checked ? 1 : 0)
            }
            Row {
                x: 16 * page.s
                y: 60 * page.s
                spacing: 8 * page.s
                opacity: page.manager && page.manager.ENCState === 1 ? 1 : 0.4
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Weak"); font.pixelSize: 12 * page.s
                       color: page.theme ? page.theme.color5 : "#949EA6" }
                Slider {
                    objectName: "encSlider"
                    width: 260 * page.s
                    from: 1; to: 100; stepSize: 1
                    value: page.manager ? page.manager.encVal : 1
                    onMoved: page.manager.setENCIntensityValue(Math.round(value))
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Strong"); font.pixelSize: 12 * page.s
                       color: page.theme ? page.theme.color5 : "#949EA6" }
            }
            HpBlocker { objectName: "noiseBlocker"; blocked: !page.micOn }
        }
    }
    MagicalSoundEffects {
        x: 24 * page.s
        anchors.top: upper.bottom
        anchors.topMargin: 16 * page.s
        width: 600 * page.s
        height: parent.height - y - 16 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
    }
    MicrophoneAttribute {
        anchors.right: parent.right
        anchors.rightMargin: 24 * page.s
        anchors.top: upper.bottom
        anchors.topMargin: 16 * page.s
        width: parent.width - 600 * page.s - 64 * page.s
        height: parent.height - y - 16 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
        monitoring: !page.tz4
    }
}
