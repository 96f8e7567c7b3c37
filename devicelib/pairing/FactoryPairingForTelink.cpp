/*
 * Derives both RF addresses of a Telink pairing from the two serial numbers and writes the
 * receiver's record. SetParameters has to run before the record is written, because it settles
 * m_slotMode, which selects the place in the receiver's memory. The receiver's serial goes through
 * calcCrc16 and expandCrcToRfAddress to become m_rfAddress, while the device's serial and slot are
 * packed into m_dongleRfAddress.
 */
#include "FactoryPairingForTelink.h"

#include "BaseProtocol.h"
#include "PairingPrivate.h"

#include <QDebug>

#include <cstring>

using namespace PairingPrivate;

namespace {
constexpr unsigned char MouseSlot = 1;
constexpr unsigned char OtherSlot = 2;
constexpr int MouseDeviceType = 1;
constexpr quint16 CrcInitial = 0xFFFF;
constexpr quint16 CrcPolynomialReflected = 0x8408;
constexpr int RecordBytes = 12;
} // namespace

FactoryPairingForTelink::FactoryPairingForTelink(QObject* parent)
    : FactoryPairingForRealtek(parent)
{
}

FactoryPairingForTelink::~FactoryPairingForTelink() = default;

void FactoryPairingForTelink::SetParameters(QVariantMap deviceMap, QVariantMap dongleMap,
                                            unsigned int)
{
    m_deviceMap = std::move(deviceMap);
    m_dongleMap = std::move(dongleMap);
    m_rfAddress = accessAddressFromSerial(m_dongleMap.value(QStringLiteral("SN")).toUInt());
    m_slotMode = m_deviceMap.value(QStringLiteral("DeviceType")).toUInt() == MouseDeviceType
        ? MouseSlot : OtherSlot;
    // The slot takes the low byte, so 24 bits of the serial remain: serial 0x123456 of a mouse
    // gives 0x12345601.
    m_dongleRfAddress = (m_deviceMap.value(QStringLiteral("SN")).toUInt() << 8) | m_slotMode;
}

bool FactoryPairingForTelink::updateDongleRFAddress(unsigned int value)
{
    if (!m_protocol)
        return false;
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    // The two slots lie 12 bytes apart, exactly one record, so writing one leaves the other as it
    // was.
    const unsigned int slot = m_slotMode == MouseSlot ? MouseSlotAddress : OtherSlotAddress;
    m_dataBuf[0] = RecordBytes;
    putLittleEndian32(m_dataBuf + 1, slot);
    for (int copy = 0; copy < 3; ++copy)
        putLittleEndian32(m_dataBuf + PayloadHeader + copy * 4, value);
    // The reply replaces the record in m_dataBuf, which is why the record is built anew on each
    // call.
    const bool written = m_protocol->setDgMemory(m_dataBuf, PayloadHeader + RecordBytes);
    if (!written)
        qDebug() << "updateDongleRFAddress1 Fail! ";
    return written;
}

quint16 FactoryPairingForTelink::calcCrc16(quint16 crc, const unsigned char* data, int length)
{
    for (int i = 0; i < length; ++i) {
        unsigned char byte = data[i];
        for (int bit = 0; bit < 8; ++bit) {
            if ((crc ^ byte) & 1U)
                crc = quint16((crc >> 1) ^ CrcPolynomialReflected);
            else
                crc = quint16(crc >> 1);
            byte = static_cast<unsigned char>(byte >> 1);
        }
    }
    return crc;
}

quint32 FactoryPairingForTelink::expandCrcToRfAddress(quint16 crc)
{
    quint32 address = 0;
    for (int group = 0; group < 8; ++group) {
        const quint32 b = (crc >> (2 * group)) & 3U;
        // Checksum 0x0001 has lowest group 1, giving nibble 6 at the top, and seven groups of 0,
        // giving 3: 0x63333333.
        const quint32 nibble = (b << 2) | (~b & 3U);
        address |= nibble << (28 - 4 * group);
    }
    return address;
}

quint32 FactoryPairingForTelink::accessAddressFromSerial(quint32 serial)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(serial),
                                    static_cast<unsigned char>(serial >> 8),
                                    static_cast<unsigned char>(serial >> 16),
                                    static_cast<unsigned char>(serial >> 24)};
    return expandCrcToRfAddress(calcCrc16(CrcInitial, bytes, 4));
}
