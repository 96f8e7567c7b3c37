#pragma once

#include "DeviceInfoManager.h"
#include "FactoryPairingForRealtek.h"

#include <QStringList>

#include <vector>

// Production-line class of the internet-café line. Pair type 0 writes the
// wired mouse's device information (the receiver word copy at 0x4C, the
// device id, key and roller types, the new product id) and restarts it; pair
// type 1 writes the receiver base's RF address with its flag and backups, the
// production serial number and the new product id, and resets it. A procedure
// that ends with the restart or reset sets the reloading flag, which the tool
// reads and clears.
//
// Virtual operations after the base's: setKeyType, setRollerType,
// setSendPackageType. Never insert, remove or reorder them.
class ZORVIDEVICE_EXPORT FactoryPairingFor54InternetBar : public FactoryPairingForRealtek
{
    Q_OBJECT
public:
    // The serial-number item of the receiver's node information.
    struct SerialNumberItem
    {
        quint16 sequence = 0;
        // Bits 7-6 the second argument, bits 5-0 the ISO week.
        quint8 week = 0;
        // Bits 7-4 the first argument, bits 3-0 the year code.
        quint8 code = 0;
    };
    // Failing word-copy writes in one call after which the mouse procedure
    // gives up (the mouse refusing them would otherwise restart it forever).
    static constexpr int WordCopyFailureLimit = 3;

    explicit FactoryPairingFor54InternetBar(QObject* parent = nullptr);
    ~FactoryPairingFor54InternetBar() override;

    void run() override;
    virtual bool setKeyType(int value);
    virtual bool setRollerType(int value);
    virtual bool setSendPackageType(int value);

    void setPairType(int type);
    void setReloading(bool reloading);
    bool getReloading() const;
    void initSerinalNumberItem(int first, int second, unsigned long sequence);
    void getSerinalNumber(QString& text);

    bool writeDeviceMemory(unsigned int address, const std::vector<unsigned char>& data);
    bool writeDongleMemory(unsigned int address, const std::vector<unsigned char>& data);
    bool pairingMouseDevice(QMap<QString, QVariant> map);
    bool pairingDongleDevice(QMap<QString, QVariant> map);
    QString getMouseSensorCode();

    QStringList extract54InternetBarMsModels();
    QStringList extract54InternetBarDgModels();
    int getMsPidFromDeviceName(QString name);
    int getChipTypeByDeviceName(QString name);
    int getDgPidFromDeviceName(QString name);

    // The serial number N: code byte, rotated week byte, sequence.
    quint32 serialNumber() const;

signals:
    void postMsg(QString msg);
    void pairingFinish(bool state);

protected:
    DeviceInfoManager::Table m_modelTable;
    unsigned int m_keyTypeAddr = 0x58;
    unsigned int m_rollerTypeAddr = 0x5C;
    unsigned int m_sendPackageTypeAddr = 0x60;
    int m_pairType = 0;
    SerialNumberItem m_serialNumberItem;
    bool m_reloading = false;
};
