import QtQuick 2.15
import "FirmwareTexts.js" as Texts

FwUpGradeBase {
    objectName: "HsFwUpGrade"
    property string productSeries: ""
    property var deviceImage: null
    property var colorType: function(name) { return 1 }
    title: qsTr("Firmware update")
    text: qsTr(Texts.deviceText("headset"))
    picture: manager && deviceImage ? Texts.devicePicture(manager.deviceName, deviceImage(manager.deviceName),
                                                          colorType(manager.deviceName)) : ""
    versionLine: qsTr("Last version: ") + (manager ? manager.lastFWVersion : "")
}
