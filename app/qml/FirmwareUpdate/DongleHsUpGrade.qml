import QtQuick 2.15
import "FirmwareTexts.js" as Texts

FwUpGradeBase {
    objectName: "DongleHsUpGrade"
    property string productSeries: ""
    property var deviceImage: null
    property var colorType: function(name) { return 1 }
    title: qsTr("Dongle update")
    text: qsTr(Texts.DongleText)
    picture: Texts.DonglePicture
    versionLine: qsTr("Last Version: ") + (manager ? manager.lastDongleVersion : "")
}
