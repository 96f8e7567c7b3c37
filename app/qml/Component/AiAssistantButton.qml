import QtQuick 2.15

// The title bar's AI button, a view of "ai_assistant_manager": the active look
// while the assistant is installed; a click opens it, a double click fetches its
// installer when it is not installed, and the button gives way to the
// download's progress bar (with its cancel mark) until the download ends.
Item {
    id: button
    property QtObject theme
    property QtObject fonts
    property real s: 1
    readonly property QtObject manager: typeof ai_assistant_manager !== "undefined" ? ai_assistant_manager : null
    readonly property bool installed: manager !== null && manager.installed
    readonly property bool downloading: manager !== null && manager.downloading
    // Received bytes over the announced size; 0 while the size is unknown (-1).
    readonly property real fraction: manager !== null && manager.progressMaxValue > 0
                                     ? Math.max(0, Math.min(1, manager.progressValue / manager.progressMaxValue)) : 0

    width: downloading ? progress.width : 36 * s
    height: 36 * s

    Rectangle {
        id: face
        objectName: "aiAssistantFace"
        visible: !button.downloading
        anchors.centerIn: parent
        width: 28 * button.s
        height: 20 * button.s
        radius: 6 * button.s
        readonly property color activeColor: button.theme ? button.theme.accent1 : "#205EFF"
        readonly property color idleColor: button.theme ? button.theme.color8 : "#999B9F"
        color: button.installed ? activeColor : "transparent"
        border.width: button.installed ? 0 : Math.max(1, 1.5 * button.s)
        border.color: area.containsMouse ? activeColor : idleColor
        Text {
            anchors.centerIn: parent
            text: "AI"
            font.pixelSize: 11 * button.s
            font.family: button.fonts ? button.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: button.installed ? "#FFFFFF" : face.border.color
        }
    }
    MouseArea {
        id: area
        objectName: "aiAssistantArea"
        anchors.fill: parent
        // Never hidden: an area hidden by its own double click (the download
        // starts inside it) misses that click's release and would swallow the
        // next click. The progress bar's cancel mark lies above it.
        hoverEnabled: true
        onClicked: {
            if (button.installed && !button.downloading)
                button.manager.openAiAssistant()
        }
        onDoubleClicked: {
            if (button.manager !== null && !button.installed && !button.downloading)
                button.manager.downloadAiAssistant()
        }
    }

    Row {
        id: progress
        objectName: "aiAssistantProgress"
        visible: button.downloading
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6 * button.s
        Rectangle {
            id: track
            objectName: "aiAssistantProgressTrack"
            anchors.verticalCenter: parent.verticalCenter
            width: 96 * button.s
            height: 6 * button.s
            radius: height / 2
            color: button.theme ? button.theme.color6 : "#E8EAED"
            Rectangle {
                objectName: "aiAssistantProgressFill"
                width: track.width * button.fraction
                height: parent.height
                radius: parent.radius
                color: button.theme ? button.theme.accent1 : "#205EFF"
            }
        }
        Text {
            objectName: "aiAssistantCancel"
            anchors.verticalCenter: parent.verticalCenter
            text: "\u00D7"
            font.pixelSize: 16 * button.s
            color: cancelArea.containsMouse ? (button.theme ? button.theme.accent1 : "#205EFF")
                                            : (button.theme ? button.theme.color8 : "#999B9F")
            MouseArea {
                id: cancelArea
                anchors.fill: parent
                anchors.margins: -4 * button.s
                hoverEnabled: true
                onClicked: button.manager.cancelDownloadAiAssistant()
            }
        }
    }
}
