import QtQuick 2.15

// The white square that shows a WeChat QR code: the code's picture, "Loading the
// QR code…" while none is drawn, or why none came with a "Retry" link. Names its
// parts `namePrefix` + "Image", "Waiting", "Failure", "FailureText" and "Retry".
Rectangle {
    id: box
    property string namePrefix
    property string url
    property string failure
    property bool active: true
    property QtObject theme
    property QtObject fonts
    property real s: 1
    signal retry()

    radius: 8 * s
    color: "#FFFFFF"
    border.color: theme ? theme.color6 : "#E8EAED"

    Image {
        id: code
        objectName: box.namePrefix + "Image"
        anchors.fill: parent
        anchors.margins: 8 * box.s
        visible: box.active && box.url !== ""
        source: visible ? box.url : ""
        cache: false
        fillMode: Image.PreserveAspectFit
        smooth: false
    }
    Text {
        objectName: box.namePrefix + "Waiting"
        anchors.centerIn: parent
        visible: box.failure === "" && (!code.visible || code.status !== Image.Ready)
        text: qsTr("Loading the QR code…")
        font.pixelSize: 13 * box.s
        font.family: box.fonts ? box.fonts.oppoSansM : ""
        color: box.theme ? box.theme.color5 : "#949EA6"
    }
    Column {
        objectName: box.namePrefix + "Failure"
        anchors.centerIn: parent
        width: parent.width - 24 * box.s
        visible: box.failure !== ""
        spacing: 10 * box.s
        Text {
            objectName: box.namePrefix + "FailureText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: box.failure
            font.pixelSize: 13 * box.s
            font.family: box.fonts ? box.fonts.oppoSansM : ""
            color: "#F5222D"
        }
        Text {
            objectName: box.namePrefix + "Retry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Retry")
            font.pixelSize: 13 * box.s
            font.family: box.fonts ? box.fonts.oppoSansM : ""
            color: "#205EFF"
            MouseArea { anchors.fill: parent; anchors.margins: -6 * box.s; onClicked: box.retry() }
        }
    }
}
