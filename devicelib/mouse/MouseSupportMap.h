#pragma once

#include <QVariantList>
#include <QVariantMap>

// The parts of the mouse support map that the chip classes share: the 23 flags
// of the optional features, the polling rates and the lift-off lists.
class MouseSupportMap
{
public:
    // Every flag with the given value.
    static QVariantMap flags(bool value);
    // "125" to "8000".
    static QVariantList reportList();
    // 1.0 to 2.0 mm in steps of 0.1, and the low list 0.7 to 1.7 mm.
    static QVariantList standardLiftOff();
    static QVariantList lowLiftOff();

    MouseSupportMap() = delete;
};
