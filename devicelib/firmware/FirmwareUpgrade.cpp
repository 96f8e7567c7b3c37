#include "FirmwareUpgrade.h"

#include "Clock.h"

FirmwareUpgrade::FirmwareUpgrade(QVariantMap deviceMap, QString connectType, QObject* parent)
    : QThread(parent)
    , m_deviceMap(std::move(deviceMap))
{
    m_vid = m_deviceMap.value(QStringLiteral("Vid")).toInt();
    m_pid = m_deviceMap
                .value(connectType == QLatin1String("wireless") ? QStringLiteral("WirelessPid")
                                                                : QStringLiteral("Pid"))
                .toInt();
    m_iface = m_deviceMap.value(QStringLiteral("Iface")).toInt();
}

FirmwareUpgrade::~FirmwareUpgrade() = default;

bool FirmwareUpgrade::loadPackage()
{
    return true;
}

bool FirmwareUpgrade::needBootLoaderCommand()
{
    return true;
}

int FirmwareUpgrade::upgradeThroughPort(quint16, quint16)
{
    return 0;
}

int FirmwareUpgrade::upgradeThroughPorts(quint16, quint16, quint16)
{
    return 0;
}

void FirmwareUpgrade::startTransfer() {}

void FirmwareUpgrade::setUpdateMethod(bool) {}

void FirmwareUpgrade::setDeviceIsHeadPhone(bool) {}

void FirmwareUpgrade::busyWaitUs(int microseconds)
{
    if (microseconds > 0)
        Clock::current().busyWaitUs(microseconds);
}
