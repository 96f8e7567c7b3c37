import QtQuick 2.15
import "../../Controls"

// The toggle panel: one slot for the toggled function, the long-press duration and
// "Apply" for the selected key.
Rectangle {
    id: panel
    objectName: "tglSettingPanel"
    property real s: 1
    property QtObject theme
    property QtObject manager: typeof kb_remap_manager !== "undefined" ? kb_remap_manager : null
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Connections {
        target: panel.manager
        ignoreUnknownSignals: true
        function onCharacterControlClicked(str) {
            if (panel.manager && panel.manager.moduleName === "TGL")
                slot.show(str)
        }
    }
    CustomTextButton {
        objectName: "tglApply"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16 * panel.s
        s: panel.s
        theme: panel.theme
        text: qsTr("Apply")
        enabled: panel.manager ? panel.manager.enabled : false
        onClicked: {
            panel.manager.type = 11
            panel.manager.setKeyInfo()
        }
    }
    FunctionSlot {
        id: slot
        objectName: "tglSlot"
        x: (panel.width - width) / 2
        y: 50 * panel.s
        s: panel.s
        theme: panel.theme
        manager: panel.manager
        title: qsTr("Toggle switch/Continuous trigger")
        selected: shownText !== "" || shownImage !== ""
        onClicked: panel.manager.onTglControlClicked()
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
            objectName: "tglSlider"
            s: panel.s
            theme: panel.theme
            value: panel.manager ? panel.manager.tglInterval : 1000
            onM_moved: panel.manager.tglInterval = Math.round(value)
        }
        Text {
            text: (panel.manager ? panel.manager.tglInterval.toFixed(0) : "1000") + "ms"
            font.pixelSize: 12 * panel.s
            color: panel.theme ? panel.theme.color1 : "#000000"
        }
    }
    Text {
        x: 20 * panel.s
        y: 216 * panel.s
        width: parent.width - 40 * panel.s
        wrapMode: Text.Wrap
        text: qsTr("Single-click the key to toggle continuous trigger on/off, while a long press triggers continuously until the key is released")
        font.pixelSize: 11 * panel.s
        color: panel.theme ? panel.theme.color5 : "#949EA6"
    }
}
