import QtQuick 2.15
import QtQuick.Controls 2.15

// The equaliser curves: the tabs "Standard effects", "Esports" and "Custom", and
// a grid of the current category's names; the custom tab has a delete icon.
Rectangle {
    id: selector
    objectName: "EqPresetSelector"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    readonly property int category: manager ? manager.currentCategory : 0
    readonly property var names: !manager ? [] : category === 0 ? manager.standardEffectsNames
                                       : category === 1 ? manager.esportsEffectsNames : manager.customEffectsNames

    width: 332 * s
    height: 270 * s
    radius: 14 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Row {
        id: tabs
        x: 16 * selector.s
        y: 14 * selector.s
        spacing: 18 * selector.s
        Repeater {
            model: [qsTr("Standard effects"), qsTr("Esports"), qsTr("Custom")]
            Text {
                objectName: "tab" + index
                text: modelData
                font.pixelSize: 14 * selector.s
                font.family: selector.fonts ? selector.fonts.oppoSansM : ""
                font.weight: index === selector.category ? Font.DemiBold : Font.Normal
                color: index === selector.category ? (selector.theme ? selector.theme.color1 : "#000000")
                                                   : (selector.theme ? selector.theme.color5 : "#949EA6")
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4 * selector.s
                    onClicked: if (selector.manager) selector.manager.setCurrentCategory(index)
                }
            }
        }
    }
    Text {
        objectName: "deleteCustom"
        visible: selector.category === 2
        anchors.right: parent.right
        anchors.rightMargin: 16 * selector.s
        y: 12 * selector.s
        text: "\u2715"
        font.pixelSize: 16 * selector.s
        color: selector.theme ? selector.theme.color3 : "#3B3D41"
        MouseArea {
            anchors.fill: parent
            onClicked: if (selector.manager && selector.manager.currentEffectIndex >= 0)
                           selector.manager.deleteCustomEffect(selector.manager.currentEffectIndex)
        }
    }
    GridView {
        id: grid
        anchors.top: tabs.bottom
        anchors.topMargin: 12 * selector.s
        anchors.left: parent.left
        anchors.leftMargin: 16 * selector.s
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10 * selector.s
        clip: true
        cellWidth: 150 * selector.s
        cellHeight: 61 * selector.s
        model: selector.names
        delegate: Rectangle {
            objectName: "effect" + index
            readonly property bool selected: selector.manager && index === selector.manager.currentEffectIndex
            width: 142 * selector.s
            height: 53 * selector.s
            radius: 12 * selector.s
            color: selected ? (selector.theme ? selector.theme.color2 : "#1E2024")
                            : (selector.theme ? selector.theme.color6 : "#E8EAED")
            Text {
                anchors.fill: parent
                anchors.margins: 8 * selector.s
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: modelData
                font.pixelSize: 14 * selector.s
                font.family: selector.fonts ? selector.fonts.oppoSansM : ""
                color: parent.selected ? (selector.theme ? selector.theme.color7 : "#FFFFFF")
                                       : (selector.theme ? selector.theme.color1 : "#000000")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    selector.manager.currentEffectIndex = index
                    selector.manager.loadEffectEqValues(selector.category, index)
                }
            }
        }
    }
}
