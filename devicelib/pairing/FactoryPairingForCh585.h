#pragma once

#include "FactoryPairingFor54.h"

// Production-line pairing of wired devices built on the CH585: its own device
// step, with the CH585 memory layout (slots for five receivers) written through
// the module-memory command (2023), which these devices take as their memory
// write. The receiver step and the run are the nRF54-class ones.
class ZORVIDEVICE_EXPORT FactoryPairingForCh585 : public FactoryPairingFor54
{
    Q_OBJECT
public:
    explicit FactoryPairingForCh585(QObject* parent = nullptr);
    ~FactoryPairingForCh585() override;

    bool setDeviceRF(QVariantMap deviceMap) override;
    bool updateDeviceRFAddress(unsigned int rfAddress) override;
    bool writeDeviceMemory(unsigned int address, const std::vector<unsigned char>& data) override;

    QStringList extractCh585KeyboardModels();
    QStringList extractNordic54MouseModels();
    int getDevicePidFromDeviceName(QString name);
    int getChipTypeByDeviceName(QString name);
    int getDgPidFromDeviceName(QString name);

protected:
    DeviceInfoManager::Table m_modelTable;
};
