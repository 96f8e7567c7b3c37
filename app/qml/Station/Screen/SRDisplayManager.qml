import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../Controls"
import "../Controls"
import "../StationLogic.js" as Logic

// The screen's picture page: the carousel, and the "HomePage" (wallpapers),
// "Picture" (the library) and "Text" (a picture rendered from text) tabs with
// the naming, delete, limit and list-error popups.
Item {
    id: page
    objectName: "SRDisplayPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property int pageIndex: 25
    property QtObject manager: typeof sr_device_manager !== "undefined" ? sr_device_manager : null
    property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    property int tabIndex: 0
    property int selectedPictureId: 0
    property string editorText: ""
    readonly property bool dark: typeof themeManager !== "undefined" && themeManager ? themeManager.themeFlag !== 0 : false
    readonly property color panelColor: dark ? "#1E1F22" : "#FFFFFF"
    readonly property color fg: dark ? "#FFFFFF" : "#151515"

    function loadInfo() {
        if (manager && deviceManager && deviceManager.pageIndex === pageIndex)
            manager.loadInfo(pageIndex)
    }
    function closeAll() {
        mask.visible = false
        uploadPopup.close()
        renamePopup.close()
        deletePopup.close()
        limitPopup.close()
        zeroPopup.close()
    }
    Component.onCompleted: loadInfo()
    Connections {
        target: page.deviceManager
        ignoreUnknownSignals: true
        function onPageIndexChanged() { page.loadInfo() }
    }
    Connections {
        target: page.manager
        ignoreUnknownSignals: true
        function onPictureLimitReached() { mask.visible = true; limitPopup.open() }
        function onPictureZero() { mask.visible = true; zeroPopup.open() }
        function onUploadSuccess() { page.editorText = "" }
    }

    PicCarousel {
        id: carousel
        anchors.top: parent.top
        anchors.topMargin: 16 * page.s
        anchors.horizontalCenter: parent.horizontalCenter
        s: page.s
        manager: page.manager
        tabIndex: page.tabIndex
        uploadEnabled: ((page.tabIndex === 2 || (page.tabIndex === 1 && page.selectedPictureId > 0)) && current !== 0) || addMode
        onUploadClicked: { mask.visible = true; uploadPopup.open(page.tabIndex === 1 ? page.manager.picUploadName : "") }
        onRenameClicked: { mask.visible = true; renamePopup.open("") }
        onDeleteClicked: { mask.visible = true; deletePopup.open() }
    }

    Row {
        id: tabs
        anchors.top: carousel.bottom
        anchors.left: panel.left
        spacing: 24 * page.s
        Repeater {
            model: [qsTr("HomePage"), qsTr("Picture"), qsTr("Text")]
            Text {
                text: modelData
                font.pixelSize: 16 * page.s
                font.bold: page.tabIndex === index
                color: page.tabIndex === index ? page.fg : "#8A8D93"
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (page.tabIndex === 2 && index !== 2 && page.editorText !== "") {
                            mask.visible = true
                            unsavedPopup.open()
                            return
                        }
                        page.tabIndex = index
                    }
                }
            }
        }
    }

    Rectangle {
        id: panel
        anchors.top: tabs.bottom
        anchors.topMargin: 8 * page.s
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16 * page.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: 1344 * page.s
        radius: 12 * page.s
        color: page.panelColor
        clip: true

        SrParameterPanel {
            visible: page.tabIndex === 0
            anchors.fill: parent
            anchors.margins: 16 * page.s
            s: page.s
            manager: page.manager
            fg: page.fg
        }
        SrPicturePanel {
            visible: page.tabIndex === 1
            anchors.fill: parent
            anchors.margins: 16 * page.s
            s: page.s
            manager: page.manager
            dark: page.dark
            fg: page.fg
            selectedPictureId: page.selectedPictureId
            onPicked: page.selectedPictureId = pictureId
        }
        SrTextPanel {
            id: textPanel
            visible: page.tabIndex === 2
            anchors.fill: parent
            anchors.margins: 16 * page.s
            s: page.s
            manager: page.manager
            dark: page.dark
            text: page.editorText
            onEdited: page.editorText = text
        }
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        color: "#4D000000"
        visible: false
        MouseArea { anchors.fill: parent; onClicked: { renamePopup.close(); limitPopup.close(); mask.visible = uploadPopup.visible || deletePopup.visible || zeroPopup.visible || unsavedPopup.visible } }
    }
    RenamePopup {
        id: uploadPopup
        objectName: "uploadPopup"
        anchors.centerIn: parent
        s: page.s
        m_title: qsTr("Upload Display")
        m_rightBtnText: qsTr("Upload Screen Display")
        onLeftBtnClicked: page.closeAll()
        onRightBtnClicked: {
            page.closeAll()
            if (page.tabIndex === 2)
                textPanel.render(function(image) { page.manager.saveQmlRectangleImage(image, name) })
            else
                page.manager.uploadPictureFromFolder(page.selectedPictureId, name)
        }
    }
    RenamePopup {
        id: renamePopup
        anchors.centerIn: parent
        s: page.s
        onLeftBtnClicked: page.closeAll()
        onRightBtnClicked: { page.closeAll(); page.manager.renameDisplayedPic(name) }
    }
    CustomPopup {
        id: deletePopup
        objectName: "deletePopup"
        anchors.centerIn: parent
        s: page.s
        theme: page.theme
        fonts: page.fonts
        m_title: qsTr("Delete Material")
        m_prompt: qsTr("Re-upload required after deletion, Confirm to delete this material")
        m_leftBtnText: qsTr("Cancel")
        m_rightBtnText: qsTr("Confirm Delete")
        onLeftBtnClicked: page.closeAll()
        onRightBtnClicked: { page.closeAll(); page.manager.deleteDisplayedPic() }
    }
    CustomPopup {
        id: limitPopup
        anchors.centerIn: parent
        s: page.s
        theme: page.theme
        fonts: page.fonts
        m_title: qsTr("Image upload failed")
        m_prompt: qsTr("Image uploads have reached their maximum")
        leftBtnVisible: false
        m_rightBtnText: qsTr("Confirm")
        onRightBtnClicked: { page.closeAll(); page.manager.setAddMode(false) }
    }
    CustomPopup {
        id: zeroPopup
        anchors.centerIn: parent
        s: page.s
        theme: page.theme
        fonts: page.fonts
        m_title: qsTr("Failed to add")
        m_prompt: qsTr("Picture list acquisition exception, unable to add. Please re-enter the driver.")
        leftBtnVisible: false
        m_rightBtnText: qsTr("Confirm")
        onRightBtnClicked: page.closeAll()
    }
    CustomPopup {
        id: unsavedPopup
        anchors.centerIn: parent
        s: page.s
        theme: page.theme
        fonts: page.fonts
        m_title: qsTr("Unsaved Content Warning")
        m_prompt: qsTr("Switch Page,Unsaved records will be cleared,Would you like to upload the screen display first?")
        m_leftBtnText: qsTr("Leave")
        m_rightBtnText: qsTr("Confirm")
        onLeftBtnClicked: { unsavedPopup.close(); mask.visible = false }
        onRightBtnClicked: { unsavedPopup.close(); uploadPopup.open("") }
    }
}
