#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Picture files of our own for the screen tests, the benchmark and the demo: a
// plain-coloured PNG of any size, an animated GIF with one plain colour per
// frame (Qt reads GIFs but does not write them), and pictures that claim a size
// they do not hold.
class SimPictureFiles
{
public:
    static bool writePng(const QString& path, int width, int height, const QColor& colour);
    // A GIF of `colours.size()` frames, each filled with its colour; at most four
    // different colours. No frames gives a GIF without any image.
    static bool writeGif(const QString& path, int width, int height, const QList<QColor>& colours);
    // Small files of a picture of width x height: the PNG black, 1 bit per
    // pixel (20000 x 20000 is 49 KB); the GIF a logical screen of that size
    // with one frame of one pixel. A reader that decodes them whole allocates
    // the whole picture.
    static bool writeOversizedPng(const QString& path, int width, int height);
    static bool writeOversizedGif(const QString& path, int width, int height);
};
