import QtQuick 2.15
import "CrossScreenLogic.js" as Logic

// One PC of the row: its picture (this PC, online, offline), "computer" and its
// number with the status dot, and in LAN mode its name and address, and for a
// PC that may pair the button that asks it (pairClicked()).
Item {
    id: item
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property bool lanMode: true
    property int deviceID: 0
    property string deviceName: ""
    property string ipAddress: ""
    property int deviceStatus: 0
    property bool isSelect: false
    property bool canPair: false
    signal pairClicked()

    width: 150 * s
    height: column.implicitHeight

    Column {
        id: column
        width: parent.width
        spacing: 6 * item.s
        Item {
            width: parent.width
            height: 96 * item.s
            Image {
                objectName: "pcPicture"
                anchors.centerIn: parent
                width: 120 * item.s
                height: 96 * item.s
                sourceSize: Qt.size(width, height)
                source: Logic.picture(item.lanMode, item.isSelect, item.deviceStatus)
            }
            Text {
                objectName: "offlineText"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -8 * item.s
                visible: Logic.showsOffline(item.lanMode, item.isSelect, item.deviceStatus)
                text: qsTr("Offline")
                font.pixelSize: 14 * item.s
                font.family: item.fonts ? item.fonts.oppoSansM : ""
                color: "#3B3D41"
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6 * item.s
            Rectangle {
                objectName: "statusDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8 * item.s
                height: width
                radius: width / 2
                color: Logic.dotColor(item.deviceStatus)
            }
            Text {
                objectName: "computerText"
                text: qsTr("computer") + (item.deviceID + 1)
                font.pixelSize: 15 * item.s
                font.family: item.fonts ? item.fonts.oppoSansM : ""
                font.weight: item.isSelect ? Font.DemiBold : Font.Normal
                color: item.theme ? item.theme.color1 : "#000000"
            }
        }
        Text {
            objectName: "nameText"
            visible: item.lanMode
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: qsTr("name:") + item.deviceName
            font.pixelSize: 13 * item.s
            font.family: item.fonts ? item.fonts.oppoSansM : ""
            color: item.theme ? item.theme.color5 : "#949EA6"
        }
        Text {
            objectName: "ipText"
            visible: item.lanMode
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: qsTr("IP:") + item.ipAddress
            font.pixelSize: 13 * item.s
            font.family: item.fonts ? item.fonts.oppoSansM : ""
            color: item.theme ? item.theme.color5 : "#949EA6"
        }
        Text {
            objectName: "pairButton"
            visible: item.lanMode && item.canPair
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "<u>" + qsTr("Pair to share the clipboard") + "</u>"
            textFormat: Text.StyledText
            font.pixelSize: 13 * item.s
            font.family: item.fonts ? item.fonts.oppoSansM : ""
            color: item.theme ? String(item.theme.auxiliaryColor) : "#205EFF"
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: item.pairClicked()
            }
        }
    }
}
