import QtQuick 2.15
import "../../Controls"

// The product colour choice: one pill per colour of the model; the chosen one
// carries the accent border and a tick.
Rectangle {
    id: panel
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null

    radius: 14 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Text {
        id: title
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.topMargin: 16 * panel.s
        anchors.leftMargin: 20 * panel.s
        text: qsTr("Product color display")
        font.pixelSize: 16 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
        font.weight: Font.DemiBold
        color: panel.theme ? panel.theme.color1 : "#000000"
    }

    // A model that comes in one colour has no choice to offer: the panel says so.
    Text {
        objectName: "singleColourNote"
        visible: pills.count === 0
        anchors.top: title.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 22 * panel.s
        anchors.leftMargin: 20 * panel.s
        anchors.rightMargin: 20 * panel.s
        wrapMode: Text.WordWrap
        text: qsTr("This model comes in a single color")
        font.pixelSize: 13 * panel.s
        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
        color: panel.theme ? panel.theme.color5 : "#949EA6"
    }

    Flickable {
        id: area
        anchors.top: title.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.topMargin: 14 * panel.s
        anchors.leftMargin: 20 * panel.s
        anchors.rightMargin: 20 * panel.s
        anchors.bottomMargin: 8 * panel.s
        clip: true
        contentWidth: width
        contentHeight: colours.implicitHeight + 8 * panel.s
        boundsBehavior: Flickable.StopAtBounds

        Flow {
            id: colours
            objectName: "colourFlow"
            y: 8 * panel.s
            width: area.width - 8 * panel.s
            spacing: 10 * panel.s
            Repeater {
                id: pills
                model: panel.manager ? panel.manager.productColorModel : null
                Rectangle {
                    id: pill
                    objectName: "colour" + index
                    readonly property bool selected: panel.manager && index + 1 === panel.manager.prodColorType
                    readonly property bool filled: selected || pillArea.hovered
                    width: label.implicitWidth + 26 * panel.s
                    height: 28 * panel.s
                    radius: height / 2
                    color: filled ? model.rectColor : (panel.theme ? panel.theme.color6 : "#E8EAED")
                    border.width: selected ? 1 : 0
                    border.color: panel.theme ? panel.theme.auxiliaryColor : "#205EFF"
                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: qsTr(model.colorName)
                        font.pixelSize: 13 * panel.s
                        font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                        color: pill.filled ? model.textColor : (panel.theme ? panel.theme.color1 : "#000000")
                    }
                    Image {
                        objectName: "tick"
                        anchors.horizontalCenter: parent.right
                        anchors.horizontalCenterOffset: -3 * panel.s
                        anchors.verticalCenter: parent.top
                        anchors.verticalCenterOffset: 3 * panel.s
                        width: 14 * panel.s
                        height: width
                        sourceSize: Qt.size(width, height)
                        visible: pill.selected
                        source: "qrc:/Image/Function/Version/tick.svg"
                    }
                    TrMouseArea {
                        id: pillArea
                        anchors.fill: parent
                        onClicked: if (panel.manager) panel.manager.writeProdColorType(index + 1)
                    }
                }
            }
        }
    }
}
