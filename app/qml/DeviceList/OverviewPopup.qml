import QtQuick 2.15
import QtQuick.Controls 2.15
import "DeviceListLogic.js" as Logic

// The overview of the selected device over the home page: the keyboard, mouse or
// station panel by device type. A press outside closes it. When the device's
// overview cannot be read it closes and says so in a dialog.
Popup {
    id: popup
    objectName: "overviewPopup"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property bool light: true
    property int deviceType: -1
    // A mouse alone shows only its own module; behind a station it can switch.
    property bool singleModule: true
    readonly property bool deviceReading: typeof overview_manager !== "undefined" && overview_manager !== null
                                          && overview_manager.reading

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    padding: 0
    background: Rectangle {
        radius: 16 * popup.s
        color: popup.theme ? popup.theme.backgroundColor : (popup.light ? "#F4F6F7" : "#111111")
    }

    function openFor(type, single) {
        deviceType = type
        singleModule = single
        if (Logic.overviewPanel(type) === "")
            return
        open()
    }

    // The panel keeps its own size; the popup takes it from the holder.
    contentItem: Item {
        implicitWidth: panel.item ? panel.item.width : 0
        implicitHeight: panel.item ? panel.item.height : 0
        Loader {
            id: panel
            objectName: "overviewPanelLoader"
            source: popup.visible ? Logic.overviewPanel(popup.deviceType) : ""
            // Empty sections would stack their titles: the panel shows once the device's answers are in.
            visible: !popup.deviceReading
            onLoaded: {
                if (item.scaleFactor !== undefined)
                    item.scaleFactor = popup.s
                if (item.themeFlag !== undefined)
                    item.themeFlag = popup.light ? 0 : 1
                if (item.isSingleModule_ !== undefined)
                    item.isSingleModule_ = popup.singleModule
            }
        }
        // The device's answers are read off the window; the sections fill in once they are there.
        Text {
            objectName: "deviceReading"
            visible: popup.deviceReading
            x: 30 * popup.s
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24 * popup.s
            text: qsTr("Reading the device…")
            font.pixelSize: 12 * popup.s
            font.family: popup.fonts ? popup.fonts.oppoSansM : ""
            color: popup.theme ? popup.theme.color1 : (popup.light ? "#000000" : "#FFFFFF")
        }
    }

    onClosed: {
        if (panel.item && panel.item.reset)
            panel.item.reset()
    }

    Connections {
        target: typeof overview_manager !== "undefined" ? overview_manager : null
        ignoreUnknownSignals: true
        function onErrorOccured() {
            if (!popup.visible)
                return
            popup.close()
            errorDialog.open()
        }
    }

    // Outside the popup's content so that it stays when the popup closes.
    property Popup errorDialog: Popup {
        id: errorDialog
        objectName: "overviewErrorDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        padding: 24 * popup.s
        background: Rectangle {
            radius: 12 * popup.s
            color: popup.theme ? popup.theme.backgroundColor : (popup.light ? "#FFFFFF" : "#2B2D31")
        }
        contentItem: Column {
            spacing: 20 * popup.s
            Text {
                text: qsTr("Failed to obtain device information")
                font.pixelSize: 16 * popup.s
                font.family: popup.fonts ? popup.fonts.oppoSansM : ""
                color: popup.theme ? popup.theme.color1 : (popup.light ? "#000000" : "#FFFFFF")
            }
            PageButton {
                objectName: "overviewErrorConfirm"
                anchors.horizontalCenter: parent.horizontalCenter
                s: popup.s
                theme: popup.theme
                text: qsTr("Confirm")
                onClicked: errorDialog.close()
            }
        }
    }
}
