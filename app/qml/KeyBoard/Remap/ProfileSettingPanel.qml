import QtQuick 2.15

// The "Profile" module: keys that switch the keyboard's configurations.
Rectangle {
    id: panel
    objectName: "profileSettingPanel"
    property real s: 1
    property QtObject theme
    property QtObject manager
    property var names: ["", "", "", ""]
    radius: 12 * s
    color: theme ? theme.color7 : "#FFFFFF"
    function refreshNames() {
        var list = manager ? manager.profileNameList : []
        var result = []
        for (var i = 0; i < 4; ++i)
            result.push(i < list.length ? list[i] : "")
        names = result
    }
    Component.onCompleted: refreshNames()
    Connections {
        target: panel.manager
        ignoreUnknownSignals: true
        function onProfileNameListChanged() { panel.refreshNames() }
    }
    Connections {
        target: typeof lang_HL !== "undefined" ? lang_HL : null
        ignoreUnknownSignals: true
        function onOptLanguageNameChanged() { if (panel.manager) panel.manager.retranslateProfileNames() }
    }

    Text {
        x: 24 * panel.s
        y: 40 * panel.s
        width: 300 * panel.s
        wrapMode: Text.Wrap
        font.pixelSize: 12 * panel.s
        color: panel.theme ? panel.theme.color5 : "#949EA6"
        text: qsTranslate("KBRemapManager", "You can complete the standard key remapping by either clicking the virtual key above then selecting a configuration from the right, or by dragging a character from the right to the virtual key above")
    }
    Column {
        x: 360 * panel.s
        y: 24 * panel.s
        spacing: 14 * panel.s
        Row {
            spacing: 12 * panel.s
            Repeater {
                model: [{ text: "Previous profile", url: "previousProfile", code: 40 },
                        { text: "Next profile", url: "nextProfile", code: 39 }]
                ProfileButton {
                    id: stepButton
                    objectName: "profile_" + modelData.url
                    property int type: 9
                    property string url: modelData.url
                    property int code: modelData.code
                    caption: qsTranslate("KBRemapManager", modelData.text)
                    image: modelData.url
                    onClicked: if (panel.manager) panel.manager.onProfileControlClicked(stepButton)
                }
            }
        }
        Grid {
            columns: 4
            spacing: 12 * panel.s
            Repeater {
                model: 4
                ProfileButton {
                    id: profileButton
                    objectName: "profileButton" + index
                    property int type: 9
                    property string url: "profile" + (index + 1)
                    property int code: 36
                    property int profileIndex: index
                    enabled: panel.names[index] !== ""
                    caption: panel.names[index]
                    image: enabled ? url : url + "_disabled"
                    onClicked: if (panel.manager) panel.manager.onProfileControlClicked(profileButton)
                }
            }
        }
        Text {
            width: 640 * panel.s
            wrapMode: Text.Wrap
            font.pixelSize: 11 * panel.s
            color: panel.theme ? panel.theme.color5 : "#949EA6"
            text: qsTranslate("KBRemapManager", "It is recommended to set shortcut keys with the same function in multiple configurations at the same time to avoid using shortcut keys to switch from configuration A to configuration B and being unable to use shortcut keys to switch back.")
        }
    }

    component ProfileButton: Rectangle {
        id: button
        property string caption: ""
        property string image: ""
        signal clicked()
        width: 150 * panel.s
        height: 36 * panel.s
        radius: 6 * panel.s
        opacity: enabled ? 1 : 0.5
        color: area.containsMouse ? (panel.theme ? panel.theme.themeOneColor9 : "#DCE6FF")
                                  : (panel.theme ? panel.theme.themeOneColor8 : "#F2F4F8")
        Row {
            anchors.centerIn: parent
            spacing: 6 * panel.s
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 20 * panel.s
                height: 20 * panel.s
                sourceSize: Qt.size(width, height)
                source: "qrc:/Image/Function/Remap/Characters/" + button.image + "_day.svg"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 110 * panel.s)
                elide: Text.ElideRight
                text: button.caption
                font.pixelSize: 12 * panel.s
                color: panel.theme ? panel.theme.color1 : "#000000"
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }
}
