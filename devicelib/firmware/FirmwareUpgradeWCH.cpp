#include "FirmwareUpgradeWCH.h"

FirmwareUpgradeWCH::FirmwareUpgradeWCH(const QVariantMap& deviceMap, const QString& connectType,
                                     QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
{
}

FirmwareUpgradeWCH::~FirmwareUpgradeWCH()
{
    m_isRunning = false;
    wait();
}

int FirmwareUpgradeWCH::doUpgrade()
{
    return 0;
}

void FirmwareUpgradeWCH::run()
{
    m_isRunning = false;
}
