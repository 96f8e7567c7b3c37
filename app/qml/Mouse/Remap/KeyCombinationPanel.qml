import QtQuick 2.15

// The key combination: two or three slots that take characters clicked or dropped
// from the keyboard beside it, and Apply, which gives the combination to the
// selected button.
Rectangle {
    id: panel
    objectName: "keyCombinationPanel"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof ms_remap_manager !== "undefined" ? ms_remap_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    readonly property bool twoSlots: (manager && manager.deviceName.indexOf("LW") >= 0)
                                     || (deviceManager && (deviceManager.chipType === 9 || deviceManager.chipType === 0))
    readonly property int slotCount: twoSlots ? 2 : 3
    readonly property alias slotList: slots

    signal applyBtnClicked()

    width: 333 * s
    height: 270 * s
    radius: 30 * s
    color: theme ? theme.color7 : "#FFFFFF"

    function slotCaption(index) {
        if (twoSlots)
            return index === 0 ? qsTr("function key") : qsTr("Key") + index
        return qsTr("Key") + (index + 1)
    }

    Connections {
        target: panel.manager
        ignoreUnknownSignals: true
        function onCombCharAdded(text, sIndex) {
            var item = slots.itemAtIndex(sIndex)
            if (item)
                item.text = text
            if (sIndex < panel.slotCount - 1)
                panel.manager.combCurrentIndex = sIndex + 1
        }
    }

    Text {
        x: 20 * panel.s
        y: 20 * panel.s
        text: qsTr("Key combination")
        font.pixelSize: 18 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansB : ""
        color: panel.theme ? panel.theme.color1 : "#000000"
    }
    Rectangle {
        objectName: "applyButton"
        readonly property bool enabledState: panel.manager ? panel.manager.applyBtnEnabled : false
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16 * panel.s
        width: 72 * panel.s
        height: 30 * panel.s
        radius: height / 2
        color: enabledState ? (panel.theme ? panel.theme.themeOneColor : "#97B9FF")
                            : (panel.theme ? panel.theme.color6 : "#E8EAED")
        opacity: applyArea.pressed ? 0.7 : 1
        Text {
            anchors.centerIn: parent
            text: qsTr("Apply")
            font.pixelSize: 14 * panel.s
            font.family: panel.fonts ? panel.fonts.oppoSansM : ""
            color: parent.enabledState ? "#000000" : (panel.theme ? panel.theme.color5 : "#949EA6")
        }
        MouseArea {
            id: applyArea
            anchors.fill: parent
            enabled: parent.enabledState
            cursorShape: Qt.PointingHandCursor
            onClicked: panel.applyBtnClicked()
        }
    }

    ListView {
        id: slots
        objectName: "slots"
        x: (panel.twoSlots ? 90 : 48) * panel.s
        y: 88 * panel.s
        width: 238 * panel.s
        height: 92 * panel.s
        orientation: ListView.Horizontal
        interactive: false
        spacing: 32 * panel.s
        model: panel.slotCount
        currentIndex: panel.manager ? panel.manager.combCurrentIndex : 0
        delegate: Item {
            id: slot
            objectName: "slot" + index
            property string text: ""
            property int m_index: index
            width: 58 * panel.s
            height: 92 * panel.s
            Rectangle {
                width: 58 * panel.s
                height: 58 * panel.s
                radius: 10 * panel.s
                color: panel.theme ? panel.theme.color6 : "#E8EAED"
                border.width: slot.ListView.isCurrentItem || slotDrop.containsDrag ? 2 * panel.s : 0
                border.color: panel.theme ? panel.theme.accent1 : "#205EFF"
                Text {
                    anchors.fill: parent
                    anchors.margins: 2 * panel.s
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: slot.text
                    font.pixelSize: 14 * panel.s
                    font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                    color: panel.theme ? panel.theme.color1 : "#000000"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (panel.manager) panel.manager.combCurrentIndex = slot.m_index
                }
                DropArea {
                    id: slotDrop
                    anchors.fill: parent
                    onEntered: if (panel.manager) panel.manager.combCurrentIndex = slot.m_index
                    onDropped: {
                        drop.acceptProposedAction()
                        if (panel.manager)
                            panel.manager.onKeyCombiationControlDropped(slot)
                    }
                }
                Image {
                    objectName: "removeButton"
                    visible: slot.text !== ""
                    x: parent.width - width / 2
                    y: -height / 2
                    width: 12 * panel.s
                    height: width
                    sourceSize: Qt.size(width, height)
                    source: "qrc:/Image/Function/mouseRemap/remove_normal.svg"
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4 * panel.s
                        cursorShape: Qt.PointingHandCursor
                        onClicked: if (panel.manager) panel.manager.onKeyCombiationControlRemove(slot)
                    }
                }
            }
            Image {
                visible: slot.m_index < panel.slotCount - 1
                x: 58 * panel.s + 8 * panel.s
                y: 21 * panel.s
                width: 16 * panel.s
                height: width
                sourceSize: Qt.size(width, height)
                source: "qrc:/Image/Function/Remap/add_blue.svg"
            }
            Text {
                objectName: "slotCaption"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 66 * panel.s
                text: panel.slotCaption(slot.m_index)
                font.pixelSize: 12 * panel.s
                font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                color: panel.theme ? panel.theme.color5 : "#949EA6"
            }
        }
    }

    Text {
        objectName: "hint"
        x: 20 * panel.s
        width: parent.width - 40 * panel.s
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16 * panel.s
        wrapMode: Text.Wrap
        text: panel.twoSlots
              ? qsTr("You can combine any characters from the right-side keyboard, with a maximum of 2 keys")
              : qsTr("You can combine any characters from the right-side keyboard, with a maximum of 3 keys")
        font.pixelSize: 12 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
        color: panel.theme ? panel.theme.color5 : "#949EA6"
    }
}
