import QtQuick 2.15
import "../Component"

// The pictures of an advertisement card: the first loads at once, the others once
// it is ready; every 7500 ms the next one fades in over 500 ms; the dots show a
// picture on hover or click; a click on the picture opens its link, if it has one.
Item {
    id: carousel
    property real s: 1
    property QtObject theme
    property bool active: false
    property var imageUrls: []
    property var jumpUrls: []
    property int shown: 0
    property bool firstReady: false

    onActiveChanged: {
        shown = 0
        firstReady = false
        if (active)
            timer.restart()
        else
            timer.stop()
    }
    onImageUrlsChanged: { shown = 0; firstReady = false }

    Timer {
        id: timer
        interval: 7500
        repeat: true
        triggeredOnStart: true
        property bool started: false
        onTriggered: {
            if (!started) {
                started = true
                carousel.shown = 0
            } else if (carousel.imageUrls.length > 0) {
                carousel.shown = (carousel.shown + 1) % carousel.imageUrls.length
            }
        }
        onRunningChanged: if (!running) started = false
    }

    Repeater {
        model: carousel.imageUrls.length
        LaterImage {
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            picture: index === 0 || carousel.firstReady ? carousel.imageUrls[index] : ""
            opacity: index === carousel.shown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 500 } }
            onStatusChanged: if (index === 0 && status === Image.Ready) carousel.firstReady = true
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            var url = carousel.jumpUrls[carousel.shown]
            if (url && typeof config_set_HL !== "undefined" && config_set_HL)
                config_set_HL.openWebsite(url)
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        spacing: 8 * carousel.s
        Repeater {
            model: carousel.imageUrls.length
            Rectangle {
                width: 10 * carousel.s
                height: width
                radius: width / 2
                color: index === carousel.shown ? (carousel.theme ? carousel.theme.auxiliaryColor : "#205EFF") : "#C8CBD0"
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: carousel.shown = index
                    onClicked: carousel.shown = index
                }
            }
        }
    }
}
