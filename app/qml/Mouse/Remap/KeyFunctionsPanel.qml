import QtQuick 2.15

// The key functions of the "Common" submodule: a tab per entry of the manager's
// `commonModuleNames`; the manager creates the controls of tabs 0 to 2 in the
// content area, the AI tab shows its own grid.
Rectangle {
    id: panel
    objectName: "keyFunctionsPanel"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof ms_remap_manager !== "undefined" ? ms_remap_manager : null
    property int currentTab: 0

    width: 1392 * s
    height: 270 * s
    radius: 30 * s
    color: theme ? theme.color7 : "#FFFFFF"

    function instCharControls() {
        if (manager)
            manager.instCharControls(currentTab, content)
    }
    onVisibleChanged: if (visible) instCharControls()
    Component.onCompleted: {
        if (visible)
            instCharControls()
        else
            prepare.start()
    }
    // On a page made before it is shown, the controls of the tab are made a few
    // a turn of the event loop, ready when the page is first shown.
    Timer {
        id: prepare
        interval: 1
        repeat: true
        onTriggered: {
            if (panel.visible || !panel.manager || panel.manager.prepareCharControls(panel.currentTab, content, 6))
                stop()
        }
    }

    Row {
        objectName: "tabs"
        x: 20 * panel.s
        y: 20 * panel.s
        spacing: 12 * panel.s
        Repeater {
            model: panel.manager ? panel.manager.commonModuleNames : []
            delegate: Item {
                objectName: "tab" + index
                readonly property bool current: index === panel.currentTab
                width: title.implicitWidth
                height: 32 * panel.s
                Text {
                    id: title
                    text: qsTranslate("MSRemapManager", modelData)
                    font.pixelSize: (parent.current ? 18 : 16) * panel.s
                    font.family: panel.fonts ? panel.fonts.oppoSansM : ""
                    font.weight: parent.current ? Font.DemiBold : Font.Normal
                    color: parent.current || tabArea.containsMouse ? (panel.theme ? panel.theme.color1 : "#000000")
                                                                   : (panel.theme ? panel.theme.color5 : "#949EA6")
                }
                Image {
                    visible: parent.current
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: title.bottom
                    anchors.topMargin: 2 * panel.s
                    width: 19 * panel.s
                    height: 6 * panel.s
                    sourceSize: Qt.size(width, height)
                    source: "qrc:/Image/Function/Lighting/title_icon.svg"
                }
                MouseArea {
                    id: tabArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        panel.currentTab = index
                        panel.instCharControls()
                    }
                }
            }
        }
    }

    Item {
        id: content
        objectName: "content"
        x: 20 * panel.s
        y: 60 * panel.s
        width: 1352 * panel.s
        height: 200 * panel.s
        // Handed down to the controls the manager creates here.
        property real s: panel.s
        property QtObject theme: panel.theme
        property QtObject fonts: panel.fonts
    }

    AIControlsGridView {
        objectName: "aiGrid"
        visible: panel.currentTab === 3
        x: 20 * panel.s
        y: 58 * panel.s
        s: panel.s
        theme: panel.theme
        fonts: panel.fonts
        manager: panel.manager
    }
}
