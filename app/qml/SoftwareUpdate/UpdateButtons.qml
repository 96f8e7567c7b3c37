import QtQuick 2.15
import "../Controls"

// The update row of the "About the driver" page: "Check for updates" asks the
// maintenance tool (its badge shows while a new version is announced; while the
// tool is asked it reads "Checking…" and takes no click), "Update log" opens the
// release notes. The answers open in the main view's popups.
Row {
    id: row
    objectName: "updateButtons"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    readonly property QtObject manager: typeof config_set_HL !== "undefined" ? config_set_HL : null

    spacing: 12 * s

    CustomTextButton {
        objectName: "checkForUpdatesButton"
        s: row.s
        theme: row.theme
        fonts: row.fonts
        accent: true
        readonly property bool checking: row.manager ? row.manager.checkingForUpdates : false
        enabled: !checking
        opacity: checking ? 0.6 : 1
        text: checking ? qsTr("Checking…") : qsTr("Check for updates")
        onClicked: if (row.manager) row.manager.checkForUpdates()
        NewVersionBadge {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: 2 * row.s
            s: row.s
        }
    }
    CustomTextButton {
        objectName: "updateLogButton"
        s: row.s
        theme: row.theme
        fonts: row.fonts
        text: qsTr("Update log")
        onClicked: if (row.manager) row.manager.openDriverUpdateLogPopup()
    }
}
