import QtQuick 2.15
import "DpiSliderGeometry.js" as Geometry

// One slider over the DPI value list for both axes. The handle snaps to the
// nearest value while it is dragged; releasing it, or clicking a scale label,
// emits the value.
Item {
    id: slider
    objectName: "dpiSlider"
    property real s: 1
    property QtObject theme
    property QtObject fonts
    property var valueList: []
    property int midIndex: 0
    property int maxIndex: 0
    property var scaleIndexList: []
    property int curValue: 0
    // Index in valueList under the handle; -1 when the value is not in the list.
    property int sliderIndex: -1
    readonly property real handleCentre: Geometry.positionOf(sliderIndex, track.width, midIndex, maxIndex)

    // The row of each scale label: crowded neighbours stand one below the other.
    readonly property var scaleRows: Geometry.labelRows(scaleIndexList, positionOf,
                                                        function(index) { return scaleMetrics.advanceWidth(String(valueAt(index))) },
                                                        6 * s)

    signal setDPIValue(int value)

    width: 1012 * s
    height: 32 * s

    function placeHandle() { sliderIndex = Geometry.indexOfValue(valueList, curValue) }
    function valueAt(index) { return index >= 0 && valueList && index < valueList.length ? valueList[index] : 0 }
    // Where a scale label or the handle stands for an index.
    function positionOf(index) { return Geometry.positionOf(index, track.width, midIndex, maxIndex) }
    // Emits the value at `index`; the handle then shows what the mouse took.
    function emitValue(index) {
        if (index < 0)
            return
        sliderIndex = index
        setDPIValue(valueAt(index))
        placeHandle()
    }
    function moveHandleTo(centre) {
        sliderIndex = Geometry.indexAt(Math.max(0, Math.min(track.width, centre)), track.width, midIndex, maxIndex)
    }

    onCurValueChanged: placeHandle()
    onValueListChanged: placeHandle()
    onMidIndexChanged: placeHandle()
    Component.onCompleted: placeHandle()

    Rectangle {
        id: track
        objectName: "track"
        anchors.fill: parent
        radius: 8 * slider.s
        color: slider.theme ? slider.theme.backgroundColor : "#F4F6F7"
        clip: true
        Rectangle {
            width: slider.sliderIndex >= 0 ? slider.handleCentre : 0
            height: parent.height
            radius: parent.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#97B9FF" }
                GradientStop { position: 1.0; color: "#E1FF01" }
            }
        }
    }

    Rectangle {
        id: handle
        objectName: "handle"
        visible: slider.sliderIndex >= 0
        x: slider.handleCentre - width / 2
        anchors.verticalCenter: track.verticalCenter
        width: 20 * slider.s
        height: 48 * slider.s
        radius: 10 * slider.s
        color: "#FFFFFF"
        border.color: "#205EFF"
        border.width: 2 * slider.s
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6 * slider.s
            preventStealing: true
            onPositionChanged: if (pressed) slider.moveHandleTo(mapToItem(track, mouse.x, 0).x)
            onReleased: slider.emitValue(slider.sliderIndex)
        }
    }

    Text {
        objectName: "handleValue"
        anchors.bottom: handle.top
        anchors.bottomMargin: 8 * slider.s
        anchors.horizontalCenter: handle.horizontalCenter
        text: slider.sliderIndex >= 0 ? slider.valueAt(slider.sliderIndex) : ""
        color: "#205EFF"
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
            y: track.height + (24 + 16 * (slider.scaleRows[index] || 0)) * slider.s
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
                onClicked: slider.emitValue(parent.valueIndex)
            }
        }
    }
}
