#pragma once

#include "SimMemoryDevice.h"

#include <QList>

// A simulated device for command-protocol tests: the settings memory of
// SimMemoryDevice, plus answers scripted per command. A script matches every
// output report that begins with its bytes (report id, prefix, command ...);
// the first matching script answers.
class SimProtocolDevice : public SimMemoryDevice
{
public:
    static constexpr quint8 ChunkMarker = 0xBD;
    static constexpr int ChunkDataOffset = 4;
    static constexpr int ChunkDataMax = ReportSize - ChunkDataOffset;

    using SimMemoryDevice::SimMemoryDevice;

    // Answers by get-input-report: each matching report takes the next answer,
    // the last one answers from then on.
    void scriptReplies(const QByteArray& match, const QList<QByteArray>& replies);
    // Answers with a report on the report collection, which the listen loop reads.
    void scriptPushedReply(const QByteArray& match, const QByteArray& report);
    // A long reply: acknowledged with status 1 by get-input-report, then `data` in
    // chunks of `chunkLength` bytes (0xBD 0xFF length 0 data) on the report
    // collection and the end report 0xBC 0xFF 0x01. A chunk length above 61 is a
    // faulty device.
    void scriptLongReply(const QByteArray& match, const QByteArray& data,
                         int chunkLength = ChunkDataMax);
    // Reports that match are taken without any answer.
    void scriptSilent(const QByteArray& match);
    // A matching report makes the device send `report` (an input report of
    // another collection, a key press say) on its interface before it answers
    // as the other scripts or the memory commands say.
    void scriptReportBefore(const QByteArray& match, const QByteArray& report);
    // The device takes a matching report and then vanishes, as if pulled out.
    void scriptUnplug(const QByteArray& match);
    void clearScripts();
    int matchedCount(const QByteArray& match) const;

protected:
    bool handleFamilyCommand(const QByteArray& report) override;

private:
    enum class Kind { Replies, Pushed, LongReply, Silent, Unplug };
    struct Script
    {
        QByteArray match;
        Kind kind;
        QList<QByteArray> answers;
        int chunkLength = ChunkDataMax;
        int matched = 0;
    };
    void addScript(Script script);

    QList<Script> m_scripts;
    QList<QPair<QByteArray, QByteArray>> m_reportsBefore;
};
