#include "FirmwareUpgrade.h"

FirmwareUpgrade::FirmwareUpgrade(QObject* parent) : QThread(parent) {}

FirmwareUpgrade::FirmwareUpgrade(const QVariantMap& deviceMap, const QString& connectType,
                                 QObject* parent)
    : QThread(parent)
    , m_deviceMap(deviceMap)
    , m_vid(deviceMap.value(QStringLiteral("Vid")).toInt())
    , m_pid(deviceMap
                .value(connectType == QLatin1String("wireless") ? QStringLiteral("WirelessPid")
                                                                : QStringLiteral("Pid"))
                .toInt())
    , m_iface(deviceMap.value(QStringLiteral("Iface")).toInt())
{
    running = true;
}

FirmwareUpgrade::~FirmwareUpgrade() = default;

void FirmwareUpgrade::setParams(const QVariantMap& params)
{
    m_params.clear();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        m_params.insert(it.key(), it.value().toString());
}
