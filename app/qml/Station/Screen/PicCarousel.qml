import QtQuick 2.15
import QtQuick.Controls 2.15
import "../StationLogic.js" as Logic

// The carousel over the station's pictures: the current picture in the centre
// with its name, the previous and next ones as previews, arrows and dots; with
// upload controls also delete, rename, add and the upload button, and in add
// mode three empty placeholders.
Item {
    id: carousel
    objectName: "PicCarousel"
    property real s: 1
    property QtObject manager: null
    property var picModel: manager ? manager.picModel : null
    property bool uploadControls: true
    property bool uploadEnabled: false
    property int tabIndex: 0
    readonly property int count: picModel ? picModel.count : 0
    readonly property int current: picModel ? picModel.currentIndex : 0
    readonly property var side: Logic.previews(current, count)
    readonly property bool addMode: manager ? manager.addMode : false
    // Read through the model's own signals: a changed picture re-announces currentIndex.
    readonly property var centre: picModel && picModel.count > 0 ? picModel.get(picModel.currentIndex) : ({})
    signal uploadClicked()
    signal renameClicked()
    signal deleteClicked()

    function setCurrent(row) { if (picModel && row >= 0 && row < count) picModel.currentIndex = row }
    function rowAt(row) {
        if (!picModel || row < 0 || picModel.currentIndex < 0)
            return ({})
        return picModel.get(row)
    }

    width: 1240 * s
    height: 300 * s

    component Card: Rectangle {
        property var entry: ({})
        property bool active: true
        radius: 10 * carousel.s
        color: "#1E1F22"
        border.color: "#E1FF01"
        clip: true
        // Decoded at the card's size, off the window's thread: a library picture may be 4K.
        Image {
            objectName: "cardPicture"
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize: Qt.size(width, height)
            source: parent.entry.picPath !== undefined ? parent.entry.picPath : ""
            visible: source !== ""
        }
        Text {
            anchors.centerIn: parent
            visible: !parent.entry.picPath
            text: parent.entry.name !== undefined ? parent.entry.name : ""
            color: "#FFFFFF"
        }
    }

    Item {
        id: cards
        visible: !carousel.addMode
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        height: 200 * carousel.s
        Card {
            objectName: "leftPreview"
            width: 199 * carousel.s; height: 140 * carousel.s
            anchors.verticalCenter: parent.verticalCenter
            x: parent.width / 2 - 133 * carousel.s - width - 24 * carousel.s
            visible: carousel.side.leftActive
            entry: carousel.rowAt(carousel.side.left)
            opacity: 0.6
            MouseArea { anchors.fill: parent; onClicked: carousel.setCurrent(carousel.side.left) }
        }
        Card {
            objectName: "rightPreview"
            width: 199 * carousel.s; height: 140 * carousel.s
            anchors.verticalCenter: parent.verticalCenter
            x: parent.width / 2 + 133 * carousel.s + 24 * carousel.s
            visible: carousel.side.rightActive
            entry: carousel.rowAt(carousel.side.right)
            opacity: 0.6
            MouseArea { anchors.fill: parent; onClicked: carousel.setCurrent(carousel.side.right) }
        }
        Card {
            objectName: "centreCard"
            width: 266 * carousel.s; height: 187 * carousel.s
            anchors.centerIn: parent
            border.width: 3 * carousel.s
            entry: carousel.centre
            Rectangle {
                anchors.left: parent.left; anchors.bottom: parent.bottom; anchors.margins: 8 * carousel.s
                width: nameLabel.implicitWidth + 12 * carousel.s; height: 22 * carousel.s; radius: 4 * carousel.s
                color: "#99000000"
                Text { id: nameLabel; objectName: "centreName"; anchors.centerIn: parent; color: "#FFFFFF"
                       text: carousel.centre.id === 0 ? qsTr("HomePage") : (carousel.centre.name || "") }
            }
            Row {
                anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 6 * carousel.s
                spacing: 6 * carousel.s
                visible: carousel.uploadControls && carousel.count > 0 && carousel.current !== 0
                Button { objectName: "renameButton"; text: "✎"; width: 32 * carousel.s; height: width; onClicked: carousel.renameClicked() }
                Button { objectName: "deleteButton"; text: "✕"; width: 32 * carousel.s; height: width; onClicked: carousel.deleteClicked() }
            }
        }
    }
    Row {
        anchors.centerIn: cards
        visible: carousel.addMode
        spacing: 24 * carousel.s
        Repeater {
            model: 3
            Rectangle {
                width: 240 * carousel.s; height: 135 * carousel.s; radius: 10 * carousel.s
                color: "transparent"; border.color: "#8A8D93"; border.width: 1
                Text {
                    visible: index === 1
                    anchors.centerIn: parent
                    width: parent.width - 16 * carousel.s
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    color: "#8A8D93"
                    text: carousel.tabIndex === 0 ? qsTr("空白页可在自定义图片/文字功能中添加显示")
                                                  : qsTr("Please select the image to display in the action bar below")
                }
                Button {
                    visible: index === 1
                    anchors.right: parent.right; anchors.top: parent.top
                    text: "✕"
                    onClicked: carousel.manager.setAddMode(false)
                }
            }
        }
    }
    Button {
        objectName: "leftArrow"
        visible: carousel.count > 1 && !carousel.addMode
        anchors.verticalCenter: cards.verticalCenter
        width: 40 * carousel.s
        x: parent.width / 2 - (133 + 24 + 199 + 48) * carousel.s
        text: "‹"
        onClicked: carousel.setCurrent(carousel.side.left)
    }
    Button {
        objectName: "rightArrow"
        visible: carousel.count > 1 && !carousel.addMode
        anchors.verticalCenter: cards.verticalCenter
        width: 40 * carousel.s
        x: parent.width / 2 + (133 + 24 + 199 + 8) * carousel.s
        text: "›"
        onClicked: carousel.setCurrent(carousel.side.right)
    }
    Button {
        objectName: "uploadButton"
        visible: carousel.uploadControls
        anchors.verticalCenter: cards.verticalCenter
        anchors.right: parent.right
        enabled: carousel.uploadEnabled
        icon.source: enabled ? "qrc:/Image/Function/screenDevice/upload.svg" : "qrc:/Image/Function/screenDevice/noUpload.svg"
        text: carousel.addMode ? qsTr("Upload screen display") : qsTr("Confirm Replace")
        onClicked: carousel.uploadClicked()
    }
    Row {
        anchors.top: cards.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8 * carousel.s
        Repeater {
            model: carousel.addMode ? 0 : carousel.count
            Rectangle {
                width: 8 * carousel.s; height: width; radius: width / 2
                color: index === carousel.current ? "#E1FF01" : "#8A8D93"
                MouseArea { anchors.fill: parent; onClicked: carousel.setCurrent(index) }
            }
        }
    }
    Button {
        objectName: "addButton"
        visible: carousel.uploadControls && !carousel.addMode
        anchors.top: cards.bottom
        anchors.topMargin: 24 * carousel.s
        anchors.horizontalCenter: parent.horizontalCenter
        text: "+"
        onClicked: carousel.manager.setAddMode(true)
    }
}
