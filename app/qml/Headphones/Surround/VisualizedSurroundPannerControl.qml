import QtQuick 2.15

// The eight speakers around the listener, each turned by its level (-30 to 4).
Item {
    id: view
    property real s: 1
    property QtObject theme
    property QtObject manager: null
    readonly property var members: ["l", "r", "c", "w", "ls", "rs", "lb", "rb"]
    readonly property var angles: [-30, 30, 0, 180, -110, 110, -150, 150]

    Rectangle {
        anchors.centerIn: parent
        width: 40 * view.s; height: width; radius: width / 2
        color: view.theme ? view.theme.color2 : "#1E2024"
    }
    Repeater {
        model: 8
        Rectangle {
            readonly property real level: view.manager ? view.manager[view.members[index]] : 0
            readonly property real angle: view.angles[index] * Math.PI / 180
            readonly property real radius0: Math.min(view.width, view.height) / 2 - 24 * view.s
            x: view.width / 2 + Math.sin(angle) * radius0 - width / 2
            y: view.height / 2 - Math.cos(angle) * radius0 - height / 2
            width: 30 * view.s; height: 12 * view.s; radius: 4 * view.s
            rotation: view.angles[index] + (level + 13) * 2
            color: view.theme ? view.theme.color3 : "#3B3D41"
            opacity: 0.4 + 0.6 * (level + 30) / 34
        }
    }
}
