#pragma once

#include "SimDevice.h"

#include <QByteArray>
#include <QList>

// A device of the audio kit on the HID bus, in the hidraw form: one interface
// whose report descriptor is given as the device's bytes (KitDescriptor: the
// consumer keys, a vendor collection with report 0x04 in and out and report
// 0x06 declared only as a feature report, the kit chip's command collection
// 3 with report 0x55 in and out, its data collection 4 with report 0x41 out).
//
// Report 0x04 is answered by an input report 0x04 carrying the same bytes,
// at once or late: scriptLateAnswer(n) holds the next answer back until n
// reads of the host have ended without a report (so lateness costs no real
// time: the reads wait on the process's clock).
//
// On collections 3 and 4 it runs the kit chip's (the 7125's) firmware update:
// 55 55 <mode> is answered 55 02 01 (the handshake), every data report on
// collection 4 is kept and answered with the flow control scripted for it
// (55 60 FF: next after a pause, 55 60 00: send freely, or nothing), and once
// the image's chunks are in the chip reports 55 01 <result>. A test can have
// it report that mid-transfer, fall silent (no handshake, or no answer after
// a chunk) or leave the bus after a chunk.
class SimKitDevice : public SimDevice
{
public:
    static constexpr quint16 VendorId = 0x24AE;
    static constexpr quint16 ProductId = 0x7203;
    static constexpr int InterfaceNumber = 0;
    static constexpr quint8 ExchangeReportId = 0x04;
    static constexpr quint8 FeatureOnlyReportId = 0x06;
    static constexpr quint8 CommandReportId = 0x55;
    static constexpr quint8 DataReportId = 0x41;
    static constexpr int ChunkBytes = 63;

    enum class Flow { Pause, Free, None };

    static QByteArray kitDescriptor();

    explicit SimKitDevice(quint16 productId = ProductId, int interfaceNumber = InterfaceNumber);

    void scriptLateAnswer(int readWaits);

    // The update: the chip reports finished with `result` once `chunks` data
    // reports are in (-1: never by itself).
    void scriptUpdate(int chunks, quint8 result);
    // The answer to data report `chunk` (0-based); others get the default.
    void scriptFlow(int chunk, Flow flow);
    void setDefaultFlow(Flow flow);
    void scriptFinishedAt(int chunk, quint8 result);
    void scriptSilentHandshake(bool silent);
    void scriptSilenceAfter(int chunk);
    void scriptUnplugAfter(int chunk);

    // The bytes of every data report received, in order (63 per report).
    QByteArray receivedImage() const;
    int dataReports() const;
    quint8 lastMode() const;
    int startReports() const;

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;
    void readTimedOutLocked() override;

private:
    void chunkTaken();
    QByteArray collectionPath(int collection) const;

    int m_interface;
    QByteArray m_heldAnswer;
    int m_lateWaits = 0;
    int m_waitsLeft = 0;
    int m_chunks = -1;
    quint8 m_result = 1;
    QMap<int, Flow> m_flows;
    Flow m_defaultFlow = Flow::Pause;
    int m_finishedAt = -1;
    quint8 m_finishedResult = 0;
    bool m_silentHandshake = false;
    int m_silentAfter = -1;
    int m_unplugAfter = -1;
    QByteArray m_image;
    int m_dataReports = 0;
    int m_startReports = 0;
    quint8 m_mode = 0;
    bool m_done = false;
};
