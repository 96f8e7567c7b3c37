#pragma once

#include "ZorviDeviceGlobal.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class FirmwareUpgrade;

// Makes the upgrader of a chip family for the device's firmware operations:
// a new object without parent, owned by the caller.
class ZORVIDEVICE_EXPORT FirmwareUpgraderFactory
{
public:
    enum Family { Telink, Nordic, WCH, WCH585, Screen, NearLink, Nordic52, Realtek, Solvane, Viroved, NordicL15 };

    using Maker = std::function<FirmwareUpgrade*(Family family, const QVariantMap& deviceMap,
                                                 const QString& connectType)>;

    static FirmwareUpgrade* create(Family family, const QVariantMap& deviceMap,
                                   const QString& connectType);
    // Replaces what create() makes, so that a test can watch which hooks the
    // device's firmware operations call; an empty maker restores the upgraders.
    // Set it before any firmware operation runs and reset it after the last.
    static void setMaker(Maker maker);
};
