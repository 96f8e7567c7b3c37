#include "FirmwareUpgradeWCH585.h"

FirmwareUpgradeWCH585::FirmwareUpgradeWCH585(const QVariantMap& deviceMap, const QString& connectType,
                                     QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
{
}

FirmwareUpgradeWCH585::~FirmwareUpgradeWCH585()
{
    m_isRunning = false;
    wait();
}

int FirmwareUpgradeWCH585::doUpgrade()
{
    return 0;
}

void FirmwareUpgradeWCH585::run()
{
    m_isRunning = false;
}
