/*
 * Holds the device name and connection type given at construction and the slot number set later;
 * the accessors hand them back, and nothing here starts the thread.
 */
#include "PairingProcedure.h"

PairingProcedure::PairingProcedure(const QString& deviceName, const QString& connectType, QObject* parent)
    : QThread(parent)
    , m_deviceName(deviceName)
    , m_connectType(connectType)
{
}

PairingProcedure::~PairingProcedure() = default;

void PairingProcedure::setDeviceId(int deviceId)
{
    m_deviceId = deviceId;
}

int PairingProcedure::deviceId() const
{
    return m_deviceId;
}

QString PairingProcedure::deviceName() const
{
    return m_deviceName;
}

QString PairingProcedure::connectType() const
{
    return m_connectType;
}
