#pragma once

#include "FactoryPairingFor54.h"

#include <QByteArray>

// Production-line pairing of a NearLink mouse with its receiver, receiver
// first: the RF address (text in both maps) goes into the receiver, which then
// broadcasts; the mouse, found by its own product id, gets the same address and
// starts pairing; the receiver is polled until it reports a paired mouse.
// Every step is one raw NearLink report (report id 0xBA).
class ZORVIDEVICE_EXPORT FactoryPairingForNearLink : public FactoryPairingFor54
{
    Q_OBJECT
public:
    static constexpr int PairStatePolls = 100;

    explicit FactoryPairingForNearLink(QObject* parent = nullptr);
    ~FactoryPairingForNearLink() override;

    void run() override;
    bool setDeviceRF(QVariantMap deviceMap) override;

    bool setDongleRFAddress(QVariantMap dongleMap);
    bool enterDonglePairMode();
    bool checkDonglePairState(QVariantMap dongleMap);
    void resetConnection();
    QByteArray hexToBytes(QString text, bool reverse);

    QStringList extractNearLinkMouseModels();
    int getDgPidFromDeviceName(QString name);
    int getChipTypeByDeviceName(QString name);
    int getDevicePidFromDeviceName(QString name);

protected:
    // Zeroes the report buffer and puts the report's bytes at its start, with
    // the address field of "rfAddress" (reversed, at most six bytes) when asked.
    void buildReport(std::initializer_list<unsigned char> bytes, const QString* rfAddress = nullptr);
    bool exchange(int length);

    DeviceInfoManager::Table m_modelTable;
};
