#pragma once

#include "SimBootLoader.h"
#include "SimDevice.h"

#include <QByteArray>

// The update side of a Nordic chip, whatever device carries it: the vendor
// collection of usage page 0xFF00 (usage 0x10 with feature report 9 of 63 data
// bytes for chip type 17, usage 0x0E with 248 data bytes for the others) that
// takes every request as a feature report 9 and keeps its answer for the
// host's get-feature-report of id 9: byte 2 the option and byte 3 the code of
// the request, and in the answer to a sync (option 3, code 7) the sync
// interval in bytes 18-19, little-endian.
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
// 0 since the record was cleared; the last frame is the close): Fail refuses
// the feature report, Stall takes it without acting and leaves the
// get-feature unanswered, Reset loses the session (the opening sequence is
// needed again) and leaves it unanswered, Vanish unplugs the device, Lost
// loses the request on its way and leaves the answer to the one before.
//
// The device that carries it calls admit() when its node is given a feature
// report and, when the report was taken, answer() for what the next
// get-feature-report of id 9 returns; both under the device's pump lock.
class SimNordicUpdateSession
{
public:
    static constexpr quint8 ReportId = 0x09;
    static constexpr int SmallChipType = 17;

    // What becomes of a feature report the host sends.
    enum class Admission { Taken, Refused, Vanish };

    SimNordicUpdateSession(int chipType, const QByteArray& runningImage);

    // The update collection of the chip type.
    static SimCollection collection(int chipType);

    int chipType() const { return m_chipType; }
    // The sync interval the device announces (1000 unless set).
    void setSyncInterval(quint16 interval) { m_syncInterval = interval; }
    bool sessionOpen() const;

    SimBootLoader& bootLoader() { return m_boot; }
    const SimBootLoader& bootLoader() const { return m_boot; }

    // Whether a feature report is one of the update's requests.
    static bool isRequest(const QByteArray& report);
    Admission admit(const QByteArray& report);
    // Acts on a request the node took and returns what the get-feature-report
    // answers (empty: nothing, the host's request fails).
    QByteArray answer(const QByteArray& request);

private:
    QByteArray act(const QByteArray& request);
    void takeData(const QByteArray& request);
    void close();
    void loseSession();

    int m_chipType;
    int m_featureBytes;
    SimBootLoader m_boot;
    SimBootLoader::Fault m_pending = SimBootLoader::Fault::None;
    QByteArray m_lastAnswer;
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
