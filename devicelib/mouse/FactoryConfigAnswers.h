#pragma once

#include "DeviceMaps.h"

#include <QVariantList>

class BaseDevice;

// The answers of the mice that have only the factory configuration (Nordic 52 and
// Realtek): they never ask the mouse, so they hold whether it is plugged or not.
class FactoryConfigAnswers
{
public:
    static ResultMap currentConfig(BaseDevice& device);
    static ResultMap defaultConfig(BaseDevice& device);
    static ResultMap configList(BaseDevice& device);
    // The support map of both families: no RF strengthening, sensor mode, key
    // scan rate or packet type; `liftOff` as "silentHeightList".
    static ResultMap supportParameters(BaseDevice& device, const QVariantList& liftOff);
    // The lift-off distances 1.0 to 2.0 mm in steps of 0.1.
    static QVariantList standardLiftOff();

    FactoryConfigAnswers() = delete;
};
