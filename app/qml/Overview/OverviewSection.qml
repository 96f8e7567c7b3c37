import QtQuick 2.15

// One titled section of an overview: the rows of one overview model, each the
// row's label and then its value. Key-mapping rows tagged "multimedia" show the
// function's picture instead of its text (the text stays when there is none).
Item {
    id: section
    property string title: ""
    property var model: null
    property real scaleFactor: 1.0
    property int columns: 1
    property int maxRows: 0           // 0: as many as the model has
    property real labelWidth: 120 * scaleFactor
    property real valueWidth: 120 * scaleFactor
    property bool translateValues: false
    property int themeFlag: 0         // 0 day pictures, otherwise dark
    property color titleColor: themeFlag === 0 ? "#1E1E1E" : "#F2F3F5"
    property color labelColor: "#878B95"
    property color valueColor: themeFlag === 0 ? "#1E1E1E" : "#F2F3F5"
    readonly property int rowCount: repeater.count

    implicitWidth: grid.width
    implicitHeight: titleText.height + 14 * scaleFactor + grid.height

    Text {
        id: titleText
        text: qsTr(section.title)
        font.pixelSize: 16 * section.scaleFactor
        font.bold: true
        color: section.titleColor
    }

    Grid {
        id: grid
        anchors.top: titleText.bottom
        anchors.topMargin: 14 * section.scaleFactor
        columns: section.columns
        flow: section.maxRows > 0 ? Grid.TopToBottom : Grid.LeftToRight
        rows: section.maxRows > 0 ? section.maxRows : 0
        rowSpacing: 10 * section.scaleFactor
        columnSpacing: 24 * section.scaleFactor

        Repeater {
            id: repeater
            model: section.model
            delegate: Row {
                spacing: 8 * section.scaleFactor
                Text {
                    width: section.labelWidth
                    text: model.key
                    font.pixelSize: 14 * section.scaleFactor
                    color: section.labelColor
                    wrapMode: Text.WordWrap
                }
                Item {
                    width: section.valueWidth
                    height: Math.max(valueText.implicitHeight, picture.visible ? picture.height : 0)
                    Image {
                        id: picture
                        visible: model.state === "multimedia" && status === Image.Ready
                        source: model.state === "multimedia" && model.url !== ""
                                ? "qrc:/Image/Function/Remap/Characters/" + model.url
                                  + (section.themeFlag === 0 ? "_day.svg" : "_dark.svg")
                                : ""
                        width: 20 * section.scaleFactor
                        height: 20 * section.scaleFactor
                        sourceSize.width: width
                        sourceSize.height: height
                    }
                    Text {
                        id: valueText
                        visible: !picture.visible
                        width: parent.width
                        text: section.translateValues ? qsTranslate("OverviewManager", model.value) : model.value
                        font.pixelSize: 14 * section.scaleFactor
                        color: section.valueColor
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }
}
