import QtQuick 2.15
import QtQuick.Controls 2.15
import "PairingLogic.js" as Logic

// The device slots of a Telink mouse's receiver. Choosing a slot while the
// receiver step is shown moves the pairing on to the cable step.
ComboBox {
    id: box
    objectName: "comBoxPairLw"
    property real s: 1
    property QtObject theme
    property QtObject manager: null
    readonly property string modelName: manager ? manager.deviceName : ""

    function tr(text) { return qsTranslate(Logic.TrContext, text) }

    // The slot the user chose; -1 until then, so that no slot looks chosen
    // before the user has picked one.
    property int chosen: -1

    function choose(slot) {
        if (!manager || slot < 0)
            return
        chosen = slot
        manager.setDeviceId(slot)
        if (manager.pairState === Logic.ReceiverState)
            manager.setPairState(Logic.PairingState)
    }

    model: Logic.slotEntries(manager ? manager.deviceIdList : [], modelName, tr)
    currentIndex: -1
    displayText: currentIndex < 0 ? tr(Logic.Texts.deviceId) : currentText
    onActivated: choose(index)
    // A new slot list selects its first entry by itself; keep the user's choice.
    onModelChanged: currentIndex = chosen < count ? chosen : -1

    implicitWidth: 240 * s
    implicitHeight: 40 * s
    font.pixelSize: 14 * s

    background: Rectangle {
        radius: 8 * box.s
        color: box.theme ? box.theme.color9 : "#FFFFFF"
        border.width: 1
        border.color: box.activeFocus ? (box.theme ? box.theme.auxiliaryColor : "#205EFF")
                                      : (box.theme ? box.theme.color5 : "#949EA6")
    }
}
