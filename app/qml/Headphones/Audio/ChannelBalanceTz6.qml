import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"
import "../"

// The channel balance of the "TZ6": the lock switch and the left and right levels.
HpCard {
    id: card
    objectName: "ChannelBalanceTz6"
    property QtObject manager: null
    title: qsTr("channel balance")

    ThemeSwitch {
        objectName: "lockSwitch"
        anchors.right: parent.right
        anchors.rightMargin: 14 * card.s
        y: 8 * card.s
        checked: card.manager ? card.manager.lockState === 1 : false
        onClicked: card.manager.setLockVolStateValue(checked ? 1 : 0)
    }
    Column {
        x: 20 * card.s
        y: 54 * card.s
        width: parent.width - 40 * card.s
        spacing: 6 * card.s
        Text { text: qsTr("Left"); font.pixelSize: 13 * card.s; color: card.theme ? card.theme.color3 : "#3B3D41" }
        HpMicSlider {
            objectName: "leftSlider"
            width: parent.width
            s: card.s; theme: card.theme; fonts: card.fonts
            value: card.manager ? card.manager.leftVolVal : 0
            onMoved: if (card.manager && value !== card.manager.leftVolVal) card.manager.setLeftVolumnValue(value)
        }
        Text { text: qsTr("Right"); font.pixelSize: 13 * card.s; color: card.theme ? card.theme.color3 : "#3B3D41" }
        HpMicSlider {
            objectName: "rightSlider"
            width: parent.width
            s: card.s; theme: card.theme; fonts: card.fonts
            value: card.manager ? card.manager.rightVolVal : 0
            onMoved: if (card.manager && value !== card.manager.rightVolVal) card.manager.setRightVolumnValue(value)
        }
    }
}
