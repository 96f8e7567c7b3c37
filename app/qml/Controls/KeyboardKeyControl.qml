import QtQuick 2.15

// One key of the keyboard picture. The keyboard pages draw on it only by writing
// its properties; its state colours it and chooses its hover popup.
// A keyboard shows about a hundred of them at once, made when the device is
// entered: so the key is plain items, and what only some states show (the
// marks of the remap, travel and key-function states, the hover popups) is
// made when a key first needs it.
Item {
    id: key
    objectName: "keyboardKey"
    property bool selected: false
    property alias keyLightingColor: glowColor.color
    property string centerText: ""
    property string rightTopText: ""
    property string rightBottomText: ""
    property string bottomText: ""
    property string tglTextRsocd: ""
    property string tglText: ""
    property string tglUrl: ""
    property string clickText: ""
    property string clickUrl: ""
    property string longPressText: ""
    property string longPressUrl: ""
    property string url: ""
    property string pSensitivitytext: ""
    property string rSensitivitytext: ""
    property string traveltext: ""
    property string crtSwitch: "0"
    property int type: 1
    property int funcType: 1
    property real scaleFactor: typeof window !== "undefined" && window && window.scale > 0 ? window.scale : 1
    property int skinMode: typeof themeManager !== "undefined" && themeManager ? themeManager.themeFlag : 0
    property int skinModeFlag: -1
    onSkinModeChanged: skinModeFlag = skinMode
    property QtObject theme: parent && parent.theme !== undefined ? parent.theme : null

    // The states' groups, compared without making a list each time a key
    // changes its state (a page shown sets a hundred of them).
    readonly property bool remapLook: state === "multimedia" || state === "remap" || state === "macro"
    readonly property bool functionLook: state === "MT" || state === "TGL" || state === "DKS" || state === "RS"
                                         || state === "SOCD"
    // The parts only some states show, once made.
    property bool glowMade: false
    property bool marksMade: false

    signal m_clicked(var item)
    signal m_hovered(var item)

    state: "default"
    states: [
        State { name: "default" }, State { name: "lighting" }, State { name: "profile" },
        State { name: "remap" }, State { name: "multimedia" }, State { name: "macro" },
        State { name: "MT" }, State { name: "TGL" }, State { name: "DKS" }, State { name: "RS" },
        State { name: "SOCD" }, State { name: "travel" }, State { name: "calibration" },
        State { name: "calibration1" }, State { name: "calibration2" }
    ]

    readonly property QtObject remap: typeof kb_remap_manager !== "undefined" ? kb_remap_manager : null
    readonly property bool carried: remap ? remap.displayed : false
    // The hover popups, made the first time the pointer is over the key.
    readonly property bool popupHovered: popups.item ? popups.item.containsMouse : false
    readonly property bool hoveredKey: area.containsMouse || popupHovered
    function c(name, fallback) {
        skinModeFlag
        return theme && theme[name] !== undefined ? theme[name] : fallback
    }
    readonly property color borderColor: state === "MT" ? c("funcColor7", "#FF8A3D")
                                       : state === "TGL" ? c("funcColor4", "#3DC7FF")
                                       : state === "DKS" ? c("auxiliaryColor", "#B37FEB") : "transparent"
    readonly property bool profileUrl: url.toLowerCase().indexOf("profile") >= 0

    Rectangle {
        id: background
        objectName: "keyBackground"
        anchors.fill: parent
        anchors.margins: 2 * key.scaleFactor
        radius: 4 * key.scaleFactor
        border.width: key.borderColor === "transparent" ? 0 : 1
        border.color: key.borderColor
        color: {
            if (key.selected)
                return key.c("themeOneColor4", "#5C8DFF")
            var s = key.state
            var carriedEditor = key.carried && key.remap
                                && (key.remap.moduleName === "DKS" || key.remap.moduleName === "MT" || key.remap.moduleName === "TGL")
            if (key.hoveredKey && !carriedEditor) {
                if (key.popupHovered) {
                    if (s === "remap" || s === "multimedia" || s === "profile") return key.c("themeTwoColor", "#3E4A66")
                    if (s === "RS") return key.c("funcColor4", "#3DC7FF")
                    if (s === "SOCD") return key.c("funcColor7", "#FF8A3D")
                    if (s === "macro") return key.c("auxiliaryColor", "#B37FEB")
                    if (s === "DKS" || s === "TGL" || s === "MT") return key.c("color7", "#FFFFFF")
                }
                return key.c("themeOneColor9", "#DCE6FF")
            }
            if (s === "remap" || s === "multimedia") return key.c("themeTwoColor", "#3E4A66")
            if (s === "macro") return key.c("auxiliaryColor", "#B37FEB")
            if (s === "RS") return key.c("funcColor4", "#3DC7FF")
            if (s === "SOCD") return key.c("funcColor7", "#FF8A3D")
            if (s === "calibration1") return "#00D897"
            if (s === "calibration2") return "#C9DD22"
            return key.c("color7", "#FFFFFF")
        }
        // The key's lighting colour, shown as a glow in the lighting state.
        QtObject { id: glowColor; property color color: "transparent" }
        // The lit colour covers the key up to its neighbours and fades out
        // around it.
        // Made the first time the key is lit, between frames, and kept (hidden
        // in the other states): the lighting page shown again makes nothing.
        Loader {
            objectName: "keyGlowLoader"
            asynchronous: true
            anchors.fill: parent
            anchors.margins: -1 * key.scaleFactor
            active: key.glowMade || key.state === "lighting"
            visible: key.state === "lighting"
            source: "qrc:/GraphicalEffects/KeyGlow.qml"
            onLoaded: {
                key.glowMade = true
                item.s = Qt.binding(function() { return key.scaleFactor })
                item.keyRadius = Qt.binding(function() { return background.radius + key.scaleFactor })
                item.color = Qt.binding(function() { return glowColor.color })
            }
        }
    }

    // The captions: the key's name, and the marks of the states that show more.
    Text {
        objectName: "centerTextLabel"
        anchors.fill: parent
        anchors.margins: 3 * key.scaleFactor
        visible: key.state !== "multimedia"
        text: key.centerText
        // Wrapped between words only: a word that does not fit makes the
        // font smaller instead of breaking ("Delete" on a narrow key).
        wrapMode: Text.WordWrap
        fontSizeMode: Text.Fit
        minimumPixelSize: 6 * key.scaleFactor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: (key.centerText.length >= 10 ? 9 : 11) * key.scaleFactor
        color: key.state === "macro" ? key.c("color7", "#FFFFFF") : key.c("color4", "#1E2129")
    }
    // Made the first time a state shows them, between frames, and kept (each
    // mark shows in its own states only, and lays out its text only then): a
    // page shown again makes nothing.
    Loader {
        objectName: "keyMarksLoader"
        asynchronous: true
        anchors.fill: parent
        active: key.marksMade || key.remapLook || key.functionLook || key.state === "travel"
        sourceComponent: marks
        onLoaded: key.marksMade = true
    }
    Component {
        id: marks
        Item {
            Text {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4 * key.scaleFactor
                readonly property bool shown: key.state === "multimedia" && key.profileUrl
                visible: shown
                text: shown ? key.rightTopText : ""
                font.pixelSize: 10 * key.scaleFactor
                color: key.c("color4", "#1E2129")
            }
            Text {
                objectName: "rightBottomLabel"
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                anchors.margins: 4 * key.scaleFactor
                readonly property bool shown: key.state === "remap" || key.state === "macro"
                                              || (key.state === "multimedia" && !key.profileUrl)
                visible: shown
                text: shown ? key.rightBottomText : ""
                font.pixelSize: 10 * key.scaleFactor
                color: key.c("themeOneColor", "#5C8DFF")
            }
            Text {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottomMargin: 3 * key.scaleFactor
                visible: key.functionLook
                text: key.functionLook ? key.bottomText : ""
                font.pixelSize: 10 * key.scaleFactor
                color: key.state === "RS" || key.state === "SOCD" ? key.c("color1", "#000000") : key.borderColor
            }
            Text {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                readonly property bool shown: key.state === "travel"
                visible: shown
                text: shown ? key.traveltext : ""
                font.pixelSize: 8 * key.scaleFactor
                color: key.c("auxiliaryColor", "#B37FEB")
            }
            Row {
                id: sensitivities
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                readonly property bool shown: key.state === "travel" && key.crtSwitch === "1"
                visible: shown
                spacing: 4 * key.scaleFactor
                Text { text: sensitivities.shown ? key.pSensitivitytext : ""; font.pixelSize: 8 * key.scaleFactor; color: "#FF0808" }
                Text { text: sensitivities.shown ? key.rSensitivitytext : ""; font.pixelSize: 8 * key.scaleFactor; color: "#FF0808" }
            }
            Image {
                objectName: "keyIcon"
                anchors.centerIn: parent
                width: 23 * key.scaleFactor
                height: 23 * key.scaleFactor
                visible: key.state === "multimedia"
                sourceSize: Qt.size(width, height)
                source: key.state === "multimedia" && key.url !== ""
                        ? "qrc:/Image/Function/Remap/Characters/" + key.url + "_day.svg" : ""
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onClicked: key.m_clicked(key)
        onEntered: {
            popups.active = true
            key.m_hovered(key)
        }
        onPositionChanged: {
            if (!key.remap)
                return
            var p = mapToGlobal(mouse.x, mouse.y)
            key.remap.x = p.x
            key.remap.y = p.y
        }
    }

    readonly property bool popupAllowed: !key.carried && key.rightBottomText !== "Fn"
                                         && !(key.rightBottomText === "RT" && key.centerText === "RT")
                                         && (!key.remap || key.remap.layerID === 0 || key.remap.layerID === 2
                                             || key.funcType !== 9 || (key.tglText !== "Fn" && key.centerText === "Fn"))

    // Above the key: made the first time the pointer comes over it, and kept.
    Loader {
        id: popups
        anchors.fill: parent
        z: 20
        active: false
        sourceComponent: hoverPopups
    }
    Component {
        id: hoverPopups
        Item {
            readonly property bool containsMouse: singlePopupArea.containsMouse || doublePopupArea.containsMouse
            // The single-element popup: what the key had, with the restore button.
            Rectangle {
                id: singlePopup
                objectName: "singlePopup"
                visible: (key.remapLook || key.state === "TGL" || key.state === "DKS" || key.state === "profile")
                         && (area.containsMouse || singlePopupArea.containsMouse) && key.popupAllowed
                width: Math.max(68 * key.scaleFactor, singleRow.implicitWidth + 20 * key.scaleFactor)
                height: 44 * key.scaleFactor
                anchors.bottom: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                radius: 4 * key.scaleFactor
                color: key.c("themeOneColor8", "#F2F4F8")
                MouseArea { id: singlePopupArea; anchors.fill: parent; hoverEnabled: true }
                Row {
                    id: singleRow
                    anchors.centerIn: parent
                    spacing: 6 * key.scaleFactor
                    Text {
                        id: popupText
                        anchors.verticalCenter: parent.verticalCenter
                        visible: key.tglUrl === ""
                        font.pixelSize: 11 * key.scaleFactor
                        color: "#9A9EA6"
                        text: key.state === "TGL" ? qsTr("Click:") + key.tglText
                            : key.state === "macro" ? key.tglText
                            : key.state === "DKS" ? qsTr("Key:") + key.tglText
                            : qsTr("Original Key:") + key.tglText
                    }
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: key.tglUrl !== ""
                        width: 20 * key.scaleFactor; height: 20 * key.scaleFactor
                        source: key.tglUrl !== "" ? "qrc:/Image/Function/Remap/Characters/" + key.tglUrl + "_day.svg" : ""
                    }
                    RestoreButton { s: key.scaleFactor; owner: key }
                }
            }

            // Rapid-trigger and opposing-direction keys: the actuation level and height.
            Rectangle {
                objectName: "rsocdPopup"
                visible: (key.state === "RS" || key.state === "SOCD") && area.containsMouse && !key.carried
                width: Math.max(24 * key.scaleFactor, rsocdText.implicitWidth + 12 * key.scaleFactor)
                height: 24 * key.scaleFactor
                anchors.bottom: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                radius: 4 * key.scaleFactor
                color: key.c("themeOneColor8", "#F2F4F8")
                Text {
                    id: rsocdText
                    anchors.centerIn: parent
                    visible: key.tglUrl === ""
                    text: key.tglTextRsocd
                    font.pixelSize: 11 * key.scaleFactor
                    color: key.c("color1", "#000000")
                }
            }

            // Mod-tap keys: the tap and the hold function, with the restore button.
            Rectangle {
                objectName: "doublePopup"
                visible: key.state === "MT" && (area.containsMouse || doublePopupArea.containsMouse) && !key.carried
                width: doubleRow.implicitWidth + 20 * key.scaleFactor
                height: 44 * key.scaleFactor
                anchors.bottom: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                radius: 4 * key.scaleFactor
                color: key.c("themeOneColor8", "#F2F4F8")
                MouseArea { id: doublePopupArea; anchors.fill: parent; hoverEnabled: true }
                Row {
                    id: doubleRow
                    anchors.centerIn: parent
                    spacing: 4 * key.scaleFactor
                    Text { visible: key.clickUrl === ""; text: qsTr("Click:") + key.clickText; color: "#9A9EA6"; font.pixelSize: 11 * key.scaleFactor }
                    Text { text: "/"; color: "#9A9EA6"; font.pixelSize: 11 * key.scaleFactor }
                    Text { visible: key.longPressUrl === ""; text: qsTr("Long Press:") + key.longPressText; color: "#9A9EA6"; font.pixelSize: 11 * key.scaleFactor }
                    RestoreButton { s: key.scaleFactor; owner: key }
                }
            }
        }
    }

    component RestoreButton: Rectangle {
        id: restore
        property real s: 1
        property var owner
        width: restoreText.implicitWidth + 12 * s
        height: 24 * s
        radius: 4 * s
        color: restoreArea.pressed ? owner.c("themeOneColor", "#5C8DFF")
             : restoreArea.containsMouse ? owner.c("themeOneColor9", "#DCE6FF") : owner.c("themeOneColor8", "#F2F4F8")
        Text {
            id: restoreText
            anchors.centerIn: parent
            text: qsTr("Restore")
            font.pixelSize: 11 * restore.s
            color: restoreArea.pressed ? owner.c("color1", "#000000") : owner.c("color4", "#1E2129")
        }
        MouseArea {
            id: restoreArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: if (owner.remap) owner.remap.restoreKeyInfo()
        }
    }
}
