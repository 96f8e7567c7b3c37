import QtQuick 2.15
import "ProfilesLogic.js" as Logic

// "My profile": the configurations stored in the selected device, as tiles; the
// current one framed, the default one marked. Opening the page asks the device
// for its current configuration; closing it selects the device again and lets
// the settings pages reload.
Rectangle {
    id: page
    objectName: "profilesPage"
    property QtObject theme
    property QtObject fonts
    property real s: 1
    property QtObject manager: typeof configure_Manager !== "undefined" ? configure_Manager : null
    // The published configuration model, none once the device is gone (until
    // another model is published).
    property var goneModel: null
    readonly property QtObject publishedModel: typeof deviceConfigModel !== "undefined" ? deviceConfigModel : null
    property var configModel: publishedModel !== goneModel ? publishedModel : null
    // The device-list row that closing selects again.
    property var deviceRow: (typeof device_list_HL !== "undefined" && device_list_HL && manager)
                            ? device_list_HL.deviceModel.get(manager.currentDeviceID) : ({})
    // The account state of the main view: the cloud needs a logged-in user.
    property bool loggedIn: typeof window !== "undefined" && window ? window.loginSuccess : false
    readonly property bool cloudOffered: manager ? Logic.cloudOffered(loggedIn, manager.connectType,
                                                                      manager.deviceName) : false
    // The program row the remove confirmation asks about (-1: none asked).
    property int removeProgramRow: -1
    property string removeProgramName
    signal closed()

    color: theme ? theme.backgroundColor : "#F4F6F7"

    Component.onCompleted: if (manager) manager.getDeviceCurConfig()

    function close() {
        if (manager) {
            manager.initDevice(deviceRow)
            manager.changeTip()
        }
        closed()
    }
    function choose(row) {
        if (manager)
            manager.setDeviceDefaultConfig(row)
    }
    function requestAdd() {
        nameDialog.renaming = false
        nameDialog.open("")
    }
    function requestRename(row, name) {
        if (!manager || !manager.setDeviceDefaultConfig(row))
            return
        nameDialog.renaming = true
        nameDialog.open(name)
    }
    function requestDelete(row) {
        if (manager && Logic.deletable(row))
            manager.deleteDeviceConfigInfo(row)
    }
    function requestUpload() {
        if (manager && cloudOffered)
            uploadDialog.open(manager.curConfigName)
    }
    function showCloudList() {
        if (!manager || !cloudOffered)
            return
        manager.getCloudProfileList()
        cloudList.visible = true
    }
    function addProgram() {
        repeatTip.visible = false
        if (manager)
            manager.addGameAppFromFile()
    }
    function requestRemoveProgram(row, appName) {
        removeProgramName = appName
        removeProgramRow = row
    }
    function removeProgram() {
        const row = removeProgramRow
        removeProgramRow = -1
        if (manager && row >= 0)
            manager.deleteGameAppConfigInfo(row)
    }
    // The details of a program: its binding model and row become the manager's
    // `subConfigModel` and `appID`, which the popup's remove buttons act on.
    function showBindings(row, bindings) {
        if (!manager)
            return
        manager.subConfigModel = bindings
        manager.appID = row
        bindingsPopup.visible = true
    }
    function submitName(name) {
        if (!manager || !Logic.nameAccepted(name))
            return false
        if (nameDialog.renaming)
            return manager.setDeviceConfigName(name)
        return manager.addDeviceConfigInfo({ "Name": name })
    }

    Text {
        id: title
        x: 40 * page.s
        y: 28 * page.s
        text: qsTr("My profile")
        font.pixelSize: 22 * page.s
        font.family: page.fonts ? page.fonts.oppoSansM : ""
        font.weight: Font.DemiBold
        color: page.theme ? page.theme.color1 : "#000000"
    }
    Text {
        objectName: "profilesDeviceName"
        anchors.left: title.right
        anchors.leftMargin: 16 * page.s
        anchors.baseline: title.baseline
        text: page.manager ? page.manager.deviceName : ""
        font.pixelSize: 14 * page.s
        color: page.theme ? page.theme.color5 : "#949EA6"
    }
    Text {
        objectName: "profilesCloseButton"
        anchors.right: parent.right
        anchors.rightMargin: 40 * page.s
        anchors.verticalCenter: title.verticalCenter
        text: qsTr("Close")
        font.pixelSize: 14 * page.s
        color: page.theme ? page.theme.color3 : "#3B3D41"
        MouseArea { anchors.fill: parent; onClicked: page.close() }
    }

    // The current configuration to and from the account's cloud profiles.
    Row {
        objectName: "cloudButtons"
        anchors.right: parent.right
        anchors.rightMargin: 120 * page.s
        anchors.verticalCenter: title.verticalCenter
        spacing: 12 * page.s
        Repeater {
            model: [{ "name": "cloudUploadButton", "text": qsTr("Upload") },
                    { "name": "cloudDownloadButton", "text": qsTr("Download") }]
            delegate: Rectangle {
                objectName: modelData.name
                enabled: page.cloudOffered
                width: 96 * page.s
                height: 30 * page.s
                radius: 15 * page.s
                color: enabled ? (page.theme ? page.theme.accent1 : "#205EFF")
                               : (page.theme ? page.theme.color6 : "#E8EAED")
                Text {
                    anchors.centerIn: parent
                    text: modelData.text
                    font.pixelSize: 13 * page.s
                    color: parent.enabled ? "#FFFFFF" : (page.theme ? page.theme.color5 : "#949EA6")
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: index === 0 ? page.requestUpload() : page.showCloudList()
                }
            }
        }
    }

    // The programs the configurations are bound to, and the button that adds one.
    Text {
        id: programsTitle
        objectName: "programsTitle"
        anchors.left: parent.left
        anchors.leftMargin: 40 * page.s
        anchors.bottom: applications.top
        anchors.bottomMargin: 12 * page.s
        text: qsTr("Programs")
        font.pixelSize: 16 * page.s
        font.family: page.fonts ? page.fonts.oppoSansM : ""
        font.weight: Font.DemiBold
        color: page.theme ? page.theme.color1 : "#000000"
    }
    Text {
        objectName: "programsHint"
        anchors.left: programsTitle.right
        anchors.leftMargin: 12 * page.s
        anchors.right: addProgramButton.left
        anchors.rightMargin: 12 * page.s
        anchors.baseline: programsTitle.baseline
        elide: Text.ElideRight
        text: qsTr("Drag a profile onto a program: it is used while the program is in front")
        font.pixelSize: 12 * page.s
        color: page.theme ? page.theme.color5 : "#949EA6"
    }
    Rectangle {
        id: addProgramButton
        objectName: "addProgramButton"
        anchors.right: parent.right
        anchors.rightMargin: 40 * page.s
        anchors.verticalCenter: programsTitle.verticalCenter
        width: addProgramText.implicitWidth + 32 * page.s
        height: 30 * page.s
        radius: 15 * page.s
        color: "transparent"
        border.width: 1
        border.color: page.theme ? page.theme.accent1 : "#205EFF"
        Text {
            id: addProgramText
            anchors.centerIn: parent
            text: qsTr("Add program")
            font.pixelSize: 13 * page.s
            color: page.theme ? page.theme.accent1 : "#205EFF"
        }
        MouseArea { anchors.fill: parent; onClicked: page.addProgram() }
    }
    Text {
        objectName: "repeatProgramTip"
        id: repeatTip
        visible: false
        anchors.right: addProgramButton.left
        anchors.rightMargin: 12 * page.s
        anchors.verticalCenter: addProgramButton.verticalCenter
        text: qsTr("This program is already in the list")
        font.pixelSize: 12 * page.s
        color: page.theme ? page.theme.funcColor1 : "#ED2020"
    }
    ApplicationList {
        id: applications
        objectName: "applicationList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 40 * page.s
        anchors.rightMargin: 40 * page.s
        anchors.bottomMargin: 30 * page.s
        height: 120 * page.s
        theme: page.theme
        fonts: page.fonts
        s: page.s
        manager: page.manager
        onRemoveRequested: page.requestRemoveProgram(row, appName)
        onDetailsRequested: page.showBindings(row, bindings)
    }
    Text {
        objectName: "noProgramsText"
        visible: applications.count === 0
        anchors.centerIn: applications
        text: qsTr("No program yet: add one to switch profiles when it comes to the front")
        font.pixelSize: 13 * page.s
        color: page.theme ? page.theme.color5 : "#949EA6"
    }

    GridView {
        id: grid
        objectName: "profileGrid"
        anchors.fill: parent
        anchors.topMargin: 80 * page.s
        anchors.leftMargin: 40 * page.s
        anchors.rightMargin: 40 * page.s
        anchors.bottomMargin: 220 * page.s
        cellWidth: 200 * page.s
        cellHeight: 130 * page.s
        clip: true
        interactive: false
        model: page.configModel
        delegate: ConfigTile {
            objectName: "profileTile" + index
            theme: page.theme
            fonts: page.fonts
            s: page.s
            name: model.name
            configId: model.id
            dragLayer: page
            addTile: Logic.isAddTile(model.configType)
            current: page.manager ? index === page.manager.selectedIndex : false
            isDefault: page.manager ? index === page.manager.defaultIndex : false
            canDelete: Logic.deletable(index)
            onChosen: page.choose(index)
            onAddRequested: page.requestAdd()
            onRenameRequested: page.requestRename(index, model.name)
            onDeleteRequested: page.requestDelete(index)
            onDroppedBeside: if (page.manager) page.manager.configurationDroppedBeside()
        }
    }

    ProfileNameDialog {
        id: nameDialog
        objectName: "profileNameDialog"
        anchors.centerIn: parent
        theme: page.theme
        fonts: page.fonts
        s: page.s
        z: 2
        onAccepted: page.submitName(name)
    }

    CloudNameDialog {
        id: uploadDialog
        objectName: "cloudUploadDialog"
        anchors.centerIn: parent
        theme: page.theme
        fonts: page.fonts
        s: page.s
        z: 3
        title: qsTr("Upload the current configuration")
        inputName: "cloudUploadName"
        confirmName: "cloudUploadConfirm"
        onAccepted: {
            progressPopup.open()
            page.manager.readDeviceProfile(name)
        }
    }
    CloudProfileList {
        id: cloudList
        objectName: "cloudProfilePanel"
        anchors.centerIn: parent
        theme: page.theme
        fonts: page.fonts
        s: page.s
        z: 3
        manager: page.manager
        onDownloadRequested: {
            visible = false
            progressPopup.open()
            page.manager.downloadConfig(row)
        }
    }
    CloudProgressPopup {
        id: progressPopup
        objectName: "cloudProgressPopup"
        anchors.centerIn: parent
        theme: page.theme
        fonts: page.fonts
        s: page.s
        z: 4
        manager: page.manager
    }

    ConfirmDialog {
        objectName: "programRemoveDialog"
        anchors.centerIn: parent
        visible: page.removeProgramRow >= 0
        theme: page.theme
        fonts: page.fonts
        s: page.s
        z: 3
        text: qsTr("Remove %1 and its profiles from the programs?").arg(page.removeProgramName)
        confirmText: qsTr("Remove")
        cancelName: "programRemoveCancel"
        confirmName: "programRemoveConfirm"
        onCancelled: page.removeProgramRow = -1
        onConfirmed: page.removeProgram()
    }
    ProgramBindingsPopup {
        id: bindingsPopup
        objectName: "programBindingsPopup"
        anchors.centerIn: parent
        theme: page.theme
        fonts: page.fonts
        s: page.s
        z: 3
        manager: page.manager
    }

    Connections {
        target: page.manager
        ignoreUnknownSignals: true
        function onCurrentDeviceDisconnected() { page.goneModel = page.publishedModel }
        function onRepeatAddGame() { repeatTip.visible = true }
    }
}
