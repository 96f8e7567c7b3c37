import QtQuick 2.15
import QtQuick.Controls 2.15
import "PairingLogic.js" as Logic

// The step page of the pairing settings: it follows the pairing manager's
// steps, moves the models whose receiver needs no cable step on by itself, and
// shows the pairing popup once the pairing starts. Telink mice get the slot
// choice of their receiver and the popup with a result picture.
Item {
    id: page
    objectName: "pairSteps"
    property real s: 1
    property QtObject theme
    property QtObject manager: typeof pairmanager !== "undefined" ? pairmanager : null

    readonly property int pairState: manager ? manager.pairState : 0
    readonly property string modelName: manager ? manager.deviceName : ""
    readonly property bool telinkPage: manager ? Logic.usesTelinkMousePage(manager.deviceType, manager.chipType) : false
    readonly property bool choosesSlot: telinkPage && !Logic.choosesFirstSlotItself(modelName)
    readonly property int stepCount: telinkPage ? 4 : 3
    readonly property var info: telinkPage ? infoLw : infoPlain
    property bool manyReceivers: false
    // Set by a pairing result; the state 0 that follows ends the procedure.
    property bool resultArrived: false
    // The step shown: the state 0 after a result keeps the last step on view
    // behind the result.
    property int shownStep: 1

    signal finished(bool result)

    function tr(text) { return qsTranslate(Logic.TrContext, text) }

    // The settings window calls this when it shows the page for a new pairing.
    function start() {
        resultArrived = false
        manyReceivers = false
        follow()
    }

    function follow() {
        if (!manager)
            return
        var state = manager.pairState
        if (state === Logic.ChosenState)
            resultArrived = false
        if (state > 0)
            shownStep = state
        else if (!resultArrived)
            shownStep = Logic.ChosenState
        if (Logic.movesToReceiverState(modelName, state, resultArrived)) {
            manager.setPairState(Logic.ReceiverState)
            return
        }
        if (telinkPage && state === Logic.ReceiverState && Logic.choosesFirstSlotItself(modelName)) {
            manager.setDeviceId(0)
            manager.setPairState(Logic.PairingState)
            return
        }
        if (state === Logic.PairingState) {
            if (!info.opened)
                info.open()
        } else if (state < Logic.PairingState) {
            // The steps went back (a second receiver, the cable still in)
            // before anything was paired: the user follows the steps again.
            closeWaitingInfo(infoPlain)
            closeWaitingInfo(infoLw)
        }
    }

    function closeWaitingInfo(popup) {
        if (popup.opened && !popup.resultArrived)
            popup.close()
    }

    onManagerChanged: follow()
    Component.onCompleted: follow()

    Connections {
        target: page.manager
        ignoreUnknownSignals: true
        function onPairStateChanged() { page.follow() }
        function onPairManyDongle() { page.manyReceivers = true }
        function onPairOneDongle() { page.manyReceivers = false }
        function onPairingResultChanged() { page.resultArrived = true }
    }

    implicitWidth: 800 * s
    implicitHeight: 520 * s

    Column {
        anchors.top: parent.top
        anchors.topMargin: 40 * page.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 80 * page.s
        spacing: 24 * page.s

        Text {
            objectName: "stepTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Logic.stepTitle(page.shownStep, page.tr)
            font.pixelSize: 22 * page.s
            font.weight: Font.DemiBold
            color: page.theme ? page.theme.color1 : "#000000"
        }

        Row {
            objectName: "stepMarkers"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12 * page.s
            Repeater {
                model: page.stepCount
                Row {
                    spacing: 12 * page.s
                    readonly property bool current: index + 1 === page.shownStep
                    readonly property bool done: index + 1 < page.shownStep
                    Rectangle {
                        width: 36 * page.s
                        height: width
                        radius: width / 2
                        color: parent.current ? (page.theme ? page.theme.auxiliaryColor : "#205EFF")
                                              : (parent.done ? (page.theme ? page.theme.themeOneColor : "#97B9FF") : "#E8EAED")
                        Text {
                            anchors.centerIn: parent
                            text: index + 1
                            font.pixelSize: 15 * page.s
                            font.weight: Font.DemiBold
                            color: parent.parent.current ? "#FFFFFF" : "#000000"
                        }
                    }
                    Rectangle {
                        visible: index + 1 < page.stepCount
                        anchors.verticalCenter: parent.verticalCenter
                        width: 48 * page.s
                        height: 2 * page.s
                        color: parent.done ? (page.theme ? page.theme.themeOneColor : "#97B9FF") : "#E8EAED"
                    }
                }
            }
        }

        Rectangle {
            objectName: "manyReceiversHint"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.manyReceivers
            width: hintText.implicitWidth + 32 * page.s
            height: 36 * page.s
            radius: 6 * page.s
            color: page.theme ? page.theme.funcColor11 : "#FFD9C2"
            Text {
                id: hintText
                anchors.centerIn: parent
                text: page.tr(Logic.Texts.manyReceivers)
                font.pixelSize: 14 * page.s
                color: "#000000"
            }
        }

        ComBoxPairLw {
            objectName: "comBoxPairLw"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.choosesSlot
            s: page.s
            theme: page.theme
            manager: page.manager
        }
    }

    PairInfo {
        id: infoPlain
        s: page.s
        theme: page.theme
        manager: page.manager
        onFinished: page.finished(result)
    }
    PairInfo_LW {
        id: infoLw
        s: page.s
        theme: page.theme
        manager: page.manager
        onFinished: page.finished(result)
    }
}
