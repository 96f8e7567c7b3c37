import QtQuick 2.15

FirmwareUpdatePanel {
    title: qsTr("Dongle Firmware Update")
}
