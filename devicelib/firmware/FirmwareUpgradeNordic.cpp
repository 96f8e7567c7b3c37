#include "FirmwareUpgradeNordic.h"

FirmwareUpgradeNordic::FirmwareUpgradeNordic(const QVariantMap& deviceMap, const QString& connectType,
                                     QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
{
}

FirmwareUpgradeNordic::~FirmwareUpgradeNordic()
{
    m_isRunning = false;
    wait();
}

int FirmwareUpgradeNordic::doUpgrade()
{
    return 0;
}

void FirmwareUpgradeNordic::run()
{
    m_isRunning = false;
}
