import QtQuick 2.15

// The sound-effects page of the headsets other than the "TZ4" and "TZ6": it only
// has its manager load while it is the page shown.
Item {
    id: page
    objectName: "HpSoundEffectsPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: -1
    property QtObject manager: typeof sound_effects_manager !== "undefined" ? sound_effects_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject configureManager: typeof configure_Manager !== "undefined" ? configure_Manager : null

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
}
