/*
 * Adds scripted refusals to SimReceiver: a matching report is answered as refused, and the others
 * are left to the caller by returning false.
 */
#include "SimFactoryReceiver.h"

#include <QMutexLocker>

SimFactoryReceiver::SimFactoryReceiver(quint16 vendorId, quint16 productId,
                                       const QVariantMap& protocolInfo, int interfaceNumber,
                                       quint16 usage)
    : SimReceiver(vendorId, productId, protocolInfo, interfaceNumber, usage,
                  QStringLiteral("RCV%1").arg(productId, 4, 16))
{
}

void SimFactoryReceiver::refuse(const QByteArray& start, int skip, int times)
{
    QMutexLocker lock(&pumpMutex());
    m_refusals.refuse(start, skip, times);
}

bool SimFactoryReceiver::handleFamilyReport(const QByteArray&, const QByteArray& report)
{
    if (!m_refusals.refuses(report))
        return false;
    answerLocked(StatusRefused, report);
    return true;
}

// The successor keeps the vendor id, interface and usage and takes the new product id. The script
// is copied separately because copyStateTo() works on the SimReceiver part, and a test's refusals
// must outlast the re-enumeration.
std::shared_ptr<SimReceiver> SimFactoryReceiver::createSuccessor(quint16 newPid) const
{
    auto successor = std::make_shared<SimFactoryReceiver>(vendorId(), newPid, protocolInfo(),
                                                          interfaceNumber(), usage());
    copyStateTo(*successor);
    successor->m_refusals = m_refusals;
    return successor;
}
