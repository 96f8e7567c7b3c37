import QtQuick 2.15
import "MsSettingLogic.js" as Logic

// The receiver's firmware card: the mouse's card with the receiver's icon,
// title, version and badge.
MsFirmwareUpdatePanel {
    icon: theme ? theme.dongle_firmware_update : ""
    title: qsTr("Dongle Firmware Update")
    versionText: manager ? Logic.dongleVersionText(manager.curDongleVersion, manager.curDongleTransVersion) : ""
    updateBadge: deviceManager ? deviceManager.dongleUpdated : false
}
