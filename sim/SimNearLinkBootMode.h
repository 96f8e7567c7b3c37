#pragma once

#include "SimBootLoader.h"
#include "SimDevice.h"

#include <QList>
#include <QMap>

class FakeClock;

// A NearLink part in its boot mode: one interface (usage page 0xFFB2,
// usage 1) of 1,024-byte output and 64-byte input reports, report id 0. It
// checks every command frame (start word, length, CRC-16/XMODEM, the length
// of its command's payload) and answers a bad one with 0xFF 0xFF; takes the
// image length a frame announces in chunks of at most 1,024 bytes, answers
// the last chunk with its CRC-16 of the image and writes the image at the
// frame's burn address; the finish frame restarts the part on its flash.
//
// Faults, scripted by report (every output report counts, chunks included):
// Fail answers 0xFF 0xFF, Stall answers nothing, Reset loses the image in
// progress without an answer, Vanish takes the part off the bus before it
// takes the report; answerWrongCrc() spoils the CRC of the next images.
class SimNearLinkBootMode : public SimDevice
{
public:
    using Fault = SimBootLoader::Fault;

    SimNearLinkBootMode(quint16 vendorId, quint16 productId, FakeClock* clock = nullptr);

    // Scripting, before the burn.
    void answerWrongCrc(int images);
    void faultAtReport(int report, Fault fault);
    // Each report the part takes moves the test clock on (its own time per
    // report).
    void setMsPerReport(int ms);

    // What the part took, for the checks.
    QList<quint16> commands() const;
    QList<int> chunkSizes() const;
    QList<bool> crcAnswered() const;
    // The images written, by burn address.
    QMap<quint32, QByteArray> burned() const;
    QByteArray flash() const;
    int badFrames() const;
    int finishes() const;
    int restarts() const;

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;

private:
    bool takeFrame(const QByteArray& data);
    void takeChunk(const QByteArray& data, QByteArray& answer);

    FakeClock* m_clock = nullptr;
    QByteArray m_path;
    SimBootLoader m_loader;
    int m_msPerReport = 0;
    int m_wrongCrcLeft = 0;
    quint32 m_announced = 0;
    quint32 m_address = 0;
    QByteArray m_image;
    QList<quint16> m_commands;
    QList<int> m_chunkSizes;
    QList<bool> m_crcAnswered;
    QMap<quint32, QByteArray> m_burned;
    int m_badFrames = 0;
    int m_finishes = 0;
};
