import QtQuick 2.15

// The new-version badge: a dot shown while the settings manager's `updated` is
// true (a newer program version is announced or can be installed).
Rectangle {
    id: badge
    objectName: "newVersionBadge"
    property real s: 1
    readonly property QtObject manager: typeof config_set_HL !== "undefined" ? config_set_HL : null

    width: 8 * s
    height: width
    radius: width / 2
    color: "#FF4D4F"
    visible: manager !== null && manager.updated
}
