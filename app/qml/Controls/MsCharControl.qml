import QtQuick 2.15
import QtQuick.Controls 2.15

// One key function of the mouse remap page, created and placed by "ms_remap_manager"
// inside a content area of the page (which hands down its `theme`, `fonts` and `s`).
// A click gives the function to the selected button (or, on the combination tab,
// to the selected slot); a press held for 400 ms starts dragging it.
Item {
    id: control
    objectName: "msCharControl"
    property bool selected: false
    property string style: "basic"
    property string name: ""
    property string alias: ""
    property string img: ""
    property string tip: ""
    property bool dragged: false
    // Set by the manager from the key-code table.
    property string keyword: ""
    property int code: 0
    property int mCode: 0
    property int type: 0
    property int stype: 0

    readonly property QtObject manager: typeof ms_remap_manager !== "undefined" ? ms_remap_manager : null
    readonly property QtObject theme: parent && parent.theme !== undefined ? parent.theme : null
    readonly property QtObject fonts: parent && parent.fonts !== undefined ? parent.fonts : null
    readonly property real s: parent && parent.s !== undefined ? parent.s : 1
    readonly property bool light: typeof themeManager === "undefined" || !themeManager
                                  || themeManager.currentTheme === "LightTheme.qml"
    readonly property bool holding: area.holding

    state: "default"
    states: [State { name: "default" }]

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        anchors.margins: (control.style === "keyboard" ? 2 : 4) * control.s
        radius: 6 * control.s
        color: area.pressed || control.selected
               ? (control.theme ? control.theme.themeOneColor : "#97B9FF")
               : area.hovered ? (control.theme ? control.theme.themeOneColor9 : "#EBF2FF")
                              : (control.theme ? control.theme.color6 : "#E8EAED")
        border.width: control.dragged && control.manager && control.manager.dragActive ? 1 : 0
        border.color: control.theme ? control.theme.accent1 : "#205EFF"
    }

    Row {
        anchors.centerIn: parent
        spacing: 4 * control.s
        visible: control.alias === "Disable key"
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 16 * control.s
            height: width
            sourceSize: Qt.size(width, height)
            source: control.alias === "Disable key" ? "qrc:/Image/Function/Remap/disable.svg" : ""
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("MSRemapManager", control.alias)
            font.pixelSize: 14 * control.s
            font.family: control.fonts ? control.fonts.oppoSansM : ""
            color: control.theme ? control.theme.color1 : "#000000"
        }
    }
    Text {
        objectName: "caption"
        anchors.fill: parent
        anchors.margins: 4 * control.s
        visible: control.alias !== "Disable key" && (control.img === "" || control.style === "basic")
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: control.style === "keyboard" ? Text.NoWrap : Text.Wrap
        elide: control.style === "keyboard" ? Text.ElideRight : Text.ElideNone
        textFormat: Text.PlainText
        text: control.style === "keyboard" ? control.alias : qsTranslate("MSRemapManager", control.alias)
        font.pixelSize: (control.style === "keyboard" ? 11 : 14) * control.s
        font.family: control.fonts ? control.fonts.oppoSansM : ""
        color: control.theme ? control.theme.color1 : "#000000"
    }
    Image {
        objectName: "picture"
        anchors.centerIn: parent
        visible: control.alias !== "Disable key" && control.img !== "" && control.style !== "basic"
        width: 24 * control.s
        height: width
        sourceSize: Qt.size(width, height)
        source: visible ? "qrc:/Image/Function/Remap/Characters/" + control.img
                          + (control.light ? "_day.svg" : "_dark.svg") : ""
    }

    ToolTip.visible: control.style === "multimedia" && area.hovered && control.tip !== ""
    ToolTip.text: qsTranslate("MSRemapManager", control.tip)
    ToolTip.delay: 300

    MouseArea {
        id: area
        objectName: "area"
        property bool holding: false
        readonly property bool hovered: containsMouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        pressAndHoldInterval: 400
        drag.target: holding && control.manager ? control.manager.draggedRect : null
        onPressed: if (control.manager) control.manager.moveDraggedRect()
        onPressAndHold: {
            if (!control.manager)
                return
            control.manager.showDuplicateRect(control)
            control.manager.dragDuplicateRect()
            holding = true
            control.manager.dragActive = true
        }
        onPositionChanged: if (holding && control.manager) control.manager.dragDuplicateRect()
        onReleased: {
            if (!holding || !control.manager)
                return
            if (control.manager.draggedRect)
                control.manager.draggedRect.Drag.drop()
            control.manager.dragActive = false
        }
        onCanceled: {
            if (holding && control.manager)
                control.manager.dragActive = false
            holding = false
        }
        onClicked: {
            if (holding) {
                holding = false
                return
            }
            if (control.manager)
                control.manager.onCharControlClicked(control)
        }
        onPressedChanged: if (!pressed) Qt.callLater(function() { area.holding = false })
    }
}
