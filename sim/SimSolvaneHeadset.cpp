/*
 * Hands reports that arrive on the OTA path to the OTA target and pushes its answers back on the
 * same path, with the pump mutex guarding the target and the path for outside callers.
 */
#include "SimSolvaneHeadset.h"

#include <QMutexLocker>

SimSolvaneHeadset::SimSolvaneHeadset(quint16 vendorId, quint16 productId,
                                     const QString& serialNumber, const SimSolvaneOtaTarget& target)
    : SimDevice(vendorId, productId, serialNumber)
    , m_ota(target)
{
    setProductName(QStringLiteral("TZ4"));
}

QByteArray SimSolvaneHeadset::addOtaInterface(int interfaceNumber)
{
    addInterface(interfaceNumber, QList<SimCollection>{SimSolvaneOtaTarget::collection()});
    QMutexLocker lock(&pumpMutex());
    // Relies on the collection just added being the last in the list.
    m_otaPath = collections().last().path;
    return m_otaPath;
}

QByteArray SimSolvaneHeadset::otaPath() const
{
    QMutexLocker lock(&pumpMutex());
    return m_otaPath;
}

// Returns a copy, a snapshot that later reports don't change.
SimSolvaneOtaTarget SimSolvaneHeadset::otaTarget() const
{
    QMutexLocker lock(&pumpMutex());
    return m_ota;
}

// The change runs with the pump mutex held, so it should be short.
void SimSolvaneHeadset::editOtaTarget(const std::function<void(SimSolvaneOtaTarget&)>& change)
{
    QMutexLocker lock(&pumpMutex());
    change(m_ota);
}

void SimSolvaneHeadset::handleOutputReport(const QByteArray& path, const QByteArray& report)
{
    if (path != m_otaPath)
        return;
    const SimSolvaneOtaTarget::Outcome outcome = m_ota.take(report);
    if (outcome.vanish) {
        unplugLocked();
        return;
    }
    for (const QByteArray& answer : outcome.answers)
        pushLocked(m_otaPath, answer);
}
