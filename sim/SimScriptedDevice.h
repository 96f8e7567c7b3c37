#pragma once

#include "SimMemoryDevice.h"

#include <QMap>
#include <QSet>

// A simulated device that answers the memory commands of SimMemoryDevice over
// the whole 32-bit address space (the configuration blocks of the keyboards lie
// at 0x10002000 and above), and that a test can script command by command:
// - a fixed answer for any command, chosen by the bytes that follow the report
//   id (for example {0xFF, 0xAA} for the battery read of a wired device);
// - failed memory reads at chosen addresses (status 0, as a device answers a read
//   it refuses);
// - the memory of a receiver behind the device, reached with the receiver's own
//   read and write commands (A3 A4 and A3 A5 after the report id), laid out like
//   the device's memory commands.
class SimScriptedDevice : public SimMemoryDevice
{
public:
    static constexpr quint8 ReceiverMemory = 0xA3;

    SimScriptedDevice(quint16 vendorId, quint16 productId, const QString& serialNumber,
                      quint8 prefix);

    // The device's memory; bytes never written read as 0. (The flat memory of
    // SimMemoryDevice is not used by this device.)
    QByteArray deviceMemory(quint32 address, int count) const;
    void setDeviceMemory(quint32 address, const QByteArray& bytes);

    // From now on every command whose bytes 1.. begin with `command` is answered
    // with `reply` (padded to a full report).
    void setCommandReply(const QByteArray& command, const QByteArray& reply);
    void clearCommandReplies();
    // Memory reads of this address answer status 0 until cleared.
    void failReadsAt(quint32 address);
    void clearFailedReads();

    QByteArray receiverMemory(quint32 address, int count) const;
    void setReceiverMemory(quint32 address, const QByteArray& bytes);

protected:
    bool handleFamilyCommand(const QByteArray& report) override;

private:
    using SparseMemory = QMap<quint32, char>;
    static QByteArray readSparse(const SparseMemory& memory, quint32 address, int count);
    static void writeSparse(SparseMemory& memory, quint32 address, const QByteArray& bytes);

    QMap<QByteArray, QByteArray> m_commandReplies;
    QSet<quint32> m_failedReads;
    SparseMemory m_deviceMemory;
    SparseMemory m_receiverMemory;
};
