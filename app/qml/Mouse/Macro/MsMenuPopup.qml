import QtQuick 2.15
import QtQuick.Controls 2.15

// The context menu of one event of the grid: "add" (a key, a delay or a
// coordinate after it), "modify" and "delete". It closes on a press outside it.
Popup {
    id: menu
    property real s: 1
    property QtObject theme
    property var events: null
    property QtObject manager: null
    property int currentIndex: -1

    signal resetGridViewIndex()
    signal modifyBtnClicked()
    signal addBtnClicked()
    signal keyAdded()

    readonly property color textColor: theme ? theme.color1 : "#000000"
    readonly property color hoverColor: theme ? theme.themeOneColor : "#97B9FF"

    width: 96 * s
    height: 3 * 30 * s + 8 * s
    padding: 4 * s
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onClosed: submenu.close()

    background: Rectangle {
        radius: 8 * menu.s
        color: menu.theme ? menu.theme.color7 : "#FFFFFF"
        border.width: 1
        border.color: menu.theme ? menu.theme.color3 : "#D2D5DD"
    }

    // The adds of the submenu.
    function addKey() {
        var row = currentIndex
        var added = events && events.insertAtIndex(0, "", 0, true, 0, 0, 0, row + 1)
                    && events.insertAtIndex(0, "", 0, false, 0, 0, 0, row + 2)
        if (added) {
            keyAdded()
            if (manager)
                manager.recordSingelKeyEvent(row + 1, true)
        }
        close()
    }
    function addDelay() {
        if (events)
            events.insertAtIndex(2, "", 0, false, 0, 0, 0, currentIndex + 1)
        close()
        addBtnClicked()
    }
    function addCoordinate() {
        if (events)
            events.insertAtIndex(3, "", 0, false, 0, 0, 0, currentIndex + 1)
        close()
        addBtnClicked()
    }
    function modify() {
        close()
        modifyBtnClicked()
    }
    function remove() {
        if (events)
            events.deleteAtIndex(currentIndex)
        close()
        resetGridViewIndex()
    }

    contentItem: Column {
        spacing: 0
        MenuEntry {
            id: addEntry
            objectName: "addEntry"
            text: qsTr("add")
            arrow: true
            onHoveredChanged: if (hovered) submenu.open()
            onClicked: submenu.open()
        }
        MenuEntry { objectName: "modifyEntry"; text: qsTr("modify"); onClicked: menu.modify() }
        MenuEntry { objectName: "deleteEntry"; text: qsTr("delete"); onClicked: menu.remove() }
    }

    Popup {
        id: submenu
        objectName: "addSubmenu"
        x: menu.width - 4 * menu.s
        y: 0
        width: 110 * menu.s
        height: 3 * 30 * menu.s + 8 * menu.s
        padding: 4 * menu.s
        closePolicy: Popup.CloseOnPressOutsideParent | Popup.CloseOnEscape
        background: Rectangle {
            radius: 8 * menu.s
            color: menu.theme ? menu.theme.color7 : "#FFFFFF"
            border.width: 1
            border.color: menu.theme ? menu.theme.color3 : "#D2D5DD"
        }
        contentItem: Column {
            MenuEntry { objectName: "addKeyEntry"; text: qsTr("key"); onClicked: menu.addKey() }
            MenuEntry { objectName: "addDelayEntry"; text: qsTr("delay"); onClicked: menu.addDelay() }
            MenuEntry { objectName: "addCoordinateEntry"; text: qsTr("coordinate"); onClicked: menu.addCoordinate() }
        }
    }

    component MenuEntry: Rectangle {
        id: entry
        property alias text: label.text
        property bool arrow: false
        readonly property alias hovered: area.containsMouse
        signal clicked()
        width: parent ? parent.width : 88 * menu.s
        height: 30 * menu.s
        radius: 6 * menu.s
        color: area.containsMouse ? Qt.rgba(menu.hoverColor.r, menu.hoverColor.g, menu.hoverColor.b, 0.35) : "transparent"
        Text {
            id: label
            x: 10 * menu.s
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 13 * menu.s
            color: menu.textColor
        }
        Text {
            visible: entry.arrow
            anchors.right: parent.right
            anchors.rightMargin: 8 * menu.s
            anchors.verticalCenter: parent.verticalCenter
            text: "›"
            font.pixelSize: 14 * menu.s
            color: menu.textColor
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: entry.clicked()
        }
    }
}
