#pragma once

#include <QRect>
#include <QString>

// One monitor of the desktop as the screen-edge watcher sees it: the rectangle as
// the system reports it (right and bottom exclusive) and as a QRect of its pixels.
struct ScreenInfo
{
    int width = 0;
    int height = 0;
    qint16 left = 0;
    qint16 top = 0;
    qint16 right = 0;
    qint16 bottom = 0;
    QRect rect;
    QString name;
    bool primary = false;
    // There are at least 2 monitors and this one is not the primary one.
    bool secondary = false;
    bool internal = false;
    bool external = false;
};
