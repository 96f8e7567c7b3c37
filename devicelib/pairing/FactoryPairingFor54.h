#pragma once

#include "DeviceInfoManager.h"
#include "FactoryPairingForRealtek.h"

#include <QStringList>

#include <vector>

// Production-line pairing of the nRF54-class mice (families L15, H20 and LM20)
// with their receivers. Over the base procedure it writes a richer record into
// both: the RF address with its flag and a backup pair, the new product ids,
// the mouse's key and roller types, and in the mouse the number of receivers it
// is paired with and the address at this receiver's slot (up to three).
//
// The production tool calls the virtual operations through the base's order,
// then setKeyType, setRollerType, setSendPackageType, writeDeviceMemory,
// writeDongleMemory. Never insert, remove or reorder them.
class ZORVIDEVICE_EXPORT FactoryPairingFor54 : public FactoryPairingForRealtek
{
    Q_OBJECT
public:
    explicit FactoryPairingFor54(QObject* parent = nullptr);
    ~FactoryPairingFor54() override;

    void run() override;
    bool setDeviceRF(QVariantMap deviceMap) override;
    bool setDongleRF(QVariantMap dongleMap) override;
    bool updateDeviceRFAddress(unsigned int rfAddress) override;
    virtual bool setKeyType(int value);
    virtual bool setRollerType(int value);
    virtual bool setSendPackageType(int value);
    virtual bool writeDeviceMemory(unsigned int address, const std::vector<unsigned char>& data);
    virtual bool writeDongleMemory(unsigned int address, const std::vector<unsigned char>& data);

    // The wired mouse's sensor type as decimal text, empty on failure.
    QString get54MouseSensorCode();

    QStringList extractKXNordicL15Models();
    QStringList extractKXNordicH20Models();
    QStringList extractKXNordicLM20Models();
    // Lookups by exact model name: receiver pid, wired pid (0 when unknown) and
    // chip type (-1 when unknown).
    int getDgPidFromDeviceName(QString name);
    int getMsPidFromDeviceName(QString name);
    int getChipTypeByDeviceName(QString name);

signals:
    void postMsg(QString msg);
    void pairingFinish(bool state);

protected:
    // The names of a model table whose record passes `keep`, in key order.
    template <typename Keep>
    static QStringList modelNames(const DeviceInfoManager::Table& table, Keep keep)
    {
        QStringList names;
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (keep(it.key(), it.value()))
                names.append(it.key());
        }
        return names;
    }
    // Record of `name` or nullptr; never adds a row.
    static const DeviceModelRecord* findModel(const DeviceInfoManager::Table& table,
                                              const QString& name);
    // The paired-receiver record and the receiver's slot in the mouse, for the
    // slot table of the family (slot 0 at `firstSlot`, `slotCount` slots).
    bool writePairedReceiverRecord(unsigned int countAddress, unsigned int firstSlot, int slotCount,
                                   unsigned int rfAddress, bool ch585Texts);

    DeviceInfoManager::Table m_modelTable;
    unsigned int m_keyTypeAddr = 0x58;
    unsigned int m_rollerTypeAddr = 0x5C;
    unsigned int m_sendPackageTypeAddr = 0x60;
};
