import QtQuick 2.15
import "../"

// The receiver's firmware, enabled while the headset is on its receiver.
HpVersionDisplayPanel {
    id: panel
    objectName: "HpWirelessVersionPanel"
    heading: qsTr("Dongle Firmware Update")
    enabled: manager ? !manager.isWired : false
    current: !manager ? "" : manager.curDongleVersion
                             + (manager.curDongleTransVersion !== "" ? " - " + manager.curDongleTransVersion : "")
}
