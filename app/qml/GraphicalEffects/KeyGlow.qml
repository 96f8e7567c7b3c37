import QtQuick 2.15

// The glow of a lit key on the lighting page: the key filled with its lighting
// colour a pixel beyond its edge, and two fainter rims around it, so that the
// colour fades out over about four pixels. The loader that holds it gives it the
// size of the lit key, a pixel beyond the key's background. Plain rounded rectangles: the window draws a hundred of them in a
// few batches with the shaders every page already uses (a blur, or a shader
// item per key, would cost a keyboard's first frame a texture or a draw call
// of its own per key).
Rectangle {
    id: glow
    property real s: 1
    property real keyRadius: 0
    radius: keyRadius
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.margins: -1.5 * glow.s
        radius: glow.radius + 1.5 * glow.s
        color: Qt.rgba(glow.color.r, glow.color.g, glow.color.b, glow.color.a * 0.4)
    }
    Rectangle {
        z: -2
        anchors.fill: parent
        anchors.margins: -2.5 * glow.s
        radius: glow.radius + 2.5 * glow.s
        color: Qt.rgba(glow.color.r, glow.color.g, glow.color.b, glow.color.a * 0.1)
    }
}
