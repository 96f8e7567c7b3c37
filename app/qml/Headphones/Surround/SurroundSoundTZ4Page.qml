import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"
import "../"

// The surround page of the "TZ4": virtual 7.1 with its two modes, the surround
// enhancement and the distance, over the spatial background that grows as the
// sound comes nearer.
Item {
    id: page
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: null
    readonly property int distance: manager ? manager.spatialAudioOption : 1
    // Three cards side by side under the stage, as wide as the stage.
    readonly property real cardWidth: (width - 48 * s - 2 * 14 * s) / 3

    Rectangle {
        id: stage
        objectName: "surroundStage"
        x: 24 * page.s
        y: 16 * page.s
        width: parent.width - 48 * page.s
        height: 360 * page.s
        radius: 14 * page.s
        clip: true
        color: page.theme ? page.theme.color6 : "#E8EAED"
        Item {
            objectName: "spatialBackground"
            anchors.centerIn: parent
            width: 300 * page.s; height: 300 * page.s
            scale: page.distance === 1 ? 1.71 : page.distance === 2 ? 1.27 : 1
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
            Rectangle {
                anchors.centerIn: parent
                width: 40 * page.s; height: width; radius: width / 2
                color: page.theme ? page.theme.color2 : "#1E2024"
            }
        }
        Text {
            anchors.right: onSwitch.left
            anchors.rightMargin: 10 * page.s
            anchors.verticalCenter: onSwitch.verticalCenter
            text: qsTr("Virtual 7.1 surround sound")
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
        x: 24 * page.s
        anchors.top: stage.bottom
        anchors.topMargin: 14 * page.s
        spacing: 14 * page.s
        HpCard {
            objectName: "modePanel"
            width: page.cardWidth; height: 150 * page.s
            s: page.s; theme: page.theme; fonts: page.fonts
            title: qsTr("Virtual 7.1 surround sound")
            Row {
                x: 20 * page.s
                y: 70 * page.s
                spacing: 12 * page.s
                Repeater {
                    model: [qsTr("Gaming 7.1"), qsTr("Movie 7.1")]
                    Button {
                        objectName: "mode" + index
                        width: 150 * page.s
                        text: modelData
                        highlighted: page.manager ? index === page.manager.currentTz4SubmoduleIndex : false
                        onClicked: page.manager.setOvraSurroundMode(index)
                    }
                }
            }
        }
        HpCard {
            objectName: "distancePanel"
            width: page.cardWidth; height: 150 * page.s
            s: page.s; theme: page.theme; fonts: page.fonts
            title: qsTr("Spatial audio")
            Row {
                x: 20 * page.s
                y: 70 * page.s
                spacing: 12 * page.s
                Repeater {
                    model: [qsTr("Near"), qsTr("Middle"), qsTr("Far")]
                    Button {
                        objectName: "distance" + index
                        width: 120 * page.s
                        text: modelData
                        highlighted: index === page.distance - 1
                        onClicked: page.manager.setRoomTypeValue(index + 1)
                    }
                }
            }
        }
        HpCard {
            objectName: "enhancementPanel"
            width: page.cardWidth; height: 150 * page.s
            s: page.s; theme: page.theme; fonts: page.fonts
            title: qsTr("Surround Sound Enhancement")
            ThemeSwitch {
                objectName: "gfsSwitch"
                x: 20 * page.s
                y: 70 * page.s
                checked: page.manager ? page.manager.gfsControlOn : false
                onClicked: page.manager.setGfsControlOn(checked)
            }
        }
    }
}
