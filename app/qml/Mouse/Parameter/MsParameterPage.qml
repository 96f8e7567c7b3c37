import QtQuick 2.15
import "ParameterLayout.js" as Layout

// The parameter page of a mouse (menu entry 23): the panels of the mouse's
// layout over "ms_parameter_manager". It reads the mouse when it becomes the
// current page and after every configuration switch while it is current.
Item {
    id: page
    objectName: "msParameterPage"
    property int pageIndex: -1
    property real s: 1
    property QtObject theme
    property QtObject fonts

    // The objects the page reads; the program's context objects, absent ones null.
    property QtObject manager: typeof ms_parameter_manager !== "undefined" ? ms_parameter_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property QtObject setManager: typeof ms_set_manager !== "undefined" ? ms_set_manager : null
    property QtObject dpiManager: typeof ms_dpi_manager !== "undefined" ? ms_dpi_manager : null
    property QtObject listManager: typeof device_list_HL !== "undefined" ? device_list_HL : null
    property QtObject profiles: typeof configure_Manager !== "undefined" ? configure_Manager : null

    readonly property int chipType: deviceManager ? deviceManager.chipType : 0
    readonly property string modelName: deviceManager ? deviceManager.deviceName : ""
    // The names and the connection the settings page's manager holds; the device
    // manager's while that manager is not there.
    readonly property string setModelName: setManager && setManager.deviceName !== undefined
                                           ? setManager.deviceName : modelName
    readonly property string connectType: setManager && setManager.connectType !== undefined
                                          ? setManager.connectType
                                          : (deviceManager ? deviceManager.connectType : "")
    readonly property string dpiModelName: dpiManager && dpiManager.deviceName !== undefined
                                           ? dpiManager.deviceName : modelName
    readonly property string series: Layout.series(chipType, manager ? manager.productSeries : "", modelName)
    readonly property var panels: Layout.panels(series, {
        chipType: chipType,
        setModelName: setModelName,
        canSetMouseSpeed: manager ? manager.canSetMouseSpeed : false,
        canSetWheelScroll: manager ? manager.canSetWheelScroll : false
    })

    // The layout is drawn for a page of the design's width; on a wider page (the
    // window maximised) it stands in the middle.
    readonly property real blockX: Math.max(0, (width - Layout.pageWidth() * s) / 2)

    // The colour of the "Telink83" picture follows the settings page's colour choice.
    property int colorType: 1
    function updateColorType() {
        if (typeof window !== "undefined" && window && window.getProdColorType)
            colorType = window.getProdColorType(dpiModelName)
    }
    readonly property string pictureSource: listManager && series === "Telink83"
        ? "qrc:/Image/Keys/" + listManager.getDeviceImg(dpiModelName) + "/background_" + colorType + ".png" : ""

    function load() {
        if (manager && deviceManager && deviceManager.pageIndex === pageIndex)
            manager.loadInfo(pageIndex)
    }

    onDpiModelNameChanged: updateColorType()
    Component.onCompleted: {
        updateColorType()
        load()
    }
    Connections {
        target: page.deviceManager
        function onPageIndexChanged() { page.load() }
    }
    Connections {
        target: page.profiles
        ignoreUnknownSignals: true
        function onChangeConfigureTip() { page.load() }
    }
    Connections {
        target: page.setManager
        ignoreUnknownSignals: true
        function onProdColorTypeChanged() { page.colorType = page.setManager.prodColorType }
    }

    Repeater {
        id: layout
        objectName: "panels"
        model: page.panels
        Loader {
            objectName: modelData.name
            x: modelData.x * page.s + page.blockX
            y: modelData.y * page.s
            width: modelData.w * page.s
            height: modelData.h * page.s
            source: "qrc:/Mouse/Parameter/" + modelData.name + ".qml"
            onLoaded: {
                item.s = Qt.binding(function () { return page.s })
                item.theme = Qt.binding(function () { return page.theme })
                item.fonts = Qt.binding(function () { return page.fonts })
                item.manager = Qt.binding(function () { return page.manager })
                if (item.hasOwnProperty("wide"))
                    item.wide = modelData.wide
                if (item.hasOwnProperty("chipType"))
                    item.chipType = Qt.binding(function () { return page.chipType })
                if (item.hasOwnProperty("modelName"))
                    item.modelName = Qt.binding(function () { return page.modelName })
                if (item.hasOwnProperty("source"))
                    item.source = Qt.binding(function () { return page.pictureSource })
            }
            // Over Bluetooth LE the polling rate is dimmed; its bars still take clicks.
            Rectangle {
                objectName: "bleDim"
                anchors.fill: parent
                radius: 12 * page.s
                color: "#4D000000"
                visible: modelData.name === "PollingRatePanel_LW" && page.series === "LW" && page.connectType === "ble"
            }
        }
    }
}
