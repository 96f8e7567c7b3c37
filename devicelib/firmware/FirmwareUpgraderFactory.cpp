#include "FirmwareUpgraderFactory.h"

#include "FirmwareUpgradeForNearLink.h"
#include "FirmwareUpgradeForRealtek.h"
#include "FirmwareUpgradeForViroved.h"
#include "FirmwareUpgradeNordic.h"
#include "FirmwareUpgradeNordic52.h"
#include "FirmwareUpgradeNordicL15.h"
#include "FirmwareUpgradeScreen.h"
#include "FirmwareUpgradeSolvane.h"
#include "FirmwareUpgradeTelink.h"
#include "FirmwareUpgradeWCH.h"
#include "FirmwareUpgradeWCH585.h"

namespace {

FirmwareUpgraderFactory::Maker& replacedMaker()
{
    static FirmwareUpgraderFactory::Maker maker;
    return maker;
}

} // namespace

FirmwareUpgrade* FirmwareUpgraderFactory::create(Family family, const QVariantMap& deviceMap,
                                                 const QString& connectType)
{
    if (replacedMaker())
        return replacedMaker()(family, deviceMap, connectType);
    switch (family) {
    case Telink:
        return new FirmwareUpgradeTelink(deviceMap, connectType, nullptr);
    case Nordic:
        return new FirmwareUpgradeNordic(deviceMap, connectType, nullptr);
    case WCH:
        return new FirmwareUpgradeWCH(deviceMap, connectType, nullptr);
    case WCH585:
        return new FirmwareUpgradeWCH585(deviceMap, connectType, nullptr);
    case Screen:
        return new FirmwareUpgradeScreen(deviceMap, connectType, nullptr);
    case NearLink:
        return new FirmwareUpgradeForNearLink(deviceMap, connectType, nullptr);
    case Nordic52:
        return new FirmwareUpgradeNordic52(deviceMap, connectType, nullptr);
    case Realtek:
        return new FirmwareUpgradeForRealtek(deviceMap, connectType, nullptr);
    case Solvane:
        return new FirmwareUpgradeSolvane(deviceMap, connectType, nullptr);
    case Viroved:
        return new FirmwareUpgradeForViroved(deviceMap, connectType, nullptr);
    case NordicL15:
        return new FirmwareUpgradeNordicL15(deviceMap, connectType, nullptr);
    }
    return nullptr;
}

void FirmwareUpgraderFactory::setMaker(Maker maker)
{
    replacedMaker() = std::move(maker);
}
