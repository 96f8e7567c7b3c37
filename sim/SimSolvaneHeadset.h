#pragma once

#include "SimDevice.h"
#include "SimSolvaneOtaTarget.h"

#include <functional>

// The audio-chip headset as its update sees it: the OTA collection (usage
// page 0xFFAB, report id 0xAB) on one interface, answered by its OTA target
// as input reports on the same collection.
class SimSolvaneHeadset : public SimDevice
{
public:
    SimSolvaneHeadset(quint16 vendorId, quint16 productId, const QString& serialNumber,
                      const SimSolvaneOtaTarget& target);

    // Adds the OTA collection on the interface; returns its path.
    QByteArray addOtaInterface(int interfaceNumber);
    QByteArray otaPath() const;
    SimSolvaneOtaTarget otaTarget() const;
    void editOtaTarget(const std::function<void(SimSolvaneOtaTarget&)>& change);

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;

private:
    SimSolvaneOtaTarget m_ota;
    QByteArray m_otaPath;
};
