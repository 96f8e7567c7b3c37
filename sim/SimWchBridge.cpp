/*
 * Joins a serial relay to a simulated boot loader inside one HID device. Feature reports pass
 * through the relay, which gathers them into lines for the boot loader, and what the boot loader
 * writes comes back through the relay as input reports. The public accessors take the pump's
 * mutex, because the report handlers change the same relay state and counter under it.
 */
#include "SimWchBridge.h"

#include <QMutexLocker>

SimWchBridge::SimWchBridge(quint16 vendorId, quint16 productId, const QByteArray& runningImage,
                           const QByteArray& runningHash)
    : SimDevice(vendorId, productId, QStringLiteral("SIMWCHBRIDGE"))
    , m_loader(std::make_unique<SimSmpBootLoader>(runningImage, runningHash))
{
    setProductName(QStringLiteral("WCH bridge"));
    QList<SimCollection> collections{vendorCollection(CommandUsage, {}, commandReportIds())};
    collections += SimWchRelay::collections();
    addInterface(0, collections);
    setReadsOnClock(true);
    // The handlers that feed the boot loader hold the pump's lock.
    m_loader->setOutput([this](const QByteArray& bytes) {
        m_relay.sendOutput(bytes, [this](const QByteArray& report) {
            pushLocked(collectionPath(SimWchRelay::InputUsage), report);
        });
    });
    m_loader->setLost([this](SimBootLoader::Fault fault) {
        // The callback also fires with None, which must leave the bridge on the bus.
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
    // An empty path means no collection has this usage.
    return QByteArray();
}

void SimWchBridge::setOversizedCounts(bool oversized)
{
    QMutexLocker lock(&pumpMutex());
    m_relay.oversized = oversized;
}

void SimWchBridge::refuseRelays(int count)
{
    QMutexLocker lock(&pumpMutex());
    m_relay.refusals = count;
}

int SimWchBridge::bootLoaderCommands() const
{
    QMutexLocker lock(&pumpMutex());
    return m_commands;
}

QList<QByteArray> SimWchBridge::relayReports() const
{
    QMutexLocker lock(&pumpMutex());
    return m_relay.taken;
}

void SimWchBridge::handleOutputReport(const QByteArray& path, const QByteArray& report)
{
    Q_UNUSED(report)
    if (path != collectionPath(CommandUsage))
        return;
    // The device's boot-loader command: its boot loader takes the line from
    // now on, and the bridge says so.
    ++m_commands;
    // A line the relay had only half gathered is dropped first, so that it is not joined to the
    // first line meant for the boot loader.
    m_relay.clearLine();
    m_relay.sendStatus([this](const QByteArray& status) {
        pushLocked(collectionPath(SimWchRelay::InputUsage), status);
    });
}

void SimWchBridge::handleFeatureReport(const QByteArray& report)
{
    // Anything else is ignored without an acknowledgement; takeFeature() reads byte 1 without
    // checking the size itself.
    if (report.size() < 3 || quint8(report.at(0)) != SimWchRelay::RelayId)
        return;
    m_relay.takeFeature(
        report, [this](const QByteArray& ack) { setFeatureAnswerLocked(SimWchRelay::RelayId, ack); },
        *m_loader);
}
