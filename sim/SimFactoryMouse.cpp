/*
 * Answers the commands of a mouse under production test. A report meets the refusal script first,
 * then the prefix check, then the restart, the sensor query and, for the ModuleMemory variant, the
 * write commands. A false result leaves the report to the caller, which is how ordinary memory
 * commands get past this class. Test code changes the script and sensor code under pumpMutex(),
 * which the handler expects to be held already.
 */
#include "SimFactoryMouse.h"

#include "SimMemoryFrames.h"

#include <QMutexLocker>

using namespace SimMemoryFrames;

namespace {
constexpr int SensorCodeByte = 8;
constexpr quint8 SensorQuery = 0xA3;
constexpr quint8 SensorQueryKind = 0x01;
constexpr quint8 StatusRefused = 0;
} // namespace

// The serial number is built from the product id in hex: 0x24AE gives MS24ae.
SimFactoryMouse::SimFactoryMouse(quint16 vendorId, quint16 productId, int interfaceNumber,
                                 quint16 usage, MemoryWrite write, quint8 prefix)
    : SimMemoryDevice(vendorId, productId, QStringLiteral("MS%1").arg(productId, 4, 16), prefix)
    , m_write(write)
{
    addInterface(interfaceNumber, {usage});
}

void SimFactoryMouse::refuse(const QByteArray& start, int skip, int times)
{
    QMutexLocker lock(&pumpMutex());
    m_refusals.refuse(start, skip, times);
}

void SimFactoryMouse::setSensorCode(quint8 code)
{
    QMutexLocker lock(&pumpMutex());
    m_sensorCode = code;
}

int SimFactoryMouse::restartCount() const
{
    QMutexLocker lock(&pumpMutex());
    return m_restarts;
}

// Repeats bytes 1 to 3 of the command behind the status.
void SimFactoryMouse::answer(quint8 status, const QByteArray& report)
{
    QByteArray reply(ReportSize, '\0');
    reply[0] = char(status);
    reply.replace(1, 3, report.mid(1, 3));
    SimDevice::reply(reply);
}

bool SimFactoryMouse::handleFamilyCommand(const QByteArray& report)
{
    // Comes before the prefix check, so a report with a foreign prefix can be refused as well, and
    // a refused restart is not counted.
    if (m_refusals.refuses(report)) {
        answer(StatusRefused, report);
        return true;
    }
    if (quint8(report.at(PrefixByte)) != prefix())
        return false;
    const quint8 command = quint8(report.at(CommandByte));
    if (command == Restart) {
        ++m_restarts;
        answer(StatusDone, report);
        return true;
    }
    // In this query the count position holds the kind of query.
    if (command == SensorQuery && quint8(report.at(CountByte)) == SensorQueryKind) {
        QByteArray reply(ReportSize, '\0');
        reply[0] = char(StatusDone);
        reply.replace(1, 3, report.mid(1, 3));
        reply[SensorCodeByte] = char(m_sensorCode);
        SimDevice::reply(reply);
        return true;
    }
    if (m_write == MemoryWrite::ModuleMemory) {
        if (command == WriteMemory) {
            // This chip has no such write: the memory stays as it is.
            answer(StatusRefused, report);
            return true;
        }
        if (command == ModuleWrite) {
            const int count = quint8(report.at(CountByte));
            quint32 address = 0;
            for (int i = 3; i >= 0; --i)
                address = (address << 8) | quint8(report.at(AddressByte + i));
            // Both the report and the memory must hold the whole block; otherwise nothing is
            // written and the status is 0.
            const bool fits = WriteDataByte + count <= report.size()
                && qint64(address) + count <= m_memory.size();
            if (fits)
                m_memory.replace(int(address), count, report.mid(WriteDataByte, count));
            answer(fits ? StatusDone : StatusRefused, report);
            return true;
        }
    }
    return false;
}
