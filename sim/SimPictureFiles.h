#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Picture files of our own for the screen tests, the benchmark and the demo: a
// plain-coloured PNG of any size and an animated GIF with one plain colour per
// frame (Qt reads GIFs but does not write them).
class SimPictureFiles
{
public:
    static bool writePng(const QString& path, int width, int height, const QColor& colour);
    // A GIF of `colours.size()` frames, each filled with its colour; at most four
    // different colours. No frames gives a GIF without any image.
    static bool writeGif(const QString& path, int width, int height, const QList<QColor>& colours);
};
