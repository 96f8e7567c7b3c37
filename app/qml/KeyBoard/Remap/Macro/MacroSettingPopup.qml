import QtQuick 2.15
import QtQuick.Controls 2.15
import "qrc:/Mouse/Macro"
import "KbMacroLogic.js" as Logic

// The macro editor of the keyboard remap page: the keyboard's macros on the left
// (a double click renames one), the playback settings, the recorded events and
// the recording toolbar of the macro being edited on the right.
Rectangle {
    id: popup
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject macroManager
    readonly property var model: macroManager ? macroManager.macroInfoModel : null
    signal macroDeleted(int index)
    function c(name, fallback) { return theme && theme[name] !== undefined ? theme[name] : fallback }
    function scrollToIndex(index) {
        list.currentIndex = index
        list.positionViewAtIndex(index, ListView.Contain)
    }
    function stopRecording() { editor.stopRecording() }
    // A new macro is written after its pause: the list shows it then.
    Connections {
        target: popup.macroManager
        ignoreUnknownSignals: true
        function onMacroCreateFinished(ok, index) { if (ok) popup.scrollToIndex(index) }
    }

    height: 420 * s
    radius: 16 * s
    color: c("backgroundColor", "#F5F6FA")

    Text {
        x: 24 * popup.s
        y: 16 * popup.s
        text: qsTr("Macro")
        font.pixelSize: 18 * popup.s
        font.bold: true
        color: popup.c("color1", "#000000")
    }
    Rectangle {
        id: listPanel
        x: 24 * popup.s
        y: 52 * popup.s
        width: 300 * popup.s
        height: parent.height - 76 * popup.s
        radius: 12 * popup.s
        color: popup.c("color7", "#FFFFFF")
        ListView {
            id: list
            objectName: "editorMacroList"
            anchors.fill: parent
            anchors.margins: 12 * popup.s
            anchors.bottomMargin: 52 * popup.s
            clip: true
            spacing: 6 * popup.s
            currentIndex: -1
            model: popup.model
            // The row being edited is the one "Save" writes.
            onCurrentIndexChanged: if (popup.macroManager) popup.macroManager.currentIndex = currentIndex
            delegate: Rectangle {
                objectName: "editorMacroRow" + index
                width: list.width
                height: 32 * popup.s
                radius: 6 * popup.s
                color: ListView.isCurrentItem ? popup.c("themeOneColor9", "#DCE6FF") : popup.c("themeOneColor8", "#F2F4F8")
                property bool editing: false
                Text {
                    x: 10 * popup.s
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !parent.editing
                    width: parent.width - 60 * popup.s
                    elide: Text.ElideRight
                    text: model.name
                    font.pixelSize: 12 * popup.s
                    color: popup.c("color1", "#000000")
                }
                TextInput {
                    id: nameField
                    objectName: "macroNameField"
                    x: 10 * popup.s
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 60 * popup.s
                    visible: parent.editing
                    font.pixelSize: 12 * popup.s
                    onTextEdited: {
                        var cut = Logic.cutToUtf8Bytes(text, 16)
                        if (cut !== text)
                            text = cut
                    }
                    onEditingFinished: {
                        if (!parent.editing)
                            return
                        parent.editing = false
                        if (popup.macroManager)
                            popup.macroManager.setMacroName(index, text)
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    anchors.rightMargin: 40 * popup.s
                    onClicked: {
                        popup.stopRecording()
                        list.currentIndex = index
                        if (popup.macroManager) popup.macroManager.getMacroAtIndex(index)
                    }
                    onDoubleClicked: {
                        nameField.text = model.name
                        parent.editing = true
                        nameField.forceActiveFocus()
                    }
                }
                Text {
                    anchors.right: parent.right
                    anchors.rightMargin: 8 * popup.s
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Delete")
                    font.pixelSize: 11 * popup.s
                    color: popup.c("themeOneColor", "#5C8DFF")
                    MouseArea { anchors.fill: parent; onClicked: popup.macroDeleted(index) }
                }
            }
        }
        Button {
            objectName: "createMacro"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10 * popup.s
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 24 * popup.s
            height: 32 * popup.s
            text: qsTr("Create")
            enabled: !(popup.macroManager && popup.macroManager.macroBusy)
            onClicked: if (popup.macroManager) popup.macroManager.createMacro()
        }
    }
    MsMacroSettingPanel {
        id: editor
        objectName: "keyboardMacroSettings"
        anchors.left: listPanel.right
        anchors.leftMargin: 16 * popup.s
        anchors.right: parent.right
        anchors.rightMargin: 24 * popup.s
        y: 52 * popup.s
        height: parent.height - 76 * popup.s
        s: popup.s
        theme: popup.theme
        fonts: popup.fonts
        manager: popup.macroManager
        // The keyboard's macros hold keys, the five mouse buttons, delays and
        // movements: no wheel steps, and no switch that ignores the delays.
        ignoreDelayShown: false
        wheelRecorded: false
        startText: qsTr("Start Recording")
    }
}
