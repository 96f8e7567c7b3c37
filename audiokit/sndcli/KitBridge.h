#pragma once

#include "KitParamPacket.h"
#include "SharedBlock.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <vector>

// The kit's parameter bridge: it keeps the plug-in's mapping (ApoParamMapping)
// in step with the packet the device library publishes (BridgeParamMapping),
// writing only the part that changed: the 32-byte header, the 35-byte head of
// the processing block, or the whole 575-byte block when an EQ gain changed.
//
// The filters it computes are bounded: a band whose frequency is not between 0
// and half the sample rate, or whose bandwidth is not positive (the device
// library stores empty bands), takes its default band, and a sample rate
// outside 8,000-384,000 Hz leaves the filters as they were, so the plug-in
// never gets filters that pass no sound or hold NaN.
class KitBridge
{
public:
    static const QString InstanceName;
    static const QString BridgeMappingName;
    static constexpr int PollMs = 100;
    static constexpr int MinRateHz = 8000;
    static constexpr int MaxRateHz = 384000;

    // One write into the plug-in's mapping: data offset and length.
    struct Write
    {
        int offset = 0;
        int length = 0;
        bool operator==(const Write& other) const { return offset == other.offset && length == other.length; }
    };

    // The blocks from the kit's registry values (or the defaults, written
    // back), the plug-in's mapping made with them, and the device-present byte.
    void initialise();
    // Attaches to the device library's packet, checks it and forwards what
    // changed; nothing when there is no packet or it fails its CRC.
    void poll();
    // poll() every 100 ms on the process clock until `stop` is set.
    void run(const std::atomic<bool>& stop);

    bool synced() const { return m_synced; }
    const std::vector<Write>& writes() const { return m_writes; }
    void clearWrites() { m_writes.clear(); }
    const unsigned char* processingBlock() const { return m_processing; }
    const SharedBlock& apoMapping() const { return m_apo; }

private:
    void writeApo(const unsigned char* bytes, int offset, int length);
    // Gains into the bands, then the filters at the block's rate (see above).
    void recomputeBiquads();
    // Replaces the bands that no filter can be made of by their defaults,
    // with filters at `rate`.
    void boundBands(float rate);
    static bool rateUsable(int rate);

    unsigned char m_header[KitHeaderBlock::Size] = {};
    unsigned char m_processing[KitProcessingBlock::Size] = {};
    unsigned char m_gains[KitEqGains::Size] = {};
    SharedBlock m_apo;
    bool m_synced = false;
    std::vector<Write> m_writes;
};
