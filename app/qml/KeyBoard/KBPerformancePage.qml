import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Controls"

// The keyboard's performance page: three cards for the performance mode and, in
// the "Hyper Core" card, the automatic super-core switch for cable or charging.
Item {
    id: page
    objectName: "kbPerformancePage"
    property int pageIndex: 1
    property real s: 1
    property QtObject theme
    property QtObject manager: typeof kb_performance_manager !== "undefined" ? kb_performance_manager : null
    readonly property QtObject travelManager: typeof kb_travelDistance_manager !== "undefined" ? kb_travelDistance_manager : null
    readonly property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    readonly property QtObject profiles: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property bool autoOn: manager ? manager.autoSupernucleus && (manager.wired || manager.charged) : false
    readonly property int shownMode: manager ? (autoOn ? 1 : manager.mode) : 3
    // The design's size; the device page's loader gives the page the whole page
    // area, so that its background and dim layers reach every edge at any size.
    implicitWidth: 1392 * s
    implicitHeight: 716 * s

    function loadInfo() {
        if (!manager || !deviceManager || deviceManager.pageIndex !== pageIndex)
            return
        if (travelManager && travelManager.exitCalibOrDemoMode)
            travelManager.exitCalibOrDemoMode()
        manager.loadInfo(pageIndex)
    }
    Component.onCompleted: loadInfo()
    Connections {
        target: page.deviceManager
        ignoreUnknownSignals: true
        function onPageIndexChanged() { page.loadInfo() }
    }
    Connections {
        target: page.profiles
        ignoreUnknownSignals: true
        function onChangeConfigureTip() { page.loadInfo() }
    }

    SwipeView {
        anchors.fill: parent
        interactive: false
        Item {
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: page.shownMode === 1 ? "#3A1010" : page.shownMode === 2 ? "#1E1840" : "#101C3A" }
                    GradientStop { position: 1; color: "#0E0F12" }
                }
            }
            Text {
                anchors.right: cards.right
                anchors.bottom: cards.top
                anchors.bottomMargin: 12 * page.s
                text: qsTr("*Performance mode adjusts the keyboard response speed, more 'S' means lower delay.")
                color: "#95989E"
                font.pixelSize: 14 * page.s
            }
            Row {
                id: cards
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 40 * page.s
                spacing: 8 * page.s
                Repeater {
                    model: [
                        { mode: 1, title: qsTr("Hyper Core"), colour: "#FFFF0000",
                          text: qsTr("Ultra-high frequency power, extreme performance release"), wasd: "S S S S", other: "S S S", battery: "350+h" },
                        { mode: 2, title: qsTr("Fire"), colour: "#FF654CFF",
                          text: qsTr("High-frequency power, unleashing top-tier gaming performance"), wasd: "S S S S", other: "S S", battery: "450+h" },
                        { mode: 3, title: qsTr("Standard"), colour: "#205EFF",
                          text: qsTr("Balanced power, efficient performance"), wasd: "S S S", other: "S S", battery: "550+h" }
                    ]
                    delegate: Rectangle {
                        readonly property bool selected: page.shownMode === modelData.mode
                        objectName: "performanceCard" + modelData.mode
                        width: 310 * page.s
                        height: 176 * page.s
                        radius: 8 * page.s
                        color: selected ? "#26282E" : "#1A1B1F"
                        border.color: selected ? modelData.colour : "#2E3036"
                        border.width: 2
                        MouseArea {
                            anchors.fill: parent
                            onClicked: if (page.manager) page.manager.setPerformanceMode(modelData.mode)
                        }
                        Column {
                            x: 16 * page.s
                            y: 8 * page.s
                            spacing: 3 * page.s
                            Text {
                                text: modelData.title
                                font.pixelSize: 22 * page.s
                                font.bold: true
                                color: parent.parent.selected ? modelData.colour
                                     : modelData.mode === 3 ? (page.theme && page.theme.color10 ? page.theme.color10 : "#95989E")
                                     : page.shownMode === 3 ? "#969AA3" : "#95989E"
                            }
                            Text { text: modelData.text; color: "#C8CAD0"; font.pixelSize: 12 * page.s; width: 280 * page.s; wrapMode: Text.Wrap }
                            Text { text: qsTr("WASD performance: ") + modelData.wasd; color: "#C8CAD0"; font.pixelSize: 12 * page.s }
                            Text { text: qsTr("Other keys' performance: ") + modelData.other; color: "#C8CAD0"; font.pixelSize: 12 * page.s }
                            Text { text: qsTr("Maximum battery life with light off: ") + modelData.battery; color: "#C8CAD0"; font.pixelSize: 12 * page.s }
                            Row {
                                visible: modelData.mode === 1
                                spacing: 6 * page.s
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTr("Auto-on for wired or charging")
                                    color: "#FFFFFF"
                                    font.pixelSize: 12 * page.s
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "ⓘ"
                                    color: "#95989E"
                                    ToolTip.visible: infoArea.containsMouse
                                    ToolTip.text: qsTr("In wireless mode, after connecting the power cable, there is an automatic mode switch with ~5 seconds delay.")
                                    MouseArea { id: infoArea; anchors.fill: parent; hoverEnabled: true }
                                }
                                ThemeSwitch {
                                    objectName: "autoSupernucleusSwitch"
                                    checked: page.manager ? page.manager.autoSupernucleus : false
                                    onToggled: if (page.manager) page.manager.writeAutoSupernucleus(checked ? 1 : 0)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
