import QtQuick 2.15
import "../../Controls"

// The approval question of clipboard sharing: the other PC's host name and
// address and the six-digit code, which both PCs show at once. The user
// compares the codes and accepts or refuses; after accepting, the pop-up waits
// for the other PC's user. It shows while the pairing has a question open, over
// a mask that holds back the page.
Item {
    id: pop
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property var pairing: null

    objectName: "pairingQuestion"
    visible: !!pairing && pairing.questionShown

    Rectangle {
        anchors.fill: parent
        color: "#66000000"
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        objectName: "pairingCard"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -5 * pop.s
        width: 520 * pop.s
        height: column.implicitHeight + 48 * pop.s
        radius: 16 * pop.s
        color: pop.theme ? pop.theme.color7 : "#FFFFFF"

        Column {
            id: column
            anchors.top: parent.top
            anchors.topMargin: 24 * pop.s
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 48 * pop.s
            spacing: 14 * pop.s

            Text {
                objectName: "pairingTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Share the clipboard with this computer?")
                font.pixelSize: 18 * pop.s
                font.family: pop.fonts ? pop.fonts.oppoSansM : ""
                font.weight: Font.DemiBold
                color: pop.theme ? pop.theme.color1 : "#000000"
            }
            Text {
                objectName: "pairingPeer"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                text: qsTr("name:") + (pop.pairing ? pop.pairing.peerHostName : "") + "    "
                      + qsTr("IP:") + (pop.pairing ? pop.pairing.peerAddress : "")
                font.pixelSize: 14 * pop.s
                font.family: pop.fonts ? pop.fonts.oppoSansM : ""
                color: pop.theme ? pop.theme.color1 : "#000000"
            }
            Text {
                objectName: "pairingCode"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: pop.pairing ? pop.pairing.code.substring(0, 3) + " " + pop.pairing.code.substring(3) : ""
                font.pixelSize: 40 * pop.s
                font.letterSpacing: 4 * pop.s
                font.family: pop.fonts ? pop.fonts.oppoSansM : ""
                font.weight: Font.DemiBold
                color: pop.theme ? String(pop.theme.auxiliaryColor) : "#205EFF"
            }
            Text {
                objectName: "pairingHint"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: pop.pairing && pop.pairing.waitingForPeer
                      ? qsTr("Waiting for the other computer to accept…")
                      : qsTr("Accept only if the other computer shows the same code. Copied text, pictures and files then go between the two computers.")
                font.pixelSize: 13 * pop.s
                font.family: pop.fonts ? pop.fonts.oppoSansM : ""
                color: pop.theme ? pop.theme.color5 : "#949EA6"
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16 * pop.s
                CustomTextButton {
                    objectName: "pairingRefuse"
                    s: pop.s
                    theme: pop.theme
                    fonts: pop.fonts
                    text: qsTr("Refuse")
                    onClicked: if (pop.pairing) pop.pairing.refuse()
                }
                CustomTextButton {
                    objectName: "pairingAccept"
                    visible: !(pop.pairing && pop.pairing.waitingForPeer)
                    s: pop.s
                    theme: pop.theme
                    fonts: pop.fonts
                    accent: true
                    text: qsTr("Accept")
                    onClicked: if (pop.pairing) pop.pairing.accept()
                }
            }
        }
    }
}
