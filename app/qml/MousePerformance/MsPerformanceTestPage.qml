import QtQuick 2.15
import QtQuick.Controls 2.15

// The diagnostic performance page: every return rate, the four sensor modes of
// the mode table and the RF switch, without the pictures of the real page.
Item {
    id: page
    objectName: "msPerformanceTestPage"
    property int pageIndex: parent && parent.pageId !== undefined ? parent.pageId : 22
    property real s: typeof devicePage !== "undefined" && devicePage ? devicePage.s : 1
    property QtObject theme: typeof devicePage !== "undefined" && devicePage ? devicePage.theme : null
    property QtObject manager: typeof ms_performance_manager !== "undefined" ? ms_performance_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null

    readonly property var rates: [125, 250, 500, 1000, 2000, 4000, 8000]
    readonly property var modeNames: ["办公模式", "均衡模式", "火力模式", "超核模式"]
    // The first return-rate index at which a mode is no longer offered.
    readonly property var modeLimits: [2, 4, 5, 7]
    // Kept here: the rate chosen and the name of its mode.
    property int chosenRate: manager ? manager.returnRate : -1
    readonly property int chosenMode: {
        if (!manager || chosenRate < 0)
            return -1
        var modes = manager.modeList
        return modes && chosenRate < modes.length ? modes[chosenRate] : -1
    }
    readonly property string modeText: chosenMode >= 0 && chosenMode < modeNames.length ? modeNames[chosenMode] : "无效"
    readonly property color textColor: theme ? theme.color1 : "#000000"

    // The design's size; the device page's loader gives the page the whole page
    // area, so that its background and dim layers reach every edge at any size.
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

    Column {
        anchors.centerIn: parent
        spacing: 24 * page.s
        Text {
            text: "选择回报率"
            font.pixelSize: 18 * page.s
            color: page.textColor
        }
        Row {
            spacing: 16 * page.s
            Repeater {
                model: page.rates
                RadioButton {
                    objectName: "testRate_" + index
                    text: modelData
                    checked: index === page.chosenRate
                    onClicked: {
                        page.chosenRate = index
                        if (page.manager)
                            page.manager.setReturnRate(index)
                    }
                }
            }
        }
        Text {
            objectName: "testModeTitle"
            text: "选择模式" + "  " + page.modeText
            font.pixelSize: 18 * page.s
            color: page.textColor
        }
        Row {
            spacing: 16 * page.s
            Repeater {
                model: page.modeNames
                RadioButton {
                    objectName: "testMode_" + index
                    text: modelData
                    checked: index === page.chosenMode
                    enabled: page.chosenRate < page.modeLimits[index]
                    onClicked: if (page.manager && page.chosenRate >= 0) page.manager.setSensorMode(page.chosenRate, index)
                }
            }
        }
        MsRfStrengthPanel {
            width: 692 * page.s
            height: 114 * page.s
            s: page.s
            manager: page.manager
            theme: page.theme
        }
    }
}
