import QtQuick 2.15

// The mouse performance page of the device page: one of four variants by product
// series, chip and model, stacked so that a later one lies above an earlier one.
// It asks the manager for a fresh read whenever it becomes the shown page and
// when another profile has been applied to the mouse.
Item {
    id: page
    objectName: "msPerformancePage"
    // The device page's menu entry of this page; the loader that shows the page gives it.
    property int pageIndex: parent && parent.pageId !== undefined ? parent.pageId : 22
    property real s: typeof devicePage !== "undefined" && devicePage ? devicePage.s : 1
    property QtObject theme: typeof devicePage !== "undefined" && devicePage ? devicePage.theme : null
    property QtObject fonts: typeof devicePage !== "undefined" && devicePage ? devicePage.fonts : null
    property QtObject manager: typeof ms_performance_manager !== "undefined" ? ms_performance_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject deviceList: typeof device_list_HL !== "undefined" ? device_list_HL : null
    property QtObject language: typeof lang_HL !== "undefined" ? lang_HL : null
    property QtObject configureManager: typeof configure_Manager !== "undefined" ? configure_Manager : null

    readonly property string fontFamily: fonts ? fonts.oppoSansM : ""
    readonly property color auxiliaryColor: theme ? theme.auxiliaryColor : "#205EFF"
    readonly property string languageName: language ? language.optLanguageName : ""
    readonly property bool chinese: languageName === "中文(简体)"
    readonly property bool japanese: languageName === "日本語"
    readonly property string productSeries: deviceList ? deviceList.productSeries : ""
    readonly property int chipType: deviceManager ? deviceManager.chipType : 0
    // The model of the device list's current entry.
    readonly property string entryName: {
        if (!deviceList || !deviceList.deviceModel)
            return ""
        var row = deviceList.deviceModel.get(deviceList.currentIndex)
        return row && row.deviceName ? row.deviceName : ""
    }
    readonly property bool cybercafe: productSeries === "Cybercafe"

    // The design's size; the device page's loader gives the page the whole page
    // area, so that its background reaches every edge at any window size.
    implicitWidth: 1392 * s
    implicitHeight: 716 * s

    function loadInfo() {
        if (manager && deviceManager && deviceManager.pageIndex === pageIndex)
            manager.loadInfo(pageIndex)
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

    GamePerformancePage {
        objectName: "gamePerformancePage"
        anchors.fill: parent
        visible: !page.cybercafe
        s: page.s
        fontFamily: page.fontFamily
        manager: page.manager
        deviceManager: page.deviceManager
        chinese: page.chinese
        japanese: page.japanese
        auxiliaryColor: page.auxiliaryColor
    }
    CybercafePerformancePage {
        objectName: "cybercafePerformancePage"
        anchors.fill: parent
        visible: page.cybercafe && page.chipType !== 6
        s: page.s
        fontFamily: page.fontFamily
        manager: page.manager
        chinese: page.chinese
        japanese: page.japanese
        auxiliaryColor: page.auxiliaryColor
    }
    DeprecatedCybercafe54PerformancePage {
        objectName: "deprecatedCybercafe54PerformancePage"
        anchors.fill: parent
        visible: page.entryName === "RQM612MAXTest" && page.chipType === 6
        s: page.s
        fontFamily: page.fontFamily
        manager: page.manager
        chinese: page.chinese
        japanese: page.japanese
        auxiliaryColor: page.auxiliaryColor
    }
    Cybercafe54PerformancePage {
        objectName: "cybercafe54PerformancePage"
        anchors.fill: parent
        visible: page.entryName !== "RQM612MAXTest" && page.cybercafe
                 && (page.chipType === 6 || page.chipType === 11)
        s: page.s
        fontFamily: page.fontFamily
        manager: page.manager
        deviceManager: page.deviceManager
        chinese: page.chinese
        japanese: page.japanese
        auxiliaryColor: page.auxiliaryColor
    }
}
