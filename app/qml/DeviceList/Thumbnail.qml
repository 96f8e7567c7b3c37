import QtQuick 2.15
import "../Component"
import "DeviceListLogic.js" as Logic

// One entry of the thumbnail strip: a card with its thumbnail and two text lines,
// or a device with its type icon, product name and battery. A click selects after
// 200 ms; a second click within them is a double click and enters the device.
Rectangle {
    id: thumb
    objectName: "thumbnail" + rowIndex
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property bool light: true
    property bool selected: false
    property int rowIndex: -1
    readonly property bool card: model._deviceType === 99
    readonly property var row: ({
        deviceType: model._deviceType, connectType: model._connectType,
        batteryValue: model._batteryValue, batteryStatus: model._batteryStatus,
        oldDeviceType: model._oldDeviceType
    })
    signal selectRequested()
    signal enterRequested()

    width: 180 * s
    height: 120 * s
    radius: 12 * s
    color: selected ? (theme ? theme.themeOneColor : "#97B9FF") : (light ? "#FFFFFF" : "#2A2C31")
    border.width: mouse.containsMouse && !selected ? 2 : 0
    border.color: theme ? theme.themeOneColor : "#97B9FF"

    LaterImage {
        id: cardImage
        visible: thumb.card
        anchors.left: parent.left
        anchors.leftMargin: 12 * thumb.s
        anchors.verticalCenter: parent.verticalCenter
        width: 56 * thumb.s
        height: width
        fillMode: Image.PreserveAspectFit
        picture: thumb.card ? (thumb.light ? model._imageSource : model._imageSourceDark) : ""
    }
    Column {
        visible: thumb.card
        anchors.left: cardImage.right
        anchors.leftMargin: 8 * thumb.s
        anchors.right: parent.right
        anchors.rightMargin: 8 * thumb.s
        anchors.verticalCenter: parent.verticalCenter
        Text {
            width: parent.width
            elide: Text.ElideRight
            text: model._deviceName
            font.pixelSize: 14 * thumb.s
            font.family: thumb.fonts ? thumb.fonts.oppoSansM : ""
            color: thumb.light ? "#000000" : "#FFFFFF"
        }
        Text {
            width: parent.width
            elide: Text.ElideRight
            text: model._subTitle
            font.pixelSize: 12 * thumb.s
            font.family: thumb.fonts ? thumb.fonts.oppoSansR : ""
            color: "#949EA6"
        }
    }

    LaterImage {
        id: typeIcon
        objectName: "typeIcon"
        visible: !thumb.card
        anchors.top: parent.top
        anchors.topMargin: 14 * thumb.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: 48 * thumb.s
        height: width
        sourceSize: Qt.size(width, height)
        picture: thumb.card ? "" : Logic.typeIcon(model._typeImageSource, thumb.selected, mouse.containsMouse, thumb.light)
    }
    LaterImage {
        // Shown while the model has no type icon of its own.
        visible: !thumb.card && typeIcon.status !== Image.Ready
        anchors.centerIn: typeIcon
        width: 40 * thumb.s
        height: width
        sourceSize: Qt.size(width, height)
        picture: Logic.genericPicture(model._deviceType, thumb.light)
    }
    Text {
        visible: !thumb.card
        anchors.top: typeIcon.bottom
        anchors.topMargin: 8 * thumb.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 16 * thumb.s
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: window && window.getProductName ? window.getProductName(model._deviceName) : model._deviceName
        font.pixelSize: 14 * thumb.s
        font.family: thumb.fonts ? thumb.fonts.oppoSansM : ""
        color: thumb.light || thumb.selected ? "#000000" : "#FFFFFF"
    }
    Row {
        visible: !thumb.card
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8 * thumb.s
        spacing: 4 * thumb.s
        LaterImage {
            width: 16 * thumb.s
            height: width
            sourceSize: Qt.size(width, height)
            picture: Logic.connectionIcon(model._connectType, thumb.light)
        }
        Text {
            objectName: "batteryText"
            text: Logic.batteryText(thumb.row)
            font.pixelSize: 11 * thumb.s
            color: thumb.light || thumb.selected ? "#000000" : "#FFFFFF"
        }
        LaterImage {
            visible: Logic.batteryText(thumb.row) === "" && Logic.showsCharging(thumb.row)
            width: 16 * thumb.s
            height: width
            sourceSize: Qt.size(width, height)
            picture: thumb.light ? "qrc:/Image/Icon/chargeBattery_image_day.svg" : "qrc:/Image/Icon/chargeBattery_image_dark.svg"
        }
    }

    Timer {
        id: clickTimer
        interval: 200
        onTriggered: thumb.selectRequested()
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            if (clickTimer.running) {
                clickTimer.stop()
                if (!thumb.card)
                    thumb.enterRequested()
                else
                    thumb.selectRequested()
            } else {
                clickTimer.start()
            }
        }
    }
}
