#pragma once

#include "SimBootLoader.h"
#include "SimNordicUpdateSession.h"
#include "SimDevice.h"

#include <QByteArray>
#include <QList>

// A device with a Nordic chip as its update sees it: nothing but the update
// collection of SimNordicUpdateSession on one interface.
class SimNordicUpdateTarget : public SimDevice
{
public:
    static constexpr quint8 ReportId = SimNordicUpdateSession::ReportId;
    static constexpr int SmallChipType = SimNordicUpdateSession::SmallChipType;

    SimNordicUpdateTarget(quint16 vendorId, quint16 productId, int chipType,
                          const QByteArray& runningImage, int interfaceNumber = 1,
                          const QString& serialNumber = QStringLiteral("NRF0001"));

    QByteArray path() const;
    int chipType() const { return m_session.chipType(); }
    // The sync interval the device announces (1000 unless set).
    void setSyncInterval(quint16 interval);

    void scriptFault(int frame, SimBootLoader::Fault fault);
    void scriptLastFrameFault(SimBootLoader::Fault fault);
    void clearFaults();
    // Forgets the accepted requests and the request count.
    void clearRecord();
    // A copy of the boot loader's state: flash, running image, restarts and
    // the requests it accepted, in order.
    SimBootLoader bootLoader() const;
    bool sessionOpen() const;

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;
    bool acceptsFeatureReport(int interfaceNumber, const QByteArray& report) override;
    void handleFeatureReport(const QByteArray& report) override;

private:
    SimNordicUpdateSession m_session;
};
