#pragma once

#include "SimBootLoader.h"
#include "SimDevice.h"

#include <QByteArray>
#include <QList>

// A device with a Nordic chip as its update sees it: one vendor collection
// (usage page 0xFF00; usage 0x10 with feature report 9 of 63 data bytes for
// chip type 17, usage 0x0E with 248 data bytes for the others) that takes
// every request as a feature report 9 and keeps its answer for the host's
// get-feature-report of id 9: byte 2 the option and byte 3 the code of the
// request, and in the answer to a sync (option 3, code 7) the sync interval
// in bytes 18-19, little-endian.
//
// It opens an update session after the opening sequence (codes 3, 2, 1, ten
// control requests, the ready request (6, 7), then code 4), enters its boot
// loader on the transfer's first request (5, 7), takes the start request's
// size and checksum (1, 6), writes the data requests (2, 6) to its flash in
// order, and refuses data that runs past a sync block the host has not synced
// (the image then no longer counts). The close (4, 7) restarts it on the
// flash only after a whole image whose checksum matches the start request's;
// otherwise it stays in its boot loader on its old image. Either way the
// session is over.
//
// Faults at a request, through the boot loader model (requests counted from
// 0 since clearRecord(); the last frame is the close): Fail refuses the
// feature report, Stall takes it without acting and leaves the get-feature
// unanswered, Reset loses the session (the opening sequence is needed again)
// and leaves it unanswered, Vanish unplugs the device.
class SimNordicUpdateTarget : public SimDevice
{
public:
    static constexpr quint8 ReportId = 0x09;
    static constexpr int SmallChipType = 17;

    SimNordicUpdateTarget(quint16 vendorId, quint16 productId, int chipType,
                          const QByteArray& runningImage, int interfaceNumber = 1,
                          const QString& serialNumber = QStringLiteral("NRF0001"));

    QByteArray path() const;
    int chipType() const { return m_chipType; }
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
    // Acts on one request and returns the answer.
    QByteArray answer(const QByteArray& request);
    void takeData(const QByteArray& request);
    void close();
    void loseSession();

    int m_chipType;
    int m_featureBytes;
    SimBootLoader m_boot;
    SimBootLoader::Fault m_pending = SimBootLoader::Fault::None;
    quint16 m_syncInterval = 1000;
    int m_openingStep = 0;
    bool m_begun = false;
    bool m_started = false;
    bool m_imageBad = false;
    int m_imageSize = 0;
    quint32 m_imageChecksum = 0;
    int m_received = 0;
    qint64 m_block = 1;
};
