import QtQuick 2.15
import QtQuick.Controls 2.15

// One character of the keyboard remap page's character panels, created and placed
// by "kb_remap_manager" in the panel's container (which hands down `theme` and `s`).
// A click gives the character to the current key, or picks it up to be dropped.
Button {
    id: control
    objectName: "kbCharControl"
    property bool selected: false
    property string style: "basic"
    property string name: ""
    property string alias: ""
    property string url: ""
    property string tip: ""
    property bool dragged: false
    // Set by the manager from the key-code table.
    property string keywords: ""
    property int code: 0
    property int type: 0
    property int stype: 0
    property int index: -1

    readonly property QtObject manager: typeof kb_remap_manager !== "undefined" ? kb_remap_manager : null
    readonly property QtObject theme: parent && parent.theme !== undefined ? parent.theme : null
    readonly property real s: parent && parent.s !== undefined ? parent.s : 1
    readonly property bool light: typeof themeManager === "undefined" || !themeManager
                                  || themeManager.currentTheme !== "DarkTheme.qml"
    function c(name, fallback) { return theme && theme[name] !== undefined ? theme[name] : fallback }

    signal m_clicked(var item)

    state: "default"
    states: [State { name: "default" }, State { name: "DKS" }, State { name: "MT" }, State { name: "TGL" }]

    visible: !(name === "Fn" && state !== "default")
    hoverEnabled: true
    padding: 0
    background: Rectangle {
        objectName: "background"
        anchors.fill: parent
        anchors.margins: (control.style === "basic" ? 2 : 4) * control.s
        radius: 4 * control.s
        color: {
            if (control.manager && control.manager.displayed && control.dragged)
                return control.c("themeOneColor9", "#DCE6FF")
            if (control.state === "DKS" && control.selected)
                return control.c("themeOneColor", "#5C8DFF")
            if (control.state === "DKS" && control.manager && control.manager.count >= 4)
                return control.c("color10", "#E4E6EB")
            if (control.pressed)
                return control.c("themeOneColor", "#5C8DFF")
            if (control.hovered)
                return control.c("themeOneColor9", "#DCE6FF")
            return control.c("themeOneColor8", "#F2F4F8")
        }
    }
    contentItem: Item {
        Text {
            objectName: "caption"
            anchors.fill: parent
            anchors.margins: 2 * control.s
            visible: control.url === ""
            // Wrapped between words only: a name of joined words ("PrintScreen")
            // may break where a capital follows a small letter, and a word that
            // still does not fit makes the font smaller instead of being cut.
            text: control.name.replace(/([a-z])([A-Z])/g, "$1\u200B$2")
            wrapMode: Text.WordWrap
            fontSizeMode: Text.Fit
            minimumPixelSize: 6 * control.s
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 11 * control.s
            color: control.c("color1", "#000000")
        }
        Image {
            anchors.centerIn: parent
            width: 24 * control.s
            height: 24 * control.s
            visible: control.url !== ""
            sourceSize: Qt.size(width, height)
            source: control.url !== "" ? "qrc:/Image/Function/Remap/Characters/" + control.url
                                         + (control.light ? "_day.svg" : "_dark.svg") : ""
        }
    }
    ToolTip.visible: control.style === "multimedia" && control.hovered && control.tip !== ""
    ToolTip.text: control.tip
    onClicked: control.m_clicked(control)

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        onPositionChanged: {
            if (!control.manager)
                return
            var p = mapToGlobal(mouse.x, mouse.y)
            control.manager.x = p.x
            control.manager.y = p.y
        }
    }
}
