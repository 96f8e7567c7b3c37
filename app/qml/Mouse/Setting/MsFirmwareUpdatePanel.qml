import QtQuick 2.15
import "../../Controls"
import "MsSettingLogic.js" as Logic

// A firmware card of the settings page: the title row with the "Update" button
// (and its badge while newer firmware is published) and the version row with
// the "Update log" button. It shows the mouse's firmware unless the receiver's
// card sets the texts.
Rectangle {
    id: panel
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    property QtObject deviceManager: null
    property string icon: theme ? theme.device_firmware_update : ""
    property string title: qsTr("Firmware Update")
    property string versionText: manager ? Logic.mouseVersionText(manager.curFWVersion, manager.curTransFWVersion) : ""
    property bool updateBadge: deviceManager ? deviceManager.firmwareUpdated : false
    readonly property bool buttonsVisible: Logic.updateButtonsVisible(deviceManager ? deviceManager.chipType : -1)

    signal updateClicked()
    signal logClicked()

    radius: 14 * s
    color: theme ? theme.color7 : "#FFFFFF"

    Item {
        id: titleRow
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 48 * panel.s
        Image {
            id: icon
            anchors.left: parent.left
            anchors.leftMargin: 20 * panel.s
            anchors.verticalCenter: parent.verticalCenter
            width: 24 * panel.s
            height: width
            sourceSize: Qt.size(width, height)
            source: panel.icon
        }
        Text {
            anchors.left: icon.right
            anchors.leftMargin: 8 * panel.s
            anchors.verticalCenter: parent.verticalCenter
            text: panel.title
            font.pixelSize: 16 * panel.s
            font.family: panel.fonts ? panel.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: panel.theme ? panel.theme.color1 : "#000000"
        }
        Rectangle {
            id: updateButton
            objectName: "updateButton"
            anchors.right: parent.right
            anchors.rightMargin: 20 * panel.s
            anchors.verticalCenter: parent.verticalCenter
            width: 80 * panel.s
            height: 28 * panel.s
            radius: height / 2
            visible: panel.buttonsVisible
            color: updateArea.hovered ? (panel.theme ? panel.theme.themeOneColor : "#97B9FF")
                                      : (panel.theme ? panel.theme.themeOneColor9 : "#EBF2FF")
            Text {
                anchors.centerIn: parent
                text: qsTr("Update")
                font.pixelSize: 13 * panel.s
                font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                color: updateArea.hovered ? "#000000" : (panel.theme ? panel.theme.color1 : "#000000")
            }
            Image {
                objectName: "updateBadge"
                anchors.horizontalCenter: parent.right
                anchors.verticalCenter: parent.top
                width: 18 * panel.s
                height: width
                sourceSize: Qt.size(width, height)
                visible: panel.updateBadge
                source: "qrc:/Image/Function/Version/updated.svg"
            }
            TrMouseArea {
                id: updateArea
                anchors.fill: parent
                onClicked: panel.updateClicked()
            }
        }
    }

    Item {
        anchors.top: titleRow.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 48 * panel.s
        Text {
            objectName: "versionText"
            anchors.left: parent.left
            anchors.leftMargin: 20 * panel.s
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Current Version: ") + panel.versionText
            font.pixelSize: 14 * panel.s
            font.family: panel.fonts ? panel.fonts.oppoSansM : ""
            color: panel.theme ? panel.theme.color4 : "#3B3D41"
        }
        Text {
            objectName: "logButton"
            anchors.right: parent.right
            anchors.rightMargin: 20 * panel.s
            anchors.verticalCenter: parent.verticalCenter
            visible: panel.buttonsVisible
            text: qsTr("Update log")
            font.pixelSize: 14 * panel.s
            font.family: panel.fonts ? panel.fonts.oppoSansM : ""
            font.underline: logArea.hovered
            color: panel.theme ? panel.theme.auxiliaryColor : "#205EFF"
            TrMouseArea {
                id: logArea
                anchors.fill: parent
                onClicked: panel.logClicked()
            }
        }
    }
}
