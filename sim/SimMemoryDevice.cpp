/*
 * Serves a byte array as device memory to whoever sends output reports. A report on the update
 * path goes to the update target; any other is offered to the family hook first, then handled as a
 * memory read or write, and what is left is echoed with the default status. The public accessors
 * take the pump lock, while the report handler and the methods ending in Locked run with it
 * already held. The memory is also what goes into the saved flash state.
 */
#include "SimMemoryDevice.h"

#include "SimNearLinkBootMode.h"
#include "SimScenario.h"

#include "SimMemoryFrames.h"

#include <QMutexLocker>

using namespace SimMemoryFrames;

namespace {
} // namespace

SimMemoryDevice::SimMemoryDevice(quint16 vendorId, quint16 productId,
                                 const QString& serialNumber, quint8 prefix, int memorySize)
    : SimDevice(vendorId, productId, serialNumber), m_memory(memorySize, '\0'), m_prefix(prefix)
{
}

QByteArray SimMemoryDevice::memory(quint32 address, int count) const
{
    QMutexLocker lock(&pumpMutex());
    // A read across the end is cut short: with 0x10000 bytes, address 0xFFFE and count 4 give 2
    // bytes.
    return m_memory.mid(static_cast<int>(address), count);
}

void SimMemoryDevice::setMemory(quint32 address, const QByteArray& bytes)
{
    QMutexLocker lock(&pumpMutex());
    // The sum is 64 bits wide, so address 0xFFFFFFFF plus 2 bytes cannot wrap round to 1. A block
    // that does not fit whole is dropped without a message.
    if (static_cast<qint64>(address) + bytes.size() <= m_memory.size())
        m_memory.replace(static_cast<int>(address), bytes.size(), bytes);
}

void SimMemoryDevice::setDefaultStatus(quint8 status)
{
    QMutexLocker lock(&pumpMutex());
    m_defaultStatus = status;
}

bool SimMemoryDevice::handleFamilyCommand(const QByteArray&)
{
    return false;
}

void SimMemoryDevice::addOtaInterface(int interfaceNumber)
{
    // The device is still opened on the collections it had: the update
    // collection is added last and would otherwise become its report path.
    if (!collections().isEmpty()) {
        setCommandPath(commandPath());
        setReportPath(reportPath());
    }
    addInterface(interfaceNumber, QList<SimCollection>{SimTelinkOtaTarget::collection()});
    QMutexLocker lock(&pumpMutex());
    m_otaPath = collections().last().path;
}

void SimMemoryDevice::addScenarioOtaInterface(SimMemoryDevice& device, const QJsonObject& description)
{
    if (!description.contains("otaInterface"))
        return;
    // The device's own collections must exist before the call below, which keeps the command and
    // report paths they gave.
    SimScenario::addCollections(device, description);
    device.addOtaInterface(int(SimScenario::number(description.value("otaInterface"))));
}

QByteArray SimMemoryDevice::otaPath() const
{
    QMutexLocker lock(&pumpMutex());
    return m_otaPath;
}

SimTelinkOtaTarget SimMemoryDevice::otaTarget() const
{
    QMutexLocker lock(&pumpMutex());
    return m_ota;
}

void SimMemoryDevice::editOtaTarget(const std::function<void(SimTelinkOtaTarget&)>& change)
{
    QMutexLocker lock(&pumpMutex());
    change(m_ota);
}

void SimMemoryDevice::handleOutputReport(const QByteArray& path, const QByteArray& report)
{
    // Without an update interface the stored path is empty, and an empty report path must not
    // match it.
    if (!m_otaPath.isEmpty() && path == m_otaPath) {
        const SimTelinkOtaTarget::Outcome outcome = m_ota.take(report);
        if (outcome.vanish)
            unplugLocked();
        else if (!outcome.answer.isEmpty())
            pushLocked(m_otaPath, outcome.answer);
        return;
    }
    // The family comes before the memory commands, so it can also refuse a read or write. When it
    // returns true it has dealt with the answer itself.
    if (handleFamilyCommand(report))
        return;

    QByteArray answer(ReportSize, '\0');
    answer.replace(1, 3, report.mid(1, 3));
    const quint8 prefixByte = static_cast<quint8>(report.at(1));
    const quint8 command = static_cast<quint8>(report.at(CommandByte));
    const int count = static_cast<quint8>(report.at(CountByte));
    const quint32 address = littleEndian32(report, AddressByte);
    const bool inRange = count <= MaxTransfer
        && static_cast<qint64>(address) + count <= m_memory.size();

    if (prefixByte == m_prefix && command == ReadMemory) {
        answer[0] = char(inRange ? StatusDone : 0);
        if (inRange)
            answer.replace(MemoryDataOffset, count, m_memory.mid(int(address), count));
    } else if (prefixByte == m_prefix && command == WriteMemory) {
        // Write data starts at byte 8 but reply data at byte 4, so a count that passes inRange can
        // still be more than the report carries. Such a write changes nothing and answers status
        // 0.
        const bool fits = inRange && WriteDataByte + count <= report.size();
        answer[0] = char(fits ? StatusDone : 0);
        if (fits)
            m_memory.replace(int(address), count, report.mid(WriteDataByte, count));
    } else {
        answer[0] = char(m_defaultStatus);
    }
    reply(answer);
}

void SimMemoryDevice::saveFlashLocked(QJsonObject& state) const
{
    SimDevice::saveFlashLocked(state);
    state.insert(QStringLiteral("memory"), flashBytes(m_memory));
}

bool SimMemoryDevice::restoreFlashLocked(const QJsonObject& state)
{
    QByteArray memory;
    // Decoding goes into a local array, so the memory stays as it was if either this or the base
    // class refuses the state.
    if (!readFlashBytes(state.value(QStringLiteral("memory")), m_memory.size(), &memory)
        || !SimDevice::restoreFlashLocked(state))
        return false;
    m_memory = memory;
    return true;
}

void SimMemoryDevice::setNearLinkBootMode(std::shared_ptr<SimNearLinkBootMode> bootMode)
{
    QMutexLocker lock(&pumpMutex());
    m_bootMode = std::move(bootMode);
}

std::vector<std::shared_ptr<SimDevice>> SimMemoryDevice::companionDevices() const
{
    QMutexLocker lock(&pumpMutex());
    if (!m_bootMode)
        return {};
    return {m_bootMode};
}

bool SimMemoryDevice::enterNearLinkBootModeLocked()
{
    if (!m_bootMode)
        return false;
    // The part leaves the bus before its boot mode shows, as one chip cannot be both at once.
    unplugLocked();
    m_bootMode->appear();
    return true;
}

void SimMemoryDevice::linkScenarioBootMode(const std::shared_ptr<SimMemoryDevice>& device,
                                           const QJsonObject& description)
{
    if (!description.contains(QStringLiteral("bootMode")))
        return;
    const auto productId = quint16(SimScenario::number(description.value(QStringLiteral("bootMode"))));
    // The device owns its boot mode, which refers back only weakly, so the two do not keep each
    // other alive.
    device->setNearLinkBootMode(SimNearLinkBootMode::behind(device, productId));
}
