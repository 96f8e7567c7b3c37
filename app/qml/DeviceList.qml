import QtQuick 2.15
import "Component"
import "DeviceList"
import "DeviceList/DeviceListLogic.js" as Logic

// The home page: the selected device large in the centre with its neighbours on
// either side, the thumbnail strip below, and the advertisement carousel when the
// selected row is a card. Entering a device hands its row to the device manager
// and switches the main view to the device module.
Item {
    id: page
    objectName: "deviceListPage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    readonly property bool light: themeManager ? themeManager.currentTheme === "LightTheme.qml" : true
    readonly property QtObject listManager: typeof device_list_HL !== "undefined" ? device_list_HL : null
    readonly property QtObject deviceManager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null
    readonly property var deviceModel: listManager ? listManager.deviceModel : null
    readonly property int rowCount: deviceModel ? deviceModel.count : 0
    readonly property int adCount: listManager ? listManager.adCount : 0

    property int currentIndex: -1
    property string currentDevicePath: currentRow.devicePath !== undefined ? currentRow.devicePath : ""
    property int reloadTrigger: 0
    property string stationName: ""
    property var currentRow: ({})
    // Set while the entry came from the "New version" button.
    property bool enterFromFirmware: false
    // The internet-café device whose entry waits for its version read.
    property string awaitingVersionPath: ""

    signal enterModule(int moduleId)

    function rowAt(i) {
        return deviceModel && i >= 0 && i < rowCount ? deviceModel.get(i) : ({})
    }

    function picture(row) {
        if (!row || row.deviceName === undefined)
            return ""
        if (Logic.isCard(row.deviceType))
            return row.imageUrls && row.imageUrls.length > 0 ? row.imageUrls[0] : ""
        var color = window && window.getProdColorType ? window.getProdColorType(row.deviceName) : 1
        return "qrc:/Image/Device/" + listManager.getDeviceImg(row.deviceName) + "_" + color + ".png?t=" + reloadTrigger
    }

    function updateStation() {
        stationName = currentRow.oldDeviceName !== undefined ? currentRow.oldDeviceName : ""
    }

    function select(i) {
        if (i < 0 || i >= rowCount)
            return
        if (i === currentIndex) {
            currentRow = rowAt(i)
            return
        }
        currentIndex = i
    }

    onCurrentIndexChanged: {
        currentRow = rowAt(currentIndex)
        updateStation()
        if (!listManager || currentIndex < 0)
            return
        deviceModel.setCurrentIndex(currentIndex)
        listManager.currentIndex = currentIndex
        if (tellOnNextTurn) {
            tellPending = true
            tellLater.restart()
        } else {
            tellSelection()
        }
    }

    // The managers are told of a selection made as the page shows again on a
    // turn of the event loop of their own, after the one that shows the page;
    // an entry before that tells them first.
    property bool tellOnNextTurn: false
    property bool tellPending: false
    Timer {
        id: tellLater
        interval: 0
        onTriggered: page.flushSelection()
    }
    function flushSelection() {
        if (tellPending)
            tellSelection()
    }
    function tellSelection() {
        tellPending = false
        tellLater.stop()
        if (!listManager || currentIndex < 0)
            return
        if (typeof configure_Manager !== "undefined" && configure_Manager) {
            configure_Manager.currentDeviceID = currentIndex
            configure_Manager.initDevice(currentRow)
        }
        if (deviceManager) {
            deviceManager.unbindingSignal()
            deviceManager.setProductSeries(listManager.productSeries)
            deviceManager.firmwareUpdated = false
            deviceManager.dongleUpdated = false
            deviceManager.checkForUpdate(currentRow)
            deviceManager.checkIfOverviewBtnVisible(currentRow.deviceType)
        }
    }

    function refreshSelection() {
        if (deviceManager) {
            deviceManager.firmwareUpdated = false
            deviceManager.dongleUpdated = false
        }
        var i = Logic.indexOfPath(deviceModel, currentDevicePath)
        if (i < 0)
            i = rowCount > 0 ? Logic.defaultIndex(rowCount, adCount) : -1
        if (i === currentIndex) {
            currentRow = rowAt(i)
            updateStation()
            if (i >= 0)
                deviceModel.setCurrentIndex(i)
        } else {
            currentIndex = i
        }
    }

    function enterDevice(fromFirmware) {
        flushSelection()
        if (!deviceManager || Logic.isCard(currentRow.deviceType) || currentIndex < 0)
            return
        deviceModel.setCurrentIndex(currentIndex)
        listManager.setCurrentPath(currentDevicePath)
        if (!deviceManager.initDevice(currentRow))
            return
        if (listManager.productSeries === "Cybercafe") {
            awaitingVersionPath = ""
            if (!deviceManager.isDeviceResponsive && !deviceManager.retryGetDeviceVersion()) {
                // The device is asked off the window; its answer goes on from here.
                awaitingVersionPath = currentDevicePath
                enterFromFirmware = fromFirmware
                return
            }
            enterCafeDevice(fromFirmware)
            return
        }
        openModule(fromFirmware)
    }

    // An internet-café device that has answered its versions.
    function enterCafeDevice(fromFirmware) {
        if (deviceManager.isForceUpgrade) {
            if (typeof ms_set_manager !== "undefined" && ms_set_manager)
                ms_set_manager.getRemoteFWVersion()
            return
        }
        if (deviceManager.writeDeviceData()) {
            enterFromFirmware = fromFirmware
            return // the profile write's end enters the module
        }
        openModule(fromFirmware)
    }

    function openModule(fromFirmware) {
        // The module first, so that the device page makes the page shown first.
        deviceManager.enterModuleID = fromFirmware ? deviceManager.findLastModuleID() : 0
        switch_view.currentIndexID = 1
        switch_view.convertPage()
        if (fromFirmware) {
            if (currentRow.deviceType === 0 && typeof kb_lighting_manager !== "undefined" && kb_lighting_manager)
                kb_lighting_manager.isFirmUpgrade = true
            if (currentRow.deviceType === 1 && typeof ms_dpi_manager !== "undefined" && ms_dpi_manager)
                ms_dpi_manager.isFirmUpgrade = true
        }
    }

    function enterStation() {
        flushSelection()
        if (!deviceManager)
            return
        deviceManager.setStationEnter(true)
        deviceModel.setCurrentIndex(currentIndex)
        listManager.setCurrentPath(currentDevicePath)
        if (deviceManager.initDevice(currentRow))
            openModule(false)
    }

    // The main view keeps this page, hidden, while a device page shows: it then
    // follows neither the list nor the device manager (its selection would end
    // the entered device's), and when it shows again it starts over as when it
    // was made.
    function shownAgain() {
        if (overviewLoader.item)
            overviewLoader.item.close()
        tellOnNextTurn = true
        currentIndex = -1
        refreshSelection()
        tellOnNextTurn = false
    }

    Connections {
        target: page.listManager
        enabled: page.visible
        ignoreUnknownSignals: true
        function onDeviceListChanged() {
            if (overviewLoader.item)
                overviewLoader.item.close()
            page.refreshSelection()
        }
        function onAdCountChanged() { page.refreshSelection() }
        function onDeviceImgChanged() {
            page.reloadTrigger += 1
            page.currentRow = page.rowAt(page.currentIndex)
            if (typeof configure_Manager !== "undefined" && configure_Manager)
                configure_Manager.initDevice(page.currentRow)
            if (page.deviceManager)
                page.deviceManager.checkForUpdate(page.currentRow)
            page.updateStation()
        }
    }
    Connections {
        target: page.deviceManager
        enabled: page.visible
        ignoreUnknownSignals: true
        function onProgressChanged(progress) { if (progress === 100) page.openModule(page.enterFromFirmware) }
        function onErrorOccur() { page.openModule(page.enterFromFirmware) }
        function onProfileWriteSkipped() { page.openModule(page.enterFromFirmware) }
        function onDeviceVersionRead(answered) {
            const waiting = page.awaitingVersionPath
            page.awaitingVersionPath = ""
            if (answered && waiting !== "" && waiting === page.currentDevicePath)
                page.enterCafeDevice(page.enterFromFirmware)
        }
    }

    Component.onCompleted: refreshSelection()

    // ---- centre: the selected device or the carousel, with its neighbours

    Item {
        id: stage
        objectName: "stage"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: strip.top
        anchors.bottomMargin: 24 * page.s
        visible: page.rowCount > 0

        Text {
            id: title
            objectName: "deviceTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 36 * page.s
            text: page.currentRow.deviceName === undefined ? ""
                  : (Logic.isCard(page.currentRow.deviceType) ? page.currentRow.deviceName
                     : (window && window.getProductName ? window.getProductName(page.currentRow.deviceName)
                                                        : page.currentRow.deviceName))
            font.pixelSize: 32 * page.s
            font.family: page.fonts ? page.fonts.oppoSansB : ""
            font.weight: Font.Bold
            color: page.theme ? page.theme.color1 : "#000000"
        }

        Item {
            id: centre
            anchors.centerIn: parent
            width: parent.width * 0.42
            height: parent.height * 0.62

            LaterImage {
                id: devicePicture
                objectName: "devicePicture"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                visible: !Logic.isCard(page.currentRow.deviceType)
                picture: visible ? page.picture(page.currentRow) : ""
                asynchronous: true
            }
            LaterImage {
                anchors.centerIn: parent
                width: parent.height * 0.6
                height: width
                sourceSize: Qt.size(width, height)
                visible: devicePicture.visible && devicePicture.status !== Image.Ready
                picture: Logic.genericPicture(page.currentRow.deviceType, page.light)
            }
            MouseArea {
                id: pictureArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                visible: devicePicture.visible
                onClicked: page.enterDevice(false)
                // "Click to enter", made when the pointer first rests here
                // after the window's first frame.
                function makeTip() {
                    if (containsMouse && (!window || window.firstFrameShown !== false))
                        enterTip.active = true
                }
                onContainsMouseChanged: makeTip()
                Connections {
                    target: window
                    ignoreUnknownSignals: true
                    function onFirstFrameShownChanged() { pictureArea.makeTip() }
                }
                Loader {
                    id: enterTip
                    anchors.fill: parent
                    active: false
                    source: "qrc:/DeviceList/EnterTip.qml"
                    onLoaded: item.shown = Qt.binding(function() { return pictureArea.containsMouse })
                }
            }

            Carousel {
                anchors.fill: parent
                visible: Logic.isCard(page.currentRow.deviceType)
                active: visible
                imageUrls: visible && page.currentRow.imageUrls ? page.currentRow.imageUrls : []
                jumpUrls: visible && page.currentRow.jumpUrls ? page.currentRow.jumpUrls : []
                s: page.s
                theme: page.theme
            }
        }

        NeighbourCard {
            anchors.verticalCenter: centre.verticalCenter
            anchors.right: centre.left
            anchors.rightMargin: 40 * page.s
            s: page.s
            light: page.light
            row: page.rowAt(page.currentIndex - 1)
            source: page.picture(row)
            visible: page.currentIndex > 0
            onClicked: page.select(page.currentIndex - 1)
        }
        NeighbourCard {
            anchors.verticalCenter: centre.verticalCenter
            anchors.left: centre.right
            anchors.leftMargin: 40 * page.s
            s: page.s
            light: page.light
            row: page.rowAt(page.currentIndex + 1)
            source: page.picture(row)
            visible: page.currentIndex >= 0 && page.currentIndex < page.rowCount - 1
            onClicked: page.select(page.currentIndex + 1)
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            spacing: 16 * page.s
            visible: !Logic.isCard(page.currentRow.deviceType)
            PageButton {
                objectName: "overviewButton"
                s: page.s
                theme: page.theme
                text: qsTr("Overview")
                visible: page.deviceManager ? page.deviceManager.visible : false
                onClicked: {
                    if (Logic.isStation(page.currentRow.deviceType))
                        page.deviceManager.initStationOverviewInfo()
                    else
                        page.deviceManager.initDeviceOverviewInfo()
                    overviewLoader.active = true
                    overviewLoader.item.openFor(page.currentRow.deviceType, !Logic.showsStationButton(page.stationName))
                }
            }
            PageButton {
                objectName: "newVersionButton"
                s: page.s
                theme: page.theme
                text: qsTr("New version")
                visible: page.deviceManager ? (page.deviceManager.firmwareUpdated || page.deviceManager.dongleUpdated) : false
                onClicked: page.enterDevice(true)
            }
            PageButton {
                objectName: "stationButton"
                s: page.s
                theme: page.theme
                text: page.stationName + " " + qsTr("station")
                visible: Logic.showsStationButton(page.stationName)
                onClicked: page.enterStation()
            }
        }
    }

    Column {
        anchors.centerIn: parent
        visible: page.rowCount === 0
        spacing: 12 * page.s
        LaterImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120 * page.s
            height: width
            sourceSize: Qt.size(width, height)
            picture: Logic.genericPicture(1, page.light)
            opacity: 0.4
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Device not detected, please try again")
            font.pixelSize: 20 * page.s
            font.family: page.fonts ? page.fonts.oppoSansM : ""
            color: page.theme ? page.theme.color1 : "#000000"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Device not detected, please reconnect or go to the upper right corner [Settings-Receiver Pairing-Perform Pairing Recognition]")
            font.pixelSize: 14 * page.s
            font.family: page.fonts ? page.fonts.oppoSansR : ""
            color: page.theme ? page.theme.color5 : "#949EA6"
        }
    }

    // ---- the thumbnail strip

    ListView {
        id: strip
        objectName: "thumbnailStrip"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32 * page.s
        width: Math.min(contentWidth, parent.width - 80 * page.s)
        height: 120 * page.s
        orientation: ListView.Horizontal
        spacing: 16 * page.s
        clip: true
        model: page.deviceModel
        interactive: contentWidth > width
        boundsBehavior: Flickable.StopAtBounds

        // The strip holds more thumbnails than the page is wide: it brings the
        // selected one into view and moves along with the wheel.
        function showSelected() {
            if (page.currentIndex >= 0 && page.currentIndex < count)
                positionViewAtIndex(page.currentIndex, ListView.Contain)
        }
        function scrollBy(pixels) {
            var end = Math.max(originX, originX + contentWidth - width)
            contentX = Math.max(originX, Math.min(end, contentX + pixels))
        }
        Connections {
            target: page
            function onCurrentIndexChanged() { strip.showSelected() }
        }
        onCountChanged: showSelected()
        onWidthChanged: showSelected()
        delegate: Thumbnail {
            s: page.s
            theme: page.theme
            fonts: page.fonts
            light: page.light
            selected: index === page.currentIndex
            rowIndex: index
            onSelectRequested: page.select(rowIndex)
            onEnterRequested: {
                page.select(rowIndex)
                page.enterDevice(false)
            }
        }
    }

    // Over the strip, for the wheel only: presses and hovers reach the thumbnails.
    MouseArea {
        objectName: "stripWheel"
        anchors.fill: strip
        acceptedButtons: Qt.NoButton
        onWheel: {
            // A wheel turns vertically, a touchpad may scroll either way:
            // one notch moves the strip by one thumbnail.
            var delta = wheel.angleDelta.x !== 0 ? wheel.angleDelta.x : wheel.angleDelta.y
            if (wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0)
                strip.scrollBy(-(wheel.pixelDelta.x !== 0 ? wheel.pixelDelta.x : wheel.pixelDelta.y))
            else
                strip.scrollBy(-delta / 120 * (strip.contentWidth + strip.spacing) / Math.max(1, strip.count))
            wheel.accepted = strip.contentWidth > strip.width
        }
    }

    // The overview popup, made when it is first opened (by its file, so that
    // the first frame is drawn without the controls module it uses).
    Loader {
        id: overviewLoader
        active: false
        source: "qrc:/DeviceList/OverviewPopup.qml"
        onLoaded: {
            item.s = Qt.binding(function() { return page.s })
            item.theme = Qt.binding(function() { return page.theme })
            item.fonts = Qt.binding(function() { return page.fonts })
            item.light = Qt.binding(function() { return page.light })
        }
    }
}
