import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"

// The screen page's "Text" tab: the editor, the font size, which of the text
// and background colours the colour picker edits, the picker, and the preview
// with its enlarged form ("Preview" opens it, "Reduce" closes it). The
// enlarged preview is the picture that goes to the station.
Item {
    id: panel
    objectName: "SrTextPanel"
    property real s: 1
    property QtObject manager: null
    property bool dark: false
    // The editor's text, kept by the page; `edited` when the user types.
    property string text: ""
    signal edited(string text)
    property int fontSize: 12
    property color textColor: "#E6E6E6"
    property color backgroundColor: "#0A0A0A"
    // The picker edits the text colour (true) or the background colour.
    property bool editingText: true
    property bool enlarged: false
    // The enlarged preview is shown while it is grabbed for an upload.
    property bool grabbing: false
    readonly property color fg: dark ? "#FFFFFF" : "#151515"
    readonly property color fieldColor: dark ? "#2A2B2F" : "#F2F3F5"

    // Renders the enlarged preview and hands the picture to `done(image)`.
    function render(done) {
        grabbing = true
        var started = enlargedPreview.grabToImage(function(result) {
            panel.grabbing = false
            done(result.image)
        }, Qt.size(enlargedPreview.width, enlargedPreview.height))
        if (!started)
            grabbing = false
    }

    Connections {
        target: panel.manager
        ignoreUnknownSignals: true
        function onLatestColorChanged() {
            if (panel.editingText) panel.textColor = panel.manager.latestColor
            else panel.backgroundColor = panel.manager.latestColor
        }
    }

    Row {
        anchors.fill: parent
        spacing: 24 * panel.s
        Column {
            spacing: 12 * panel.s
            TextArea {
                objectName: "srTextEditor"
                width: 420 * panel.s; height: 96 * panel.s
                placeholderText: qsTr("Please enter text")
                font.pixelSize: 14 * panel.s
                text: panel.text
                onTextChanged: if (text !== panel.text) panel.edited(text)
                background: Rectangle { color: panel.fieldColor; radius: 8 * panel.s }
            }
            Row {
                spacing: 8 * panel.s
                Text { text: qsTr("Font size"); color: panel.fg; font.pixelSize: 14 * panel.s; anchors.verticalCenter: parent.verticalCenter }
                Repeater {
                    model: [{t: qsTr("small"), v: 20}, {t: qsTr("medium"), v: 40}, {t: qsTr("big"), v: 60}]
                    Button {
                        objectName: "srFontSize" + modelData.v
                        width: 88 * panel.s; height: 32 * panel.s
                        font.pixelSize: 13 * panel.s
                        text: modelData.t
                        highlighted: panel.fontSize === modelData.v
                        onClicked: panel.fontSize = modelData.v
                    }
                }
            }
            Row {
                spacing: 12 * panel.s
                Repeater {
                    model: [{t: qsTr("Text color"), text: true}, {t: qsTr("Background color"), text: false}]
                    Rectangle {
                        objectName: modelData.text ? "srTextColorField" : "srBackgroundColorField"
                        readonly property bool marked: panel.editingText === modelData.text
                        readonly property color colour: modelData.text ? panel.textColor : panel.backgroundColor
                        width: 198 * panel.s; height: 36 * panel.s; radius: 8 * panel.s
                        color: panel.fieldColor
                        border.width: marked ? 2 * panel.s : 0
                        border.color: "#E1FF01"
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 10 * panel.s
                            spacing: 8 * panel.s
                            Rectangle {
                                width: 20 * panel.s; height: width; radius: 4 * panel.s
                                color: parent.parent.colour
                                border.width: 1; border.color: "#8A8D93"
                            }
                            Text {
                                text: modelData.t + "  " + String(parent.parent.colour).toUpperCase()
                                color: panel.fg
                                font.pixelSize: 12 * panel.s
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: panel.editingText = modelData.text }
                    }
                }
            }
            // The preview at the size of the list's pictures.
            Rectangle {
                objectName: "srTextPreview"
                width: 240 * panel.s; height: 135 * panel.s; radius: 10 * panel.s
                color: panel.backgroundColor
                clip: true
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 16 * panel.s
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: panel.text
                    color: panel.textColor
                    font.pixelSize: panel.fontSize * panel.s
                }
                Rectangle {
                    objectName: "srPreviewTag"
                    anchors.right: parent.right; anchors.bottom: parent.bottom
                    anchors.margins: 6 * panel.s
                    width: tagText.implicitWidth + 16 * panel.s; height: 22 * panel.s; radius: 11 * panel.s
                    color: "#80000000"
                    Text { id: tagText; anchors.centerIn: parent; text: qsTr("Preview"); color: "#FFFFFF"; font.pixelSize: 12 * panel.s }
                    MouseArea { anchors.fill: parent; onClicked: panel.enlarged = true }
                }
            }
        }
        SrRGBPanel {
            s: panel.s
            manager: panel.manager
            dark: panel.dark
        }
    }

    // The enlarged preview over the tab: the picture of an upload.
    Rectangle {
        id: enlargedPreview
        objectName: "srEnlargedPreview"
        visible: panel.enlarged || panel.grabbing
        z: 2
        anchors.centerIn: parent
        width: 432 * panel.s; height: 243 * panel.s; radius: 30 * panel.s
        color: panel.backgroundColor
        clip: true
        // The controls under the enlarged preview take no click while it is open.
        MouseArea { anchors.fill: parent }
        Text {
            anchors.centerIn: parent
            width: parent.width - 24 * panel.s
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: panel.text
            color: panel.textColor
            font.pixelSize: panel.fontSize * 1.9 * panel.s
        }
        Rectangle {
            objectName: "srReduceTag"
            visible: !panel.grabbing
            anchors.right: parent.right; anchors.bottom: parent.bottom
            anchors.margins: 14 * panel.s
            width: reduceText.implicitWidth + 16 * panel.s; height: 24 * panel.s; radius: 12 * panel.s
            color: "#80000000"
            Text { id: reduceText; anchors.centerIn: parent; text: qsTr("Reduce"); color: "#FFFFFF"; font.pixelSize: 12 * panel.s }
            MouseArea { anchors.fill: parent; onClicked: panel.enlarged = false }
        }
    }
}
