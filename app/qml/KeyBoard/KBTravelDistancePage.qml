import QtQuick 2.15
import "../Controls"
import "TravelDistance"

// The travel page of a keyboard: the keyboard picture with the selection buttons
// and two sub-pages, travel and calibration, over "kb_travelDistance_manager".
Item {
    id: page
    objectName: "kbTravelDistancePage"
    property int pageIndex: 5
    property real s: 1
    property QtObject theme
    property QtObject fonts
    readonly property QtObject manager: typeof kb_travelDistance_manager !== "undefined" ? kb_travelDistance_manager : null
    readonly property QtObject keyboardView: typeof kb_service_manager !== "undefined" ? kb_service_manager : null
    readonly property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    readonly property QtObject profiles: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property bool cafe: keyboardView ? keyboardView.productSeries === "Cybercafe" : false
    readonly property bool globalLocked: cafe && manager && manager.globalRTConfigID !== 3
    readonly property real bottomHeight: 330 * s

    function loadInfo() {
        if (!manager || !deviceManager || deviceManager.pageIndex !== pageIndex)
            return
        travelPage.visible = true
        calibrationPage.visible = false
        manager.setKeyboardTopItem(pageIndex, keyboardHolder)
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

    Connections {
        target: page.manager
        ignoreUnknownSignals: true
        function onNoDeviceKeyClicked() { noKeyPopup.visible = true }
    }

    Item {
        id: keyboardArea
        objectName: "keyboardArea"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: travelPage.top
        Rectangle {
            id: keyboardHolder
            objectName: "keyboardHolder"
            property QtObject theme: page.theme
            anchors.centerIn: parent
            width: page.keyboardView ? page.keyboardView.width : 0
            height: page.keyboardView ? page.keyboardView.height : 0
            color: "transparent"
        }
        // A global configuration of a café board applies to every key: no selection.
        MouseArea {
            objectName: "selectionBlocker"
            anchors.fill: keyboardHolder
            visible: page.globalLocked
            hoverEnabled: true
            preventStealing: true
        }
        Column {
            objectName: "selectionButtons"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 24 * page.s
            spacing: 10 * page.s
            visible: !(travelPage.visible && page.globalLocked)
            Repeater {
                model: [qsTr("Select All Keys"), qsTr("Deselect All Keys"), qsTr("WASD"), qsTr("A - Z")]
                Rectangle {
                    objectName: "selectionButton" + index
                    width: 130 * page.s
                    height: 32 * page.s
                    radius: 8 * page.s
                    color: page.theme ? page.theme.color7 : "#FFFFFF"
                    border.color: page.theme ? page.theme.color4 : "#E3E5EA"
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        font.pixelSize: 13 * page.s
                        font.family: page.fonts ? page.fonts.oppoSansM : ""
                        color: page.theme ? page.theme.color1 : "#1F2329"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onPressed: {
                            if (!page.keyboardView)
                                return
                            if (index === 0) page.keyboardView.selectAllKeys()
                            else if (index === 1) page.keyboardView.invertKeys()
                            else if (index === 2) page.keyboardView.selectWASD()
                            else page.keyboardView.selectAToZ()
                        }
                    }
                }
            }
        }
    }

    TravelDistancePage {
        id: travelPage
        objectName: "travelSubPage"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page.bottomHeight
        s: page.s
        theme: page.theme
        fonts: page.fonts
        manager: page.manager
        cafe: page.cafe
        onCalibrationBtnClicked: {
            travelPage.visible = false
            calibrationPage.visible = true
            if (page.manager)
                page.manager.setKeyboardType(2)
        }
    }
    CalibrationPage {
        id: calibrationPage
        objectName: "calibrationSubPage"
        anchors.fill: travelPage
        visible: false
        s: page.s
        theme: page.theme
        fonts: page.fonts
        manager: page.manager
        onTravelDistanceBtnClicked: {
            travelPage.visible = true
            calibrationPage.visible = false
            if (page.manager)
                page.manager.setKeyboardType(1)
        }
    }
    CustomPopup {
        id: noKeyPopup
        objectName: "noKeyPopup"
        visible: false
        anchors.centerIn: parent
        theme: page.theme; fonts: page.fonts
        m_title: qsTr("Button settings")
        m_prompt: qsTr("Please click the button that needs to be set first")
        leftBtnVisible: false
        m_rightBtnText: qsTr("Confirm")
        onRightBtnClicked: noKeyPopup.visible = false
    }
}
