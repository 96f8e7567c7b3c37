import QtQuick 2.15
import "../Controls"
import "DPI"

// The DPI page of a mouse: the mouse's picture with its DPI buttons marked, the
// levels and the values of the current level. Everything comes from and goes
// through "ms_dpi_manager".
Item {
    id: page
    objectName: "msDpiPage"
    property int pageIndex: 0
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property QtObject manager: typeof ms_dpi_manager !== "undefined" ? ms_dpi_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    readonly property QtObject listManager: typeof device_list_HL !== "undefined" ? device_list_HL : null
    readonly property QtObject settingsManager: typeof ms_set_manager !== "undefined" ? ms_set_manager : null
    readonly property QtObject profiles: typeof configure_Manager !== "undefined" ? configure_Manager : null
    readonly property QtObject language: typeof lang_HL !== "undefined" ? lang_HL : null
    readonly property string deviceName: manager ? manager.deviceName : ""
    readonly property string imageFolder: listManager && deviceName !== "" ? listManager.getDeviceImg(deviceName) : ""
    property int colorType: typeof window !== "undefined" && window && window.getProdColorType && deviceName !== ""
                            ? window.getProdColorType(deviceName) : 1
    readonly property string captionFont: language && language.optLanguageName === "中文(简体)"
                                          ? (fonts ? fonts.oppoSansM : "")
                                          : (fonts ? (fonts.barlowMedium ? fonts.barlowMedium : fonts.oppoSansM) : "")

    // The page reads the mouse only while it is the page shown.
    function loadInfo() {
        if (manager && deviceManager && deviceManager.pageIndex === pageIndex)
            manager.loadInfo()
    }
    function confirmDeletion() {
        if (!manager)
            return
        var index = levels.indexToDelete
        if (index === manager.gridViewIndex)
            manager.setCurrentDpiLevel(1)
        manager.deleteDpiInfo(index)
        deletePopup.close()
    }

    Component.onCompleted: loadInfo()

    Connections {
        target: page.deviceManager
        ignoreUnknownSignals: true
        function onPageIndexChanged() { page.loadInfo() }
    }
    Connections {
        target: page.profiles
        ignoreUnknownSignals: true
        function onChangeConfigureTip() { page.loadInfo() }
    }
    Connections {
        target: page.settingsManager
        ignoreUnknownSignals: true
        function onProdColorTypeChanged() { page.colorType = page.settingsManager.prodColorType }
    }

    Item {
        id: picture
        objectName: "mousePicture"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        width: 940 * page.s
        height: 456 * page.s

        Image {
            objectName: "background"
            anchors.fill: parent
            sourceSize: Qt.size(width, height)
            source: page.imageFolder !== ""
                    ? "qrc:/Image/Keys/" + page.imageFolder + "/background_" + page.colorType + ".png" : ""
        }

        Repeater {
            objectName: "dpiButtons"
            model: page.manager ? page.manager.keyModel : null
            // Every button of the layout has a delegate, and only those the
            // mouse gives a DPI function show: the others draw no picture and
            // lay out no caption. A button's picture is as large as the
            // mouse's and is drawn off the window's thread, so that the turn
            // in which the layout or the key table arrives makes no picture.
            delegate: Item {
                id: key
                anchors.fill: parent
                readonly property bool marked: model.type === 50
                visible: marked
                Image {
                    objectName: "dpiButtonPicture"
                    anchors.fill: parent
                    sourceSize: Qt.size(width, height)
                    asynchronous: true
                    source: key.marked && page.imageFolder !== "" && model.img !== ""
                            ? "qrc:/Image/Keys/" + page.imageFolder + "/" + model.img + ".svg" : ""
                }
                Text {
                    objectName: "dpiButtonCaption"
                    readonly property string grey: page.theme ? page.theme.color4 : "#999B9F"
                    readonly property string strong: page.theme ? page.theme.color1 : "#000000"
                    readonly property string name: qsTranslate("MSRemapManager", model.name)
                    x: model.x * page.s
                    y: model.y * page.s
                    width: 128 * page.s
                    wrapMode: Text.Wrap
                    textFormat: Text.RichText
                    horizontalAlignment: model.alignLeft ? Text.AlignLeft : Text.AlignRight
                    font.pixelSize: 16 * page.s
                    font.family: page.captionFont
                    text: !key.marked ? ""
                          : model.remapName === "" || model.remapName === model.name
                          ? "<font color='" + grey + "'>" + name + "</font>"
                          : "<font color='" + grey + "'>" + name + ":</font><font color='" + strong + "'>"
                            + qsTranslate("MSRemapManager", model.remapName) + "</font>"
                }
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24 * page.s
        width: 1392 * page.s
        height: 270 * page.s
        spacing: 8 * page.s
        DPILevelsPanel {
            id: levels
            manager: page.manager
            s: page.s
            theme: page.theme
            fonts: page.fonts
            onAddBtnClicked: {
                if (page.manager && page.manager.addDpiInfo())
                    page.manager.setCurrentDpiLevel(page.manager.dpiModel.rowCount() - 1)
            }
            onDeleted: deletePopup.open()
        }
        DPISettingsPanel {
            manager: page.manager
            s: page.s
            theme: page.theme
            fonts: page.fonts
        }
    }

    // The confirmation of a deletion, over a mask that a click closes.
    Rectangle {
        id: deleteMask
        objectName: "deleteMask"
        visible: deletePopup.visible
        x: 0
        y: -95 * page.s
        width: page.width
        height: page.height + (95 + 80) * page.s
        radius: 20 * page.s
        color: "#4D000000"
        MouseArea {
            anchors.fill: parent
            onClicked: deletePopup.close()
        }
    }
    CustomPopup {
        id: deletePopup
        objectName: "deletePopup"
        anchors.centerIn: parent
        s: page.s
        theme: page.theme
        fonts: page.fonts
        m_title: qsTr("Delete DPI Level")
        m_prompt: qsTr("Confirm deletion of this DPI level. Once deleted, it must be re-added and cannot be recovered.")
        onLeftBtnClicked: close()
        onRightBtnClicked: page.confirmDeletion()
    }
}
