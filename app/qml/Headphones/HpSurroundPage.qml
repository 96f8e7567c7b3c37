import QtQuick 2.15
import "Surround"

// The surround page of the "TZ4" and "TZ6"; it loads when it becomes the page shown.
Item {
    id: page
    objectName: "HpSurroundPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: -1
    property QtObject manager: typeof hp_surround_manager !== "undefined" ? hp_surround_manager : null
    property QtObject audioManager: typeof hp_audio_manager !== "undefined" ? hp_audio_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject configureManager: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property bool tz4: audioManager ? audioManager.deviceName === "TZ4" : false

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
    Loader {
        anchors.fill: parent
        sourceComponent: page.tz4 ? tz4Page : standardPage
    }
    Component {
        id: standardPage
        SurroundSoundStandardPage { s: page.s; theme: page.theme; fonts: page.fonts; manager: page.manager }
    }
    Component {
        id: tz4Page
        SurroundSoundTZ4Page { s: page.s; theme: page.theme; fonts: page.fonts; manager: page.manager }
    }
}
