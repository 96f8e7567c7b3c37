#include "FirmwareUpgradeTelink.h"

FirmwareUpgradeTelink::FirmwareUpgradeTelink(const QVariantMap& deviceMap, const QString& connectType,
                                     QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
{
}

FirmwareUpgradeTelink::~FirmwareUpgradeTelink()
{
    m_isRunning = false;
    wait();
}

int FirmwareUpgradeTelink::doUpgrade()
{
    return 0;
}

void FirmwareUpgradeTelink::run()
{
    m_isRunning = false;
}
