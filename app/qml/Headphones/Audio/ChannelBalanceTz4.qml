import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"
import "../"

// The bass enhancement and treble enhancement of the "TZ4".
HpCard {
    id: card
    objectName: "ChannelBalanceTz4"
    property QtObject manager: null

    Column {
        x: 20 * card.s
        y: 14 * card.s
        width: parent.width - 40 * card.s
        spacing: 6 * card.s
        Repeater {
            model: [
                {"title": qsTr("Bass Enhancement"), "state": "virtualBassState", "level": "virtualBassLevel",
                 "setState": "setVirtualBassStateValue", "setLevel": "setVirtualBassLevelValue"},
                {"title": qsTr("Treble Enhancement"), "state": "audioBrilliantState", "level": "audioBrilliantLevel",
                 "setState": "setAudioBrilliantStateValue", "setLevel": "setAudioBrilliantLevelValue"}
            ]
            Column {
                width: parent.width
                Item {
                    width: parent.width
                    height: 36 * card.s
                    Text { anchors.verticalCenter: parent.verticalCenter; text: modelData.title
                           font.pixelSize: 14 * card.s; color: card.theme ? card.theme.color1 : "#000000" }
                    ThemeSwitch {
                        objectName: modelData.state + "Switch"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        checked: card.manager ? card.manager[modelData.state] === 1 : false
                        onClicked: card.manager[modelData.setState](checked ? 1 : 0)
                    }
                }
                HpMicSlider {
                    objectName: modelData.level + "Slider"
                    width: parent.width
                    s: card.s; theme: card.theme; fonts: card.fonts
                    from: 0; to: 10
                    value: card.manager ? card.manager[modelData.level] : 0
                    onMoved: if (card.manager && value !== card.manager[modelData.level]) card.manager[modelData.setLevel](value)
                }
            }
        }
    }
}
