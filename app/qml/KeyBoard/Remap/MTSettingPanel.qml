import QtQuick 2.15
import "../../Controls"

// The mod-tap panel: a click slot and a long-press slot, each taking the carried
// function, the long-press duration, and "Apply" for the selected key.
Rectangle {
    id: panel
    objectName: "mtSettingPanel"
    property real s: 1
    property QtObject theme
    property QtObject manager: typeof kb_remap_manager !== "undefined" ? kb_remap_manager : null
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Connections {
        target: panel.manager
        ignoreUnknownSignals: true
        function onCharacterControlClicked(str) {
            if (!panel.manager || panel.manager.moduleName !== "MT")
                return
            if (panel.manager.clickBtnSelected)
                clickSlot.show(str)
            else if (panel.manager.longPressBtnSelected)
                longSlot.show(str)
        }
    }

    CustomTextButton {
        objectName: "mtApply"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16 * panel.s
        s: panel.s
        theme: panel.theme
        text: qsTr("Apply")
        enabled: panel.manager ? panel.manager.enabled : false
        onClicked: {
            panel.manager.type = 10
            panel.manager.setKeyInfo()
        }
    }
    Row {
        x: 40 * panel.s
        y: 50 * panel.s
        spacing: 60 * panel.s
        FunctionSlot {
            s: panel.s
            theme: panel.theme
            manager: panel.manager
            id: clickSlot
            objectName: "mtClickSlot"
            title: qsTr("Click")
            selected: panel.manager ? panel.manager.clickBtnSelected : false
            onClicked: {
                panel.manager.clickBtnSelected = true
                panel.manager.longPressBtnSelected = false
                panel.manager.onMtControlClicked()
            }
        }
        FunctionSlot {
            s: panel.s
            theme: panel.theme
            manager: panel.manager
            id: longSlot
            objectName: "mtLongPressSlot"
            title: qsTr("Long press")
            selected: panel.manager ? panel.manager.longPressBtnSelected : false
            onClicked: {
                panel.manager.longPressBtnSelected = true
                panel.manager.clickBtnSelected = false
                panel.manager.onMtControlClicked()
            }
        }
    }
    Text {
        x: 20 * panel.s
        y: 160 * panel.s
        text: qsTr("Long press duration")
        font.pixelSize: 12 * panel.s
        color: panel.theme ? panel.theme.color1 : "#000000"
    }
    Row {
        x: 14 * panel.s
        y: 182 * panel.s
        spacing: 8 * panel.s
        CustomTGLSlider {
            objectName: "mtSlider"
            s: panel.s
            theme: panel.theme
            value: panel.manager ? panel.manager.mtInterval : 1000
            onM_moved: panel.manager.mtInterval = Math.round(value)
        }
        Text {
            text: (panel.manager ? panel.manager.mtInterval.toFixed(0) : "1000") + "ms"
            font.pixelSize: 12 * panel.s
            color: panel.theme ? panel.theme.color1 : "#000000"
        }
    }
    Text {
        x: 20 * panel.s
        y: 216 * panel.s
        width: parent.width - 40 * panel.s
        wrapMode: Text.Wrap
        text: qsTr("Single-click for one key function, long press for another key function")
        font.pixelSize: 11 * panel.s
        color: panel.theme ? panel.theme.color5 : "#949EA6"
    }
}
