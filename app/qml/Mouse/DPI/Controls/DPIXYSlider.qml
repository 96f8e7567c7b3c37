import QtQuick 2.15
import "DpiSliderGeometry.js" as Geometry

// Two sliders over the DPI value list, X above and Y below, for a level whose
// axes are set one by one. A scale label between the tracks sets both axes.
Item {
    id: slider
    objectName: "dpiXYSlider"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property var valueList: []
    property int midIndex: 0
    property int maxIndex: 0
    property var scaleIndexList: []
    property int curValue: 0
    property int curYValue: 0
    property int sliderXIndex: -1
    property int sliderYIndex: -1
    readonly property real trackWidth: width

    // The row of each scale label: crowded neighbours stand one below the other.
    readonly property var scaleRows: Geometry.labelRows(scaleIndexList, positionOf,
                                                        function(index) { return scaleMetrics.advanceWidth(String(valueAt(index))) },
                                                        6 * s)

    // How far a handle reaches beyond its track, above and below.
    readonly property real overhang: Math.max(0, (xHandle.height - xTrack.height) / 2)
    // The rows of scale labels between the tracks and the height of one.
    readonly property int labelRows: scaleRows.indexOf(1) >= 0 ? 2 : 1
    readonly property real labelRowHeight: scaleMetrics.height

    // type 0 both axes, 1 X, 2 Y
    signal setDPIValue(int type, int value)

    width: 972 * s
    height: yTrack.y + yTrack.height + overhang + labelRowHeight

    function placeHandles() {
        sliderXIndex = Geometry.indexOfValue(valueList, curValue)
        sliderYIndex = Geometry.indexOfValue(valueList, curYValue)
    }
    function valueAt(index) { return index >= 0 && valueList && index < valueList.length ? valueList[index] : 0 }
    function positionOf(index) { return Geometry.positionOf(index, trackWidth, midIndex, maxIndex) }
    function indexAt(centre) {
        return Geometry.indexAt(Math.max(0, Math.min(trackWidth, centre)), trackWidth, midIndex, maxIndex)
    }
    // Emits the value at `index` for the axis; the handles then show what the mouse took.
    function emitValue(type, index) {
        if (index < 0)
            return
        if (type !== 2)
            sliderXIndex = index
        if (type !== 1)
            sliderYIndex = index
        setDPIValue(type, valueAt(index))
        placeHandles()
    }

    onCurValueChanged: placeHandles()
    onCurYValueChanged: placeHandles()
    onValueListChanged: placeHandles()
    onMidIndexChanged: placeHandles()
    Component.onCompleted: placeHandles()

    component Track: Rectangle {
        property int index: -1
        width: slider.trackWidth
        height: 20 * slider.s
        radius: 8 * slider.s
        color: slider.theme ? slider.theme.backgroundColor : "#F4F6F7"
        clip: true
        Rectangle {
            width: parent.index >= 0 ? slider.positionOf(parent.index) : 0
            height: parent.height
            radius: parent.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#97B9FF" }
                GradientStop { position: 1.0; color: "#E1FF01" }
            }
        }
    }

    component Handle: Image {
        id: handleImage
        property string axis: "x"
        property int index: -1
        property Item track
        signal released()
        signal dragged(real centre)
        visible: index >= 0
        x: slider.positionOf(index) - width / 2
        width: 20 * slider.s
        height: 48 * slider.s
        sourceSize: Qt.size(width, height)
        source: "qrc:/Image/Function/DPI/handler_" + axis
                + (area.pressed ? "_clicked.svg" : area.containsMouse ? "_hovered.svg" : "_normal.svg")
        MouseArea {
            id: area
            anchors.fill: parent
            anchors.margins: -6 * slider.s
            hoverEnabled: true
            preventStealing: true
            onPositionChanged: if (pressed) handleImage.dragged(mapToItem(handleImage.track, mouse.x, 0).x)
            onReleased: handleImage.released()
        }
    }

    Track {
        id: xTrack
        objectName: "xTrack"
        y: 34 * slider.s
        index: slider.sliderXIndex
    }
    Track {
        id: yTrack
        objectName: "yTrack"
        // Below the X handle, the scale labels and the Y handle's upper part.
        y: xTrack.y + xTrack.height + 2 * slider.overhang + slider.labelRows * slider.labelRowHeight + 2 * slider.s
        index: slider.sliderYIndex
    }

    Handle {
        id: xHandle
        objectName: "xHandle"
        axis: "x"
        index: slider.sliderXIndex
        track: xTrack
        anchors.verticalCenter: xTrack.verticalCenter
        onDragged: slider.sliderXIndex = slider.indexAt(centre)
        onReleased: slider.emitValue(1, slider.sliderXIndex)
    }
    Handle {
        id: yHandle
        objectName: "yHandle"
        axis: "y"
        index: slider.sliderYIndex
        track: yTrack
        anchors.verticalCenter: yTrack.verticalCenter
        onDragged: slider.sliderYIndex = slider.indexAt(centre)
        onReleased: slider.emitValue(2, slider.sliderYIndex)
    }

    Text {
        objectName: "xValue"
        anchors.bottom: xHandle.top
        anchors.horizontalCenter: xHandle.horizontalCenter
        text: slider.sliderXIndex >= 0 ? slider.valueAt(slider.sliderXIndex) : ""
        color: "#205EFF"
        font.pixelSize: 12 * slider.s
        font.family: slider.fonts ? slider.fonts.oppoSansM : ""
    }
    Text {
        objectName: "yValue"
        anchors.top: yHandle.bottom
        anchors.horizontalCenter: yHandle.horizontalCenter
        text: slider.sliderYIndex >= 0 ? slider.valueAt(slider.sliderYIndex) : ""
        color: "#FF9900"
        font.pixelSize: 12 * slider.s
        font.family: slider.fonts ? slider.fonts.oppoSansM : ""
    }

    FontMetrics {
        id: scaleMetrics
        font.pixelSize: 12 * slider.s
        font.family: slider.fonts ? slider.fonts.oppoSansM : ""
    }
    Repeater {
        objectName: "scaleLabels"
        // By count: the manager's index list reaches QML as a sequence, not an array model.
        model: slider.scaleIndexList ? slider.scaleIndexList.length : 0
        delegate: Text {
            readonly property int valueIndex: slider.scaleIndexList[index]
            x: slider.positionOf(valueIndex) - width / 2
            // Between the tracks, clear of both handles; crowded labels take a second row.
            y: xTrack.y + xTrack.height + slider.overhang + 1 * slider.s
               + (slider.scaleRows[index] ? slider.labelRowHeight : 0)
            text: slider.valueAt(valueIndex)
            color: scaleArea.containsMouse ? "#205EFF" : "#9A9EA6"
            font.pixelSize: 12 * slider.s
            font.family: slider.fonts ? slider.fonts.oppoSansM : ""
            MouseArea {
                id: scaleArea
                anchors.fill: parent
                anchors.margins: -4 * slider.s
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: slider.emitValue(0, parent.valueIndex)
            }
        }
    }
}
