import QtQuick 2.15
import QtQuick.Controls 2.15
import "DeviceList"

// The device page: the modules of the entered device in a bottom bar, and above it
// the page of the module shown. A module whose page has not joined the program
// shows its name only.
Item {
    id: devicePage
    objectName: "devicePage"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    readonly property bool light: themeManager ? themeManager.currentTheme === "LightTheme.qml" : true
    readonly property QtObject manager: typeof device_manager_HL !== "undefined" ? device_manager_HL : null

    // The module pages by id; the device families fill in their pages.
    readonly property var modulePages: ({
        0: "qrc:/KeyBoard/KBLightingPage.qml",
        1: "qrc:/KeyBoard/KBPerformancePage.qml",
        2: "qrc:/KeyBoard/KBRemapPage.qml",
        3: "qrc:/KeyBoard/KBScreenPage.qml",
        4: "qrc:/KeyBoard/KBSettingPage.qml",
        5: "qrc:/KeyBoard/KBTravelDistancePage.qml",
        20: "qrc:/Mouse/MsDpiPage.qml",
        21: "qrc:/Mouse/Remap/MsRemapPage.qml",
        // The mouse performance page, or its diagnostic page while the device manager asks for it.
        22: manager && manager.performanceTest ? "qrc:/MousePerformance/MsPerformanceTestPage.qml"
                                               : "qrc:/MousePerformance/MsPerformancePage.qml",
        23: "qrc:/Mouse/Parameter/MsParameterPage.qml",
        24: "qrc:/Mouse/MsSettingPage.qml",
        25: "qrc:/Station/Screen/SRDisplayManager.qml",
        26: "qrc:/Station/Screen/SRPlayShowManager.qml",
        27: "qrc:/Station/STLightingPage.qml",
        28: "qrc:/Station/STSettingPage.qml",
        // Headset pages.
        40: "qrc:/Headphones/HpAudioPage.qml",
        41: "qrc:/Headphones/HpSurroundPage.qml",
        42: "qrc:/Headphones/HpMicrophonePage.qml",
        43: "qrc:/Headphones/HpSettingsPage.qml",
        44: "qrc:/Headphones/HpSoundEffectsPage.qml",
        // The cross-screen page of the mice paired with several PCs' receivers.
        50: "qrc:/Mouse/MsCrossScreenPage.qml"
    })

    // The page shown when the device page is made is made at once, in that
    // turn. The others are incubated one after the other once it is on screen,
    // the window's incubation controller spreading each over several frames; a
    // page shown before its turn starts its incubation in the click, which
    // returns at once, and shows its module's name until it is made. The index
    // of the next one to make, -1 before the first is made, and the count made
    // so far (every page is made when it equals the bar's).
    property int nextToMake: -1
    property int pagesMade: 0
    readonly property bool allPagesMade: barModel !== null && barModel !== undefined && pagesMade >= barModel.count
    // Set while the device page itself is being made: the page shown then is
    // made synchronously, so that the entry's first frame shows it.
    property bool entering: true
    // Set once the page has been left: it makes no further module page and
    // follows the device manager no more.
    property bool dismantling: false
    // The page has been left. The turn of the click only hides it (the main
    // view moves it to its hidden shelf) and abandons the module pages still
    // being incubated. On the next turn, before the device list tells its
    // selection to the managers these pages follow, the bindings of its made
    // module pages end, all in one turn, and the pages are deleted one a turn
    // of the event loop after it (they cost the window's thread several
    // milliseconds each), then this page itself, whose bar model its page
    // managers wait for. A device entered within the turn of the click ends the
    // bindings at once: the device manager's entry retires the managers they
    // read first.
    function dismantle() {
        dismantling = true
        makeNext.stop()
        abandonPagesBeingMade()
        endPages.start()
    }
    // A page still being incubated is abandoned in the turn of the click. An
    // abandoned incubation only hands its half-made page to a deferred deletion,
    // and the bindings that page has started keep following the managers until
    // that deletion runs: it runs on the turn after the click, before the
    // device list tells the managers its selection. Abandoned a turn later, with
    // the selection told in that same turn, the half-made parameter page made
    // its panels again for the mouse selected (800 objects, 20 ms).
    function abandonPagesBeingMade() {
        for (var i = 0; i < pageLoaders.count; ++i) {
            var loader = pageLoaders.itemAt(i)
            if (loader && loader.status === Loader.Loading)
                loader.source = ""
        }
    }
    property bool pagesEnded: false
    function endModulePages() {
        if (pagesEnded)
            return
        pagesEnded = true
        endPages.stop()
        for (var i = 0; i < pageLoaders.count; ++i) {
            var loader = pageLoaders.itemAt(i)
            if (!loader || loader.status === Loader.Null)
                continue
            if (loader.item)
                turn_deletion.deleteInTurn(loader.item)
            // Ends the page's bindings, or the incubation of a page being made.
            loader.source = ""
        }
        turn_deletion.deleteInTurn(devicePage)
    }
    Timer {
        id: endPages
        // Started before the device list's own turn for its selection, so first.
        interval: 0
        onTriggered: devicePage.endModulePages()
    }
    Connections {
        target: devicePage.dismantling ? devicePage.manager : null
        ignoreUnknownSignals: true
        function onInitedChanged() { devicePage.endModulePages() }
    }
    function pageMade(i) {
        pagesMade += 1
        if (dismantling)
            return
        // The next page a moment later, so that the page just made is drawn first.
        if (i === nextToMake || nextToMake < 0)
            makeNext.restart()
    }
    Timer {
        id: makeNext
        // Long enough for the window to draw the page just made first.
        interval: 20
        onTriggered: {
            var next = devicePage.nextToMake + 1
            var loaders = pageLoaders
            while (next < loaders.count && loaders.itemAt(next) && loaders.itemAt(next).started)
                next += 1
            devicePage.nextToMake = next
        }
    }

    // Modules that join the bar later (a station's screen modules once its
    // configuration is in) are made in their turn like the others.
    Connections {
        target: devicePage.barModel
        function onRowsInserted(parent, first, last) {
            if (devicePage.nextToMake > first)
                devicePage.nextToMake = first
        }
    }

    function selectEntry(i) {
        if (i < 0 || i >= barModel.count)
            return
        bar.currentIndex = i
        if (window)
            window.moduleName = barModel.get(i).name
    }

    Loader {
        id: barModelLoader
        source: "qrc:/Controls/MListModel.qml"
    }
    readonly property var barModel: barModelLoader.item

    Connections {
        target: devicePage.manager
        enabled: !devicePage.dismantling
        ignoreUnknownSignals: true
        function onEnterModuleIDChanged() {
            devicePage.manager.pageIndex = devicePage.manager.findPageIndex(devicePage.manager.enterModuleID)
            devicePage.selectEntry(devicePage.manager.enterModuleID)
        }
    }

    Component.onCompleted: {
        if (manager && barModel)
            manager.setBarTitleModel(barModel)
        entering = false
    }
    // The program ends with a page being made: it is completed now, so that it
    // goes with its loader (the engine that incubates it goes first otherwise).
    Component.onDestruction: {
        for (var i = 0; i < pageLoaders.count; ++i) {
            var loader = pageLoaders.itemAt(i)
            if (loader && loader.status === Loader.Loading)
                loader.asynchronous = false
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: {
            if (devicePage.manager)
                devicePage.manager.clearSelectedKey()
            if (typeof kb_remap_manager !== "undefined" && kb_remap_manager)
                kb_remap_manager.displayed = false
        }
    }

    // Beside the module bar, so that a page has the whole area above the bar.
    PageButton {
        objectName: "backButton"
        // Above the module pages, which fill the whole page area.
        z: 1
        anchors.left: parent.left
        anchors.verticalCenter: bar.verticalCenter
        anchors.leftMargin: 24 * devicePage.s
        s: devicePage.s
        theme: devicePage.theme
        text: qsTr("Back")
        onClicked: {
            if (devicePage.manager)
                devicePage.manager.pageIndex = -1
            switch_view.currentIndexID = 0
            switch_view.convertPage()
        }
    }

    // The stored profile is read in off the window; the pages that show what it
    // holds fill in once it is there.
    Text {
        objectName: "profileLoading"
        z: 1
        visible: devicePage.manager ? devicePage.manager.profileLoading : false
        anchors.right: parent.right
        anchors.verticalCenter: bar.verticalCenter
        anchors.rightMargin: 24 * devicePage.s
        text: qsTr("Loading the profile…")
        font.pixelSize: 12 * devicePage.s
        font.family: devicePage.fonts ? devicePage.fonts.oppoSansM : ""
        color: devicePage.theme ? devicePage.theme.color1 : "#000000"
    }

    Item {
        id: pages
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        Repeater {
            id: pageLoaders
            model: devicePage.barModel
            Loader {
                id: pageLoader
                anchors.fill: parent
                readonly property bool shown: index === bar.currentIndex
                // A page being incubated is already the loader's child, half
                // made: it shows once it is made (the module's name meanwhile).
                visible: shown && status !== Loader.Loading
                property int pageId: model.id_num
                readonly property string moduleName: model.name
                readonly property string page: devicePage.modulePages[model.id_num] !== undefined
                                               ? devicePage.modulePages[model.id_num] : ""
                // Set once the page is being made, and once it is made (or has none).
                property bool started: false
                property bool made: false
                function markMade() {
                    if (made)
                        return
                    made = true
                    devicePage.pageMade(index)
                }
                function load() {
                    // Incubated over the following frames, except the page shown
                    // while the device page is made. The page's type is compiled
                    // here, on the window's thread, so that the asynchronous load
                    // finds it compiled and never hands its compilation to the
                    // QML type loader's thread (the view clears the component
                    // cache every second, which must not meet a compilation there).
                    asynchronous = !(shown && devicePage.entering)
                    if (asynchronous && page !== "")
                        Qt.createComponent(page)
                    // Made with the view's scale, theme and fonts (a page without one
                    // of them ignores it): given afterwards, every binding of the
                    // page would evaluate again.
                    setSource(page, page !== "" ? {"pageIndex": pageId, "s": devicePage.s, "theme": devicePage.theme,
                                                   "fonts": devicePage.fonts} : {})
                }
                function build() {
                    if (started || devicePage.dismantling)
                        return
                    if (page === "") {
                        started = true
                        markMade()
                        return
                    }
                    if (!shown && index !== devicePage.nextToMake)
                        return
                    started = true
                    // A page knows its module id from its creation on.
                    load()
                }
                Component.onCompleted: build()
                onShownChanged: build()
                Connections {
                    target: devicePage
                    function onNextToMakeChanged() { pageLoader.build() }
                }
                // Made again when its page changes (the performance test page).
                onPageChanged: if (started && !devicePage.dismantling) load()
                // Every module page takes the view's scale, theme and fonts.
                onLoaded: {
                    if ("s" in item)
                        item.s = Qt.binding(function() { return devicePage.s })
                    if ("theme" in item)
                        item.theme = Qt.binding(function() { return devicePage.theme })
                    if ("fonts" in item)
                        item.fonts = Qt.binding(function() { return devicePage.fonts })
                    markMade()
                }
                onStatusChanged: if (status === Loader.Error) markMade()
            }
        }
        // The name of the module shown while its page is being made, or when it has none.
        Text {
            objectName: "modulePlaceholder"
            readonly property var loader: pageLoaders.count > bar.currentIndex && bar.currentIndex >= 0
                                          ? pageLoaders.itemAt(bar.currentIndex) : null
            anchors.centerIn: parent
            visible: loader !== null && loader.status !== Loader.Ready
            text: loader ? qsTranslate("DeviceManager", loader.moduleName) : ""
            font.pixelSize: 28 * devicePage.s
            font.family: devicePage.fonts ? devicePage.fonts.oppoSansM : ""
            color: devicePage.theme ? devicePage.theme.color1 : "#000000"
        }
    }

    ListView {
        id: bar
        objectName: "moduleBar"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(contentWidth, parent.width)
        height: 80 * devicePage.s
        orientation: ListView.Horizontal
        interactive: false
        model: devicePage.barModel
        currentIndex: devicePage.manager ? devicePage.manager.enterModuleID : 0
        onCurrentIndexChanged: if (window && devicePage.barModel && currentIndex >= 0 && currentIndex < devicePage.barModel.count)
                                   window.moduleName = devicePage.barModel.get(currentIndex).name
        delegate: Item {
            // At least 120 wide, wider where the caption needs it, so that long
            // captions ("Headphone settings") keep a gap to their neighbours.
            width: Math.max(120 * devicePage.s, caption.implicitWidth + 24 * devicePage.s)
            height: bar.height
            readonly property bool current: ListView.isCurrentItem
            readonly property bool last: index === bar.count - 1
            Column {
                anchors.centerIn: parent
                spacing: 4 * devicePage.s
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32 * devicePage.s
                    height: width
                    sourceSize: Qt.size(width, height)
                    source: "qrc:/Image/Function/" + model.img
                            + (current ? (devicePage.light ? "_pressed_day.svg" : "_pressed_dark.svg") : "_normal.svg")
                }
                Text {
                    id: caption
                    objectName: "caption_" + model.name
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: model.name === "Keyboard settings" || model.name === "Mouse settings"
                          ? qsTranslate("DeviceManager", "Settings") : qsTranslate("DeviceManager", model.name)
                    font.pixelSize: 14 * devicePage.s
                    font.family: devicePage.fonts ? devicePage.fonts.oppoSansM : ""
                    font.weight: current ? Font.DemiBold : Font.Normal
                    color: current ? (devicePage.theme ? devicePage.theme.auxiliaryColor : "#205EFF")
                                   : (devicePage.theme ? devicePage.theme.color1 : "#000000")
                }
            }
            Rectangle {
                // The settings module's badge: how many firmware updates wait.
                readonly property int updates: devicePage.manager
                    ? (devicePage.manager.firmwareUpdated ? 1 : 0) + (devicePage.manager.dongleUpdated ? 1 : 0) : 0
                visible: last && !current && updates > 0
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10 * devicePage.s
                width: 18 * devicePage.s
                height: width
                radius: width / 2
                color: devicePage.theme ? devicePage.theme.funcColor1 : "#ED2020"
                Text {
                    anchors.centerIn: parent
                    text: parent.updates
                    color: "#FFFFFF"
                    font.pixelSize: 11 * devicePage.s
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    if (devicePage.manager)
                        devicePage.manager.pageIndex = model.id_num
                    devicePage.selectEntry(index)
                }
            }
        }
    }
}
