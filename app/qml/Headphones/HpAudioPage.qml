import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Controls"
import "Audio"
import "HpAudioLogic.js" as Logic

// The audio page of the "TZ4" and "TZ6": the equaliser with its ten bands, the
// preset selector, the band and intensity boxes, the master volume and the
// channel balance (or, on the "TZ4", bass and treble enhancement).
Item {
    id: page
    objectName: "HpAudioPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: -1
    property QtObject manager: typeof hp_audio_manager !== "undefined" ? hp_audio_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject configureManager: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property bool tz4: manager ? manager.deviceName === "TZ4" : false

    // The design's size; the device page's loader gives the page the whole page
    // area, so that its background and dim layers reach every edge at any size.
    implicitWidth: 1392 * s
    implicitHeight: 716 * s

    function loadInfo() {
        if (manager && (!deviceManager || deviceManager.pageIndex === pageIndex))
            manager.loadInfo()
    }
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
        objectName: "eqArea"
        x: 24 * page.s
        y: 16 * page.s
        width: parent.width - 48 * page.s
        height: 380 * page.s
        radius: 14 * page.s
        gradient: Gradient {
            GradientStop { position: 0; color: page.theme ? page.theme.color6 : "#E8EAED" }
            GradientStop { position: 1; color: page.theme ? page.theme.color7 : "#FFFFFF" }
        }
        Text {
            id: eqTitle
            x: 24 * page.s
            y: 18 * page.s
            text: qsTr("EQ adjustment")
            font.pixelSize: 16 * page.s
            font.family: page.fonts ? page.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: page.theme ? page.theme.color1 : "#000000"
        }
        ThemeSwitch {
            objectName: "eqSwitch"
            anchors.left: eqTitle.right
            anchors.leftMargin: 12 * page.s
            anchors.verticalCenter: eqTitle.verticalCenter
            checked: page.manager ? page.manager.eqState === 1 : false
            onClicked: {
                page.manager.eqState = checked ? 1 : 0
                page.manager.setEQStateValue(page.manager.eqState)
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20 * page.s
            y: 12 * page.s
            spacing: 12 * page.s
            Button {
                objectName: "resetButton"
                text: qsTr("reset")
                onClicked: page.manager.resetCurrentEffect()
            }
            Button {
                objectName: "saveButton"
                text: qsTr("save")
                onClicked: {
                    if (page.manager.currentCategory === 2)
                        page.manager.saveCurrentEffectToCustom("")
                    else
                        namePopup.open()
                }
            }
        }
        Column {
            id: axis
            x: 24 * page.s
            y: 70 * page.s
            spacing: (bands.height - 5 * 16 * page.s - 30 * page.s) / 4
            Repeater {
                model: ["20dB", "10dB", "0dB", "-10dB", "-20dB"]
                Text { text: modelData; height: 16 * page.s; font.pixelSize: 12 * page.s
                       color: page.theme ? page.theme.color5 : "#949EA6" }
            }
        }
        Row {
            id: bands
            anchors.left: axis.right
            anchors.leftMargin: 30 * page.s
            anchors.right: parent.right
            anchors.rightMargin: 30 * page.s
            y: 62 * page.s
            height: parent.height - 80 * page.s
            spacing: (width - 10 * 56 * page.s) / 9
            Repeater {
                model: 10
                EQSliderDelegate {
                    height: bands.height
                    s: page.s; theme: page.theme; fonts: page.fonts
                    index: modelData
                    label: Logic.bandLabels[modelData]
                    value: page.manager ? page.manager["eqVal" + modelData] : 0
                    onMoved: {
                        page.manager.setEqValue(index, value)
                        effects.selectBand(effects.band)
                    }
                    onPressed: effects.selectBand(index)
                }
            }
        }
    }

    EqPresetSelector {
        id: presets
        x: 24 * page.s
        anchors.top: upper.bottom
        anchors.topMargin: 16 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
    }
    AudioEffectControlPanel {
        id: effects
        anchors.left: presets.right
        anchors.leftMargin: 16 * page.s
        anchors.top: presets.top
        width: 360 * page.s
        height: presets.height
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
    }
    HpCard {
        id: volume
        objectName: "masterVolume"
        anchors.left: effects.right
        anchors.leftMargin: 16 * page.s
        anchors.top: presets.top
        width: 300 * page.s
        height: presets.height
        s: page.s; theme: page.theme; fonts: page.fonts
        title: qsTr("Speaker master volume")
        HpMicSlider {
            objectName: "masterSlider"
            x: 20 * page.s
            y: 90 * page.s
            width: parent.width - 40 * page.s
            s: page.s; theme: page.theme; fonts: page.fonts
            value: page.manager ? page.manager.mainVolVal : 0
            onMoved: page.manager.setMainVolumnValue(value)
        }
    }
    // The model's own balance panel; the other model's is never loaded.
    Loader {
        anchors.left: volume.right
        anchors.leftMargin: 16 * page.s
        anchors.right: parent.right
        anchors.rightMargin: 24 * page.s
        anchors.top: presets.top
        height: presets.height
        Component.onCompleted: setSource(page.tz4 ? "Audio/ChannelBalanceTz4.qml" : "Audio/ChannelBalanceTz6.qml",
                                         {"s": page.s, "theme": page.theme, "fonts": page.fonts, "manager": page.manager})
        onLoaded: {
            item.s = Qt.binding(function() { return page.s })
            item.theme = Qt.binding(function() { return page.theme })
            item.fonts = Qt.binding(function() { return page.fonts })
            item.manager = Qt.binding(function() { return page.manager })
        }
    }
    // The naming popup of a new custom effect, made when "save" first opens it.
    Loader {
        id: namePopup
        objectName: "namePopupLoader"
        active: false
        function open() {
            if (!active)
                setSource("Audio/AudioPopup.qml", {"s": page.s, "theme": page.theme, "fonts": page.fonts})
            active = true
            item.open()
        }
        onLoaded: {
            item.s = Qt.binding(function() { return page.s })
            item.theme = Qt.binding(function() { return page.theme })
            item.fonts = Qt.binding(function() { return page.fonts })
            item.customCount = Qt.binding(function() {
                return page.manager ? page.manager.customEffectsNames.length : 0
            })
            item.confirmed.connect(function(name) { page.manager.saveCurrentEffectToCustom(name) })
        }
    }
}
