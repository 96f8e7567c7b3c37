#pragma once

#include "FactoryPairingForRealtek.h"

// Production-line pairing of Telink devices with their receivers: the base
// procedure, with both RF addresses derived from the serial numbers of the two
// maps and the receiver's record at the slot of the device type. Not exported:
// the production tool uses it only through the library's own builds.
class FactoryPairingForTelink : public FactoryPairingForRealtek
{
    Q_OBJECT
public:
    static constexpr unsigned int MouseSlotAddress = 0x1A000;
    static constexpr unsigned int OtherSlotAddress = 0x1A00C;

    explicit FactoryPairingForTelink(QObject* parent = nullptr);
    ~FactoryPairingForTelink() override;

    // The third argument is not used: the device's address comes from the
    // receiver's "SN", the receiver's value from the device's "SN" and type.
    void SetParameters(QVariantMap deviceMap, QVariantMap dongleMap,
                       unsigned int rfAddress) override;
    // The receiver's record: `value` three times at the slot of m_slotMode.
    bool updateDongleRFAddress(unsigned int value) override;

    // CRC-16/MCRF4XX over `length` bytes from `crc` on (the initial value is
    // returned for an empty range).
    static quint16 calcCrc16(quint16 crc, const unsigned char* data, int length);
    // Each 2-bit group b of the checksum becomes the nibble (b << 2) | (~b & 3),
    // the lowest group in the top nibble: every nibble has two set bits.
    static quint32 expandCrcToRfAddress(quint16 crc);
    // The access address of a serial number (its four bytes, low byte first).
    static quint32 accessAddressFromSerial(quint32 serial);

protected:
    unsigned char m_slotMode = 2;
};
