import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Controls"

// The main view's answers to the program's own update check and its release
// notes: "no new version", the update failure, the software-update popup with
// the latest release's notes and its "Update now", and the update-log popup
// filled block by block. The settings manager ("config_set_HL") keeps which one
// is open and the log's blocks, so that they show also when this layer is made
// after the answer came; they never open themselves.
Item {
    id: popupLayer
    objectName: "softwareUpdatePopups"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    readonly property QtObject manager: typeof config_set_HL !== "undefined" ? config_set_HL : null
    // The popup that is open ("", "noVersion", "failure", "softwareUpdate", "updateLog").
    readonly property string shown: manager ? manager.updateNotice : ""
    // The update log as the blocks arrived since it was last cleared.
    readonly property string logText: manager ? manager.updateLogText : ""

    function close() {
        if (manager)
            manager.updateNotice = ""
    }

    anchors.fill: parent
    visible: shown !== ""

    Rectangle {
        objectName: "softwareUpdateDim"
        anchors.fill: parent
        color: "#66000000"
        MouseArea { anchors.fill: parent }
    }

    CustomPopup {
        objectName: "noVersionPopup"
        anchors.centerIn: parent
        s: popupLayer.s
        theme: popupLayer.theme
        fonts: popupLayer.fonts
        visible: popupLayer.shown === "noVersion"
        m_title: qsTr("Software update")
        m_prompt: qsTr("You are using the latest version. No new version is available.")
        leftBtnVisible: false
        m_rightBtnText: qsTr("Confirm")
        onRightBtnClicked: popupLayer.close()
    }

    CustomPopup {
        objectName: "updateFailurePopup"
        anchors.centerIn: parent
        s: popupLayer.s
        theme: popupLayer.theme
        fonts: popupLayer.fonts
        visible: popupLayer.shown === "failure"
        m_title: qsTr("Update failed")
        m_prompt: popupLayer.manager && popupLayer.manager.updateFailure !== ""
                  ? popupLayer.manager.updateFailure
                  : qsTr("The update server could not be reached. Please check the network connection and try again.")
        leftBtnVisible: false
        m_rightBtnText: qsTr("Confirm")
        onRightBtnClicked: popupLayer.close()
    }

    // The software-update popup: the latest version and its notes, then the choice.
    Rectangle {
        id: update
        objectName: "softwareUpdatePopup"
        anchors.centerIn: parent
        width: 560 * popupLayer.s
        height: 440 * popupLayer.s
        radius: 16 * popupLayer.s
        color: popupLayer.theme ? popupLayer.theme.color7 : "#FFFFFF"
        visible: popupLayer.shown === "softwareUpdate"
        MouseArea { anchors.fill: parent }

        Text {
            id: title
            objectName: "title"
            anchors.top: parent.top
            anchors.topMargin: 28 * popupLayer.s
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Software update")
            font.pixelSize: 18 * popupLayer.s
            font.family: popupLayer.fonts ? popupLayer.fonts.oppoSansM : ""
            font.weight: Font.DemiBold
            color: popupLayer.theme ? popupLayer.theme.color1 : "#000000"
        }
        Text {
            id: latest
            objectName: "latestVersion"
            anchors.top: title.bottom
            anchors.topMargin: 12 * popupLayer.s
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Latest version: ") + (popupLayer.manager ? popupLayer.manager.softwareVersion : "")
            font.pixelSize: 14 * popupLayer.s
            font.family: popupLayer.fonts ? popupLayer.fonts.oppoSansM : ""
            color: popupLayer.theme ? popupLayer.theme.color5 : "#949EA6"
        }
        Flickable {
            id: notesArea
            anchors.top: latest.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: buttons.top
            anchors.margins: 28 * popupLayer.s
            anchors.topMargin: 20 * popupLayer.s
            clip: true
            contentWidth: width
            contentHeight: notes.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            // Only for notes longer than the popup.
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
                visible: notesArea.contentHeight > notesArea.height
            }
            // The notes come from the web: shown as plain text, never as markup.
            Text {
                id: notes
                objectName: "notes"
                width: notesArea.width - 12 * popupLayer.s
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                lineHeight: 1.3
                text: popupLayer.manager ? popupLayer.manager.latestUpdateLog : ""
                font.pixelSize: 14 * popupLayer.s
                font.family: popupLayer.fonts ? popupLayer.fonts.oppoSansM : ""
                color: popupLayer.theme ? popupLayer.theme.color4 : "#3B3D41"
            }
        }
        Row {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24 * popupLayer.s
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16 * popupLayer.s
            CustomTextButton {
                objectName: "laterButton"
                s: popupLayer.s
                theme: popupLayer.theme
                fonts: popupLayer.fonts
                text: qsTr("Cancel")
                onClicked: popupLayer.close()
            }
            CustomTextButton {
                objectName: "updateNowButton"
                s: popupLayer.s
                theme: popupLayer.theme
                fonts: popupLayer.fonts
                accent: true
                text: qsTr("Update now")
                onClicked: {
                    popupLayer.close()
                    if (popupLayer.manager)
                        popupLayer.manager.performUpdate()
                }
            }
        }
    }

    CustomUpdateLogPopup {
        objectName: "driverUpdateLogPopup"
        anchors.centerIn: parent
        s: popupLayer.s
        theme: popupLayer.theme
        fonts: popupLayer.fonts
        visible: popupLayer.shown === "updateLog"
        m_model: [{"name": qsTr("Update log")}]
        // Until the first block came the log is being fetched.
        m_content: popupLayer.logText !== "" ? popupLayer.logText
                                             : "<span style='color: #9A9EA6 ;'>" + qsTr("Loading the update log…") + "</span>"
        onConfirmBtnClicked: popupLayer.close()
    }
}
