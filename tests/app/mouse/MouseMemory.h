#pragma once

#include "SimDevice.h"
#include "TestBytes.h"

#include <QByteArray>
#include <QtGlobal>

#include <initializer_list>

// What several mouse page tests write into a simulated mouse and read back from
// it, kept once for the folder's test program, which compiles its files together.

// The simulated KX9PRO's product id on the cable.
constexpr quint16 Kx9ProWired = 0x418A;

// The generic mouse's report-rate block: the wireless rate, the 8 kHz byte, the
// wired rate and the key-scan rate, which the KX9PRO keeps where the generic
// mouse does.
constexpr quint32 RateBlock = 0x880;

// The generic mouse's DPI table: X of levels 1 to 7, the level count - 1, the
// current level - 1, and the Y block.
constexpr quint32 DpiTableX = 0x888;
constexpr quint32 DpiLevelCount = 0x896;
constexpr quint32 DpiCurrentLevel = 0x898;
constexpr quint32 DpiTableY = 0x8C8;

// The status report in which the mouse tells its DPI (the X value of its current
// level) with its battery level, as its own DPI button sends it.
inline QByteArray dpiStatusReport(int dpiX, int battery)
{
    QByteArray report(SimDevice::ReportSize, '\0');
    report[0] = char(0xBB);
    report[3] = char(dpiX & 0xFF);
    report[4] = char(dpiX >> 8);
    report[5] = char(1);
    report[6] = char(battery);
    return report;
}
