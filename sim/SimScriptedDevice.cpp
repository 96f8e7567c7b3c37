/*
 * Answers each command from a script or from one of two sparse memories, one for the device and
 * one for the receiver behind it. handleFamilyCommand tries the scripted replies first, so they
 * can also override memory commands. It reads the maps without locking, while the public methods
 * change them under pumpMutex, so its caller must hold that lock.
 */
#include "SimScriptedDevice.h"

#include "SimMemoryFrames.h"

#include <QMutexLocker>

using namespace SimMemoryFrames;

namespace {
} // namespace

SimScriptedDevice::SimScriptedDevice(quint16 vendorId, quint16 productId,
                                     const QString& serialNumber, quint8 prefix)
    : SimMemoryDevice(vendorId, productId, serialNumber, prefix, 0)
{
}

QByteArray SimScriptedDevice::readSparse(const SparseMemory& memory, quint32 address, int count)
{
    QByteArray result(count, '\0');
    // The address wraps at 32 bits: 4 bytes from 0xFFFFFFFE end with those at 0 and 1.
    for (int i = 0; i < count; ++i)
        result[i] = memory.value(address + quint32(i), '\0');
    return result;
}

void SimScriptedDevice::writeSparse(SparseMemory& memory, quint32 address, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        memory.insert(address + quint32(i), bytes.at(i));
}

QByteArray SimScriptedDevice::deviceMemory(quint32 address, int count) const
{
    QMutexLocker lock(&pumpMutex());
    return readSparse(m_deviceMemory, address, count);
}

void SimScriptedDevice::setDeviceMemory(quint32 address, const QByteArray& bytes)
{
    QMutexLocker lock(&pumpMutex());
    writeSparse(m_deviceMemory, address, bytes);
}

void SimScriptedDevice::setCommandReply(const QByteArray& command, const QByteArray& reply)
{
    QMutexLocker lock(&pumpMutex());
    // Setting the same command again replaces its earlier reply.
    m_commandReplies.insert(command, reply);
}

void SimScriptedDevice::clearCommandReplies()
{
    QMutexLocker lock(&pumpMutex());
    m_commandReplies.clear();
}

void SimScriptedDevice::failReadsAt(quint32 address)
{
    QMutexLocker lock(&pumpMutex());
    // Only a read that starts at exactly this address is refused; one that starts lower and runs
    // across it succeeds. The receiver's reads are checked against the same set.
    m_failedReads.insert(address);
}

void SimScriptedDevice::clearFailedReads()
{
    QMutexLocker lock(&pumpMutex());
    m_failedReads.clear();
}

QByteArray SimScriptedDevice::receiverMemory(quint32 address, int count) const
{
    QMutexLocker lock(&pumpMutex());
    return readSparse(m_receiverMemory, address, count);
}

void SimScriptedDevice::setReceiverMemory(quint32 address, const QByteArray& bytes)
{
    QMutexLocker lock(&pumpMutex());
    writeSparse(m_receiverMemory, address, bytes);
}

bool SimScriptedDevice::handleFamilyCommand(const QByteArray& report)
{
    const QByteArray command = report.mid(1);
    // Keys come in byte order, so a shorter beginning is met before a longer one: with FF AA and
    // FF AA 01 both set, FF AA answers for both. An empty key would match every command.
    for (auto it = m_commandReplies.cbegin(); it != m_commandReplies.cend(); ++it) {
        if (command.startsWith(it.key())) {
            reply(it.value());
            return true;
        }
    }

    // Device memory behind the prefix, the receiver's memory behind A3.
    const quint8 first = static_cast<quint8>(report.at(1));
    const quint8 second = static_cast<quint8>(report.at(CommandByte));
    // The prefix is compared first, so a device whose own prefix is 0xA3 would never reach the
    // receiver's memory.
    SparseMemory* memory = first == prefix() ? &m_deviceMemory
        : first == ReceiverMemory           ? &m_receiverMemory
                                            : nullptr;
    if (!memory || (second != ReadMemory && second != WriteMemory))
        return false;

    const int count = static_cast<quint8>(report.at(CountByte));
    const quint32 address = littleEndian32(report, AddressByte);
    QByteArray answer(ReportSize, '\0');
    answer.replace(1, 3, report.mid(1, 3));
    // A write must also carry all the bytes it announces. A transfer that does not fit is still
    // answered, with status 0, and leaves the memory untouched.
    const bool fits = count <= MaxTransfer
        && (second == ReadMemory || WriteDataByte + count <= report.size());
    if (second == ReadMemory) {
        const bool refused = m_failedReads.contains(address);
        answer[0] = char(fits && !refused ? StatusDone : 0);
        if (fits && !refused)
            answer.replace(MemoryDataOffset, count, readSparse(*memory, address, count));
    } else {
        answer[0] = char(fits ? StatusDone : 0);
        if (fits)
            writeSparse(*memory, address, report.mid(WriteDataByte, count));
    }
    reply(answer);
    return true;
}
