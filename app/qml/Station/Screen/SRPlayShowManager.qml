import QtQuick 2.15
import QtQuick.Controls 2.15
import "../StationLogic.js" as Logic

// The screen's play page: the carousel without upload controls, the custom
// display cards (shown mark and display time per picture) and the play order,
// sorted by dragging. It shows what the picture page's read chain loaded.
Item {
    id: page
    objectName: "SRPlayShowPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: 26
    property QtObject manager: typeof sr_device_manager !== "undefined" ? sr_device_manager : null
    property int tabIndex: 0
    readonly property bool dark: typeof themeManager !== "undefined" && themeManager ? themeManager.themeFlag !== 0 : false
    readonly property color panelColor: dark ? "#1E1F22" : "#FFFFFF"
    readonly property color fg: dark ? "#FFFFFF" : "#151515"
    readonly property real cellWidth: 157 * s
    readonly property real cellHeight: 113 * s
    readonly property int perLine: 6

    PicCarousel {
        id: carousel
        anchors.top: parent.top
        anchors.topMargin: 16 * page.s
        anchors.horizontalCenter: parent.horizontalCenter
        s: page.s
        manager: page.manager
        uploadControls: false
    }
    Row {
        id: tabs
        anchors.top: carousel.bottom
        anchors.left: panel.left
        spacing: 24 * page.s
        Repeater {
            model: [qsTr("Custom Display"), qsTr("Playback Order")]
            Text {
                text: modelData
                font.pixelSize: 16 * page.s
                font.bold: page.tabIndex === index
                color: page.tabIndex === index ? page.fg : "#8A8D93"
                MouseArea { anchors.fill: parent; onClicked: page.tabIndex = index }
            }
        }
    }
    Rectangle {
        id: panel
        anchors.top: tabs.bottom
        anchors.topMargin: 8 * page.s
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16 * page.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: 1344 * page.s
        radius: 12 * page.s
        color: page.panelColor

        Column {
            objectName: "SrCustomDisplayPanel"
            visible: page.tabIndex === 0
            anchors.fill: parent
            anchors.margins: 16 * page.s
            spacing: 8 * page.s
            Text { text: qsTr("*Check to display"); color: "#8A8D93" }
            Flow {
                width: parent.width
                spacing: 8 * page.s
                Repeater {
                    model: page.manager ? page.manager.customDisplayTextModel : null
                    Rectangle {
                        width: 149 * page.s; height: 105 * page.s; radius: 8 * page.s; clip: true
                        color: page.dark ? "#2A2B2F" : "#F2F3F5"
                        Image { anchors.fill: parent; fillMode: Image.PreserveAspectCrop; source: model.picPath }
                        Text { x: 6 * page.s; y: 4 * page.s; text: model.itemId === 0 ? qsTr("HomePage") : model.name
                               color: "#FFFFFF"; style: Text.Outline }
                        Image { visible: model.isShow; anchors.right: parent.right; anchors.top: parent.top
                                anchors.margins: 4 * page.s; source: "qrc:/Image/Function/screenDevice/true.svg" }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                if (model.itemId === 0)
                                    return
                                if (model.isShow) page.manager.removeFromPlayOrder(index)
                                else page.manager.addToPlayOrder(index)
                            }
                        }
                        Row {
                            anchors.bottom: parent.bottom; anchors.right: parent.right; anchors.margins: 4 * page.s
                            TextField {
                                id: timeField
                                objectName: "timeField" + index
                                width: 64 * page.s; height: 26 * page.s
                                font.pixelSize: 12 * page.s
                                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,5}/ }
                                property string shown: model.time < 0 ? "" : String(model.time)
                                text: shown
                                ToolTip.visible: hovered
                                ToolTip.text: qsTr("Set Display Duration")
                                onTextEdited: { var t = Logic.typedTime(text); if (t !== text) text = t }
                                onEditingFinished: {
                                    var value = Logic.finishedTime(text)
                                    text = String(value)
                                    if (text !== shown)
                                        page.manager.setScreenTime(index, value)
                                }
                            }
                            Text { text: "s"; color: "#FFFFFF"; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                }
            }
        }

        Item {
            objectName: "SrPlayOrderPanel"
            visible: page.tabIndex === 1
            anchors.fill: parent
            anchors.margins: 16 * page.s
            Text { id: dragNote; text: qsTr("*Drag to sort"); color: "#8A8D93" }
            Item {
                id: grid
                anchors.top: dragNote.bottom
                anchors.topMargin: 8 * page.s
                width: 1013 * page.s
                height: parent.height - 30 * page.s
                Repeater {
                    model: page.manager ? page.manager.playOrderList : []
                    Rectangle {
                        id: card
                        width: 149 * page.s; height: 105 * page.s; radius: 8 * page.s; clip: true
                        readonly property real homeX: (index % page.perLine) * page.cellWidth
                        readonly property real homeY: Math.floor(index / page.perLine) * page.cellHeight
                        x: homeX; y: homeY
                        z: drag.drag.active ? 2 : 1
                        color: page.dark ? "#2A2B2F" : "#F2F3F5"
                        Image { anchors.fill: parent; fillMode: Image.PreserveAspectCrop; source: modelData.path || "" }
                        Text { x: 6 * page.s; y: 4 * page.s; text: modelData.imgID === 0 ? qsTr("HomePage") : modelData.name
                               color: "#FFFFFF"; style: Text.Outline }
                        Text { anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 6 * page.s
                               text: index; color: "#E1FF01"; font.bold: true }
                        MouseArea {
                            id: drag
                            anchors.fill: parent
                            drag.target: card
                            drag.threshold: 10
                            onReleased: {
                                var target = Logic.dropTarget(card.x + card.width / 2, card.y + card.height / 2,
                                                              page.cellWidth, page.cellHeight, page.perLine,
                                                              page.manager.playOrderList.length)
                                card.x = card.homeX
                                card.y = card.homeY
                                if (target !== index)
                                    page.manager.swapPlayOrderItems(index, target)
                            }
                        }
                    }
                }
            }
        }
    }
}
