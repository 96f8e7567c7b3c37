#include "SimWchBridge.h"

#include <QMutexLocker>

SimWchBridge::SimWchBridge(quint16 vendorId, quint16 productId, const QByteArray& runningImage,
                           const QByteArray& runningHash)
    : SimDevice(vendorId, productId, QStringLiteral("SIMWCHBRIDGE"))
    , m_loader(std::make_unique<SimSmpBootLoader>(runningImage, runningHash))
{
    setProductName(QStringLiteral("WCH bridge"));
    SimCollection command = vendorCollection(CommandUsage, {}, commandReportIds());
    SimCollection output = vendorCollection(OutputUsage, {}, {});
    output.featureIds = {RelayId};
    output.featureBytes = RelayBytes;
    SimCollection input = vendorCollection(InputUsage, {InputId}, {});
    input.inputBytes = 64;
    addInterface(0, QList<SimCollection>{command, output, input});
    setReadsOnClock(true);
    // The boot loader's output goes out as input reports; the handlers that
    // feed it hold the pump's lock.
    m_loader->setOutput([this](const QByteArray& bytes) {
        for (int start = 0; start < bytes.size(); start += InputData) {
            const QByteArray piece = bytes.mid(start, InputData);
            QByteArray report(65, '\0');
            report[0] = char(InputId);
            report[1] = char(m_oversized ? 0xC8 : piece.size());
            report.replace(2, piece.size(), piece);
            pushLocked(collectionPath(InputUsage), report);
        }
    });
    m_loader->setLost([this](SimBootLoader::Fault fault) {
        if (fault != SimBootLoader::Fault::None)
            unplugLocked();
    });
}

QByteArray SimWchBridge::collectionPath(quint16 usage) const
{
    for (const SimCollection& collection : collections()) {
        if (collection.usage == usage)
            return collection.path;
    }
    return QByteArray();
}

void SimWchBridge::setOversizedCounts(bool oversized)
{
    QMutexLocker lock(&pumpMutex());
    m_oversized = oversized;
}

void SimWchBridge::refuseRelays(int count)
{
    QMutexLocker lock(&pumpMutex());
    m_refusals = count;
}

int SimWchBridge::bootLoaderCommands() const
{
    QMutexLocker lock(&pumpMutex());
    return m_commands;
}

QList<QByteArray> SimWchBridge::relayReports() const
{
    QMutexLocker lock(&pumpMutex());
    return m_relays;
}

void SimWchBridge::clearRelayReports()
{
    QMutexLocker lock(&pumpMutex());
    m_relays.clear();
}

void SimWchBridge::handleOutputReport(const QByteArray& path, const QByteArray& report)
{
    if (path != collectionPath(CommandUsage))
        return;
    // The device's boot-loader command: its boot loader takes the line from
    // now on, and the bridge says so.
    ++m_commands;
    m_line.clear();
    QByteArray status(65, '\0');
    status[0] = char(InputId);
    status[1] = 2;
    status[2] = 0x03;
    status[3] = 0x05;
    pushLocked(collectionPath(InputUsage), status);
    Q_UNUSED(report)
}

void SimWchBridge::handleFeatureReport(const QByteArray& report)
{
    if (report.size() < 3 || quint8(report.at(0)) != RelayId)
        return;
    QByteArray ack(RelayBytes + 1, '\0');
    ack[0] = char(RelayId);
    if (m_refusals > 0) {
        --m_refusals;
        setFeatureAnswerLocked(RelayId, ack);
        return;
    }
    m_relays.append(report);
    ack[3] = 0x01;
    setFeatureAnswerLocked(RelayId, ack);
    const int length = qBound(0, int(quint8(report.at(1))) - 1, RelayBytes - 2);
    m_line.append(report.mid(3, length));
    const int end = m_line.lastIndexOf('\n');
    if (end < 0)
        return;
    const QByteArray lines = m_line.left(end + 1);
    m_line.remove(0, end + 1);
    m_loader->receive(lines);
}
