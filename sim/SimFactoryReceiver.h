#pragma once

#include "SimReceiver.h"
#include "SimRefusalScript.h"

// A receiver on the production line (Realtek, nRF54-class, Telink, NearLink):
// the commands of SimReceiver (MTP mode, memory, reset with the product id
// written to memory, product-id change with re-enumeration, pairing state),
// the test frames answered as done, and any command refused by its first
// bytes. The refusals carry over to the receiver that comes back after an id
// change. Build it with std::make_shared.
class SimFactoryReceiver : public SimReceiver
{
public:
    SimFactoryReceiver(quint16 vendorId, quint16 productId, const QVariantMap& protocolInfo,
                       int interfaceNumber, quint16 usage);

    void refuse(const QByteArray& start, int skip = 0, int times = SimRefusalScript::Forever);

protected:
    bool handleFamilyReport(const QByteArray& path, const QByteArray& report) override;
    std::shared_ptr<SimReceiver> createSuccessor(quint16 newPid) const override;

private:
    SimRefusalScript m_refusals;
};
