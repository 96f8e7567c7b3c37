import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"
import "../"

// The surround page of the "TZ6": surround panner, spatial audio or virtual 7.1.
Item {
    id: page
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    readonly property int submodule: manager ? manager.currentSubmoduleIndex : 0
    readonly property var titles: [qsTr("Surround panner"), qsTr("Spatial audio"), qsTr("Virtual 7.1 surround sound")]
    readonly property int distance: manager ? manager.spatialAudioOption : 1

    Rectangle {
        id: stage
        objectName: "surroundStage"
        x: 24 * page.s
        y: 16 * page.s
        width: parent.width - 48 * page.s
        // The stage takes the height a page larger than the design's gains (the
        // window maximised); the panels below keep theirs.
        height: 360 * page.s + Math.max(0, page.height - 764 * page.s)
        radius: 14 * page.s
        clip: true
        color: page.theme ? page.theme.color6 : "#E8EAED"
        Item {
            anchors.centerIn: parent
            width: 300 * page.s; height: 300 * page.s
            scale: page.submodule === 0 ? 1 : page.distance === 1 ? 1.71 : page.distance === 2 ? 1.27 : 1
            Repeater {
                model: 3
                Rectangle {
                    anchors.centerIn: parent
                    width: (index + 1) * 100 * page.s; height: width; radius: width / 2
                    color: "transparent"
                    border.width: 2 * page.s
                    border.color: page.theme ? page.theme.color5 : "#949EA6"
                    opacity: 0.8 - index * 0.2
                }
            }
        }
        VisualizedSurroundPannerControl {
            visible: page.submodule === 0
            anchors.centerIn: parent
            width: 320 * page.s; height: 320 * page.s
            s: page.s; theme: page.theme; manager: page.manager
        }
        Text {
            objectName: "submoduleTitle"
            anchors.right: onSwitch.left
            anchors.rightMargin: 10 * page.s
            anchors.verticalCenter: onSwitch.verticalCenter
            text: page.titles[page.submodule] !== undefined ? page.titles[page.submodule] : ""
            font.pixelSize: 16 * page.s
            font.weight: Font.DemiBold
            color: page.theme ? page.theme.color1 : "#000000"
        }
        ThemeSwitch {
            id: onSwitch
            objectName: "surroundSwitch"
            anchors.right: parent.right
            anchors.rightMargin: 16 * page.s
            y: 12 * page.s
            checked: page.manager ? page.manager.surroundSoundOn : false
            onClicked: {
                page.manager.surroundSoundOn = checked
                page.manager.setSurroundOnOffValue(checked ? 1 : 0)
            }
        }
    }
    Row {
        id: buttons
        x: 24 * page.s
        anchors.top: stage.bottom
        anchors.topMargin: 14 * page.s
        spacing: 14 * page.s
        Repeater {
            model: 3
            Rectangle {
                objectName: "submodule" + index
                width: (index === 0 ? 380 : 260) * page.s; height: 48 * page.s; radius: 12 * page.s
                color: index === page.submodule ? (page.theme ? page.theme.color2 : "#1E2024")
                                                : (page.theme ? page.theme.color7 : "#FFFFFF")
                Text {
                    x: 16 * page.s
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.titles[index]
                    font.pixelSize: 14 * page.s
                    color: index === page.submodule ? (page.theme ? page.theme.color7 : "#FFFFFF")
                                                    : (page.theme ? page.theme.color1 : "#000000")
                }
                MouseArea { anchors.fill: parent; onClicked: page.manager.currentSubmoduleIndex = index }
                Row {
                    visible: index === 0
                    anchors.right: parent.right
                    anchors.rightMargin: 8 * page.s
                    anchors.verticalCenter: parent.verticalCenter
                    Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Synchronize")
                           font.pixelSize: 12 * page.s
                           color: 0 === page.submodule ? (page.theme ? page.theme.color7 : "#FFFFFF") : "#949EA6" }
                    ThemeSwitch {
                        objectName: "syncSwitch"
                        scale: 0.8
                        checked: page.manager ? page.manager.sync : false
                        onClicked: page.manager.sync = checked
                    }
                }
            }
        }
    }
    SurroundPannerPanel {
        visible: page.submodule === 0
        x: 24 * page.s
        anchors.top: buttons.bottom
        anchors.topMargin: 14 * page.s
        width: parent.width - 48 * page.s
        height: parent.height - y - 16 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        manager: page.manager
    }
    HpCard {
        objectName: "distancePanel"
        visible: page.submodule === 1
        x: 24 * page.s
        anchors.top: buttons.bottom
        anchors.topMargin: 14 * page.s
        width: 560 * page.s
        height: 80 * page.s
        s: page.s; theme: page.theme; fonts: page.fonts
        Row {
            anchors.centerIn: parent
            spacing: 12 * page.s
            Repeater {
                model: [qsTr("Near"), qsTr("Middle"), qsTr("Far")]
                Button {
                    objectName: "distance" + index
                    text: modelData
                    highlighted: index === page.distance - 1
                    onClicked: page.manager.setRoomTypeValue(index + 1)
                }
            }
        }
        HpBlocker { blocked: page.manager ? !page.manager.surroundSoundOn : false }
    }
}
