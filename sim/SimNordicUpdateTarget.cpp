/*
 * Puts one SimNordicUpdateSession behind a simulated device of its own. A feature report reaches
 * acceptsFeatureReport(), where the session admits or refuses it, and a taken one goes on to
 * handleFeatureReport(), which stores the session's answer for the host's next read. The scripting
 * and query methods lock the pump mutex around the session; the report handlers take no lock,
 * since they run with it held.
 */
#include "SimNordicUpdateTarget.h"

#include <QMutexLocker>

SimNordicUpdateTarget::SimNordicUpdateTarget(quint16 vendorId, quint16 productId, int chipType,
                                             const QByteArray& runningImage, int interfaceNumber,
                                             const QString& serialNumber)
    : SimDevice(vendorId, productId, serialNumber)
    , m_session(chipType, runningImage)
{
    addInterface(interfaceNumber, QList<SimCollection>{SimNordicUpdateSession::collection(chipType)});
}

QByteArray SimNordicUpdateTarget::path() const
{
    return commandPath();
}

void SimNordicUpdateTarget::setSyncInterval(quint16 interval)
{
    QMutexLocker lock(&pumpMutex());
    m_session.setSyncInterval(interval);
}

void SimNordicUpdateTarget::scriptFault(int frame, SimBootLoader::Fault fault)
{
    QMutexLocker lock(&pumpMutex());
    m_session.bootLoader().scriptFault(frame, fault);
}

void SimNordicUpdateTarget::scriptLastFrameFault(SimBootLoader::Fault fault)
{
    QMutexLocker lock(&pumpMutex());
    m_session.bootLoader().scriptLastFrameFault(fault);
}

void SimNordicUpdateTarget::clearFaults()
{
    QMutexLocker lock(&pumpMutex());
    m_session.bootLoader().clearFaults();
}

void SimNordicUpdateTarget::clearRecord()
{
    QMutexLocker lock(&pumpMutex());
    m_session.bootLoader().clearRecord();
}

SimBootLoader SimNordicUpdateTarget::bootLoader() const
{
    // The copy is made before the lock is released, so the caller can examine it while the device
    // goes on.
    QMutexLocker lock(&pumpMutex());
    return m_session.bootLoader();
}

bool SimNordicUpdateTarget::sessionOpen() const
{
    QMutexLocker lock(&pumpMutex());
    return m_session.sessionOpen();
}

void SimNordicUpdateTarget::handleOutputReport(const QByteArray&, const QByteArray&)
{
    // The update collection has no output reports.
}

bool SimNordicUpdateTarget::acceptsFeatureReport(int, const QByteArray& report)
{
    switch (m_session.admit(report)) {
    case SimNordicUpdateSession::Admission::Refused:
        return false;
    case SimNordicUpdateSession::Admission::Vanish:
        // Refused as well as unplugged, so the report never reaches the session's answer().
        unplugLocked();
        return false;
    default:
        return true;
    }
}

void SimNordicUpdateTarget::handleFeatureReport(const QByteArray& report)
{
    if (!SimNordicUpdateSession::isRequest(report)) {
        // admit() takes such reports without counting a frame; they leave the session untouched.
        SimDevice::handleFeatureReport(report);
        return;
    }
    // An empty answer is stored too: after a stall or reset the host must not read the previous
    // answer again.
    setFeatureAnswerLocked(ReportId, m_session.answer(report));
}
