import QtQuick 2.15
import QtQuick.Controls 2.15

// The mouse's buttons, one radio button per key row of "ms_remap_manager", each
// showing the button's name and the function the manager set on it ("state",
// "keyFuncName", "keyFuncIcon"). A function dropped on a button while the
// "Common" submodule is shown is applied to it.
Item {
    id: panel
    objectName: "keysPanel"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof ms_remap_manager !== "undefined" ? ms_remap_manager : null
    readonly property bool light: typeof themeManager === "undefined" || !themeManager
                                  || themeManager.currentTheme === "LightTheme.qml"
    readonly property alias currentIndex: grid.currentIndex
    readonly property alias count: grid.count

    width: 320 * s
    height: 364 * s

    GridView {
        id: grid
        objectName: "keyGrid"
        width: 328 * panel.s
        height: 330 * panel.s
        cellWidth: 164 * panel.s
        cellHeight: 66 * panel.s
        interactive: false
        model: panel.manager ? panel.manager.keyModel : null
        currentIndex: panel.manager ? panel.manager.currentIndex : 0
        delegate: Item {
            width: grid.cellWidth
            height: grid.cellHeight
            KeyButton {
                id: key
                m_index: index
                rowName: model.name
                s: panel.s
                theme: panel.theme
                fonts: panel.fonts
                light: panel.light
                checked: index === grid.currentIndex
                manager: panel.manager
            }
        }
    }

    component KeyButton: Item {
        id: button
        objectName: "keyButton" + m_index
        property int m_index: -1
        property string keyFuncName: ""
        property string keyFuncIcon: ""
        property string macroID: ""
        property string rowName: ""
        property real s: 1
        property QtObject theme
        property QtObject fonts
        property bool light: true
        property bool checked: false
        property QtObject manager: null
        readonly property string name: qsTranslate("MSRemapManager", rowName)
        readonly property string caption: state === "mouse" ? qsTranslate("MSRemapManager", keyFuncName) : keyFuncName
        readonly property bool showsCaption: state === "mouse" || state === "keyboard" || state === "macro"
        readonly property real captionSize: (keyFuncName.indexOf("+") >= 0 && keyFuncName !== "DPI+"
                                             && caption !== qsTranslate("MSRemapManager", "DPI Cycle+") ? 12 : 14) * s
        readonly property bool twoLines: showsCaption && nameMetrics.width + captionMetrics.width > width - 50 * s
        readonly property bool isLw: manager && manager.deviceName.indexOf("LW") >= 0

        width: 156 * s
        height: 58 * s
        state: "default"
        states: [
            State { name: "default" }, State { name: "mouse" }, State { name: "keyboard" },
            State { name: "multimedia" }, State { name: "macro" }, State { name: "disable" }
        ]

        Component.onCompleted: if (manager) manager.appendToItemList(button)

        TextMetrics { id: nameMetrics; font.pixelSize: 14 * button.s; text: button.name + ":" }
        TextMetrics { id: captionMetrics; font.pixelSize: button.captionSize; text: button.caption }

        Rectangle {
            anchors.fill: parent
            radius: 12 * button.s
            color: button.checked ? (button.theme ? button.theme.themeOneColor : "#97B9FF")
                                  : (button.theme ? button.theme.color7 : "#FFFFFF")
            border.width: dropArea.containsDrag ? 2 * button.s : 0
            border.color: button.theme ? button.theme.accent1 : "#205EFF"
        }
        Row {
            id: line
            x: 12 * button.s
            y: (button.twoLines ? 9 : 19) * button.s
            width: parent.width - 50 * button.s
            spacing: 4 * button.s
            Image {
                visible: button.state === "disable"
                anchors.verticalCenter: parent.verticalCenter
                width: 16 * button.s
                height: width
                sourceSize: Qt.size(width, height)
                source: visible ? "qrc:/Image/Function/Remap/disable.svg" : ""
            }
            Text {
                objectName: "name"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: button.name + (button.state === "default" || button.state === "disable" ? "" : ":")
                font.pixelSize: 14 * button.s
                font.family: button.fonts ? button.fonts.oppoSansM : ""
                color: button.checked ? "#000000" : (button.theme ? button.theme.color1 : "#000000")
            }
            Text {
                objectName: "caption"
                visible: button.showsCaption && !button.twoLines
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, line.width - nameMetrics.width)
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: button.caption
                font.pixelSize: button.captionSize
                font.family: button.fonts ? button.fonts.oppoSansM : ""
                color: button.checked ? "#000000" : (button.theme ? button.theme.accent1 : "#205EFF")
            }
            // The light picture on the selected button's light background in both themes.
            Image {
                objectName: "icon"
                visible: button.state === "multimedia" && button.keyFuncIcon !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: 24 * button.s
                height: width
                sourceSize: Qt.size(width, height)
                source: visible ? "qrc:/Image/Function/Remap/Characters/" + button.keyFuncIcon
                                  + (button.light || button.checked ? "_day.svg" : "_dark.svg") : ""
            }
        }
        Text {
            objectName: "secondLine"
            visible: button.twoLines
            x: 12 * button.s
            y: 31 * button.s
            width: parent.width - 50 * button.s
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: button.caption
            font.pixelSize: button.captionSize
            font.family: button.fonts ? button.fonts.oppoSansM : ""
            color: button.checked ? "#000000" : (button.theme ? button.theme.accent1 : "#205EFF")
        }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: if (button.manager) button.manager.currentIndex = button.m_index
        }
        ToolTip.visible: area.containsMouse
                         && ((button.caption !== "" && button.state !== "default") || button.state === "disable")
        ToolTip.text: button.state === "disable" ? qsTranslate("MSRemapManager", "Disable key") : button.caption
        ToolTip.delay: 300

        Image {
            objectName: "restoreButton"
            anchors.right: parent.right
            anchors.rightMargin: 10 * button.s
            anchors.verticalCenter: parent.verticalCenter
            width: 24 * button.s
            height: width
            sourceSize: Qt.size(width, height)
            visible: button.state !== "default"
                     && !(button.isLw && button.rowName === "DIY" && button.keyFuncName === "DPI cycle-")
            source: "qrc:/Image/Function/Remap/restore_normal.svg"
            ToolTip.visible: restoreArea.containsMouse
            ToolTip.text: qsTr("Restore")
            MouseArea {
                id: restoreArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: if (button.manager) button.manager.restoreKey(button)
            }
        }

        DropArea {
            id: dropArea
            anchors.fill: parent
            enabled: button.manager && button.manager.submoduleName === "Common"
            onDropped: {
                if (drop.proposedAction === Qt.CopyAction || drop.supportedActions & Qt.CopyAction) {
                    drop.acceptProposedAction()
                    if (button.manager)
                        button.manager.onKeyDropped(button)
                }
            }
        }
    }
}
