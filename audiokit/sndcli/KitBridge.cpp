/*
 * Carries sound parameters from a published packet into the plug-in's mapping. initialise() comes
 * first: it fills the member blocks from defaults or stored values, creates the mapping and writes
 * the header and processing blocks to it. run() then polls; after the first accepted packet, each
 * poll compares the packet with the member blocks and writes just the ranges that differ. The
 * blocks have no lock, so initialise() and poll() must not overlap.
 */
#include "KitBridge.h"

#include "Clock.h"
#include "KitCrc32.h"
#include "KitDefaultBlocks.h"
#include "KitEndpointVolume.h"
#include "KitEqualizer.h"
#include "KitProcess.h"
#include "KitRegistry.h"
#include "KitStoredBlocks.h"
#include "RegistryException.h"
#include "SupportedDeviceTable.h"

#include <QDebug>
#include <QtEndian>

#include <cmath>
#include <cstring>

const QString KitBridge::InstanceName = QStringLiteral("{37D7A8B1-8C95-46B1-A9B9-CE4F429F8828}");
const QString KitBridge::BridgeMappingName = QStringLiteral("Global\\{1344FDEC-5100-4B20-B329-25C6521464BE}");

namespace {
using P = KitProcessingBlock;
using H = KitHeaderBlock;

void putInt32(unsigned char* at, qint32 value)
{
    qToLittleEndian<qint32>(value, at);
}

qint32 int32At(const unsigned char* at)
{
    return qFromLittleEndian<qint32>(at);
}

// The stored block over the defaults, or the defaults stored. A registry that
// cannot be read or written leaves the defaults: the bridge runs on without.
void loadOrStoreBlock(const QString& name, unsigned char* bytes, int size)
{
    // Only registry failures are absorbed here; another exception type would leave initialise().
    try {
        KitDefaultBlocks::loadOrStore(name, bytes, size);
    } catch (const RegistryException& exception) {
        qWarning().noquote() << "kit block" << name << "not stored:" << exception.message();
    }
}

bool kitDevicePresent()
{
    for (const SupportedDeviceTable::Entry& entry : SupportedDeviceTable::entries()) {
        if (SupportedDeviceTable::isPresent(entry))
            return true;
    }
    return false;
}
} // namespace

// Both bounds are inclusive: 8000 and 384000 pass, 7999 and 0 do not.
bool KitBridge::rateUsable(int rate)
{
    return rate >= MinRateHz && rate <= MaxRateHz;
}

// The log keeps the order of the writes, which writes() exposes until clearWrites().
void KitBridge::writeApo(const unsigned char* bytes, int offset, int length)
{
    m_apo.Write(bytes, offset, length);
    m_writes.push_back({offset, length});
}

void KitBridge::boundBands(float rate)
{
    unsigned char defaults[KitEqualizer::Bands * KitEqBand::Size];
    KitEqualizer::LoadDefaultEqBands(defaults);
    for (int i = 0; i < KitEqualizer::Bands; ++i) {
        unsigned char* band = m_processing + P::Bands + i * KitEqBand::Size;
        const float frequency = KitEqualizer::floatAt(band + KitEqBand::Frequency);
        // The upper bound is strict: at 48000 Hz a band at 24000 Hz is replaced, one at 23999 Hz
        // stays.
        const float bandwidth = KitEqualizer::floatAt(band + KitEqBand::Bandwidth);
        // Written so that NaN fails as well.
        if (frequency > 0 && frequency < rate / 2 && bandwidth > 0)
            continue;
        // The copied default brings its own gain, so the user's gain for this band is put back
        // before its filter is computed. Bands that pass the test keep the filters they have.
        std::memcpy(band, defaults + i * KitEqBand::Size, KitEqBand::Size);
        KitEqualizer::putFloat(band + KitEqBand::Gain, float(qint8(m_gains[i])));
        KitEqualizer::putBiquad(m_processing + P::Biquads + i * KitBiquad::Size,
                                KitEqualizer::ComputePeakingBiquad(band, rate));
    }
}

void KitBridge::recomputeBiquads()
{
    // Gains are signed bytes: 0xFA is stored in the band as -6.0. They reach the bands even when
    // the rate is unusable and the filters stay.
    for (int i = 0; i < KitEqualizer::Bands; ++i)
        KitEqualizer::putFloat(m_processing + P::Bands + i * KitEqBand::Size + KitEqBand::Gain,
                               float(qint8(m_gains[i])));
    const int rate = int32At(m_processing + P::SampleRate);
    // 0 would make every filter NaN: the last filters stay.
    if (!rateUsable(rate))
        return;
    // Bands are bounded before the loop, so that it computes every filter from the final band
    // values.
    boundBands(float(rate));
    for (int i = 0; i < KitEqualizer::Bands; ++i)
        KitEqualizer::putBiquad(m_processing + P::Biquads + i * KitBiquad::Size,
                                KitEqualizer::ComputePeakingBiquad(m_processing + P::Bands + i * KitEqBand::Size,
                                                                   float(rate)));
}

void KitBridge::initialise()
{
    // One reading of this volume serves both the header and the processing block, so their
    // defaults agree.
    const int renderVolume = KitEndpointVolume::GetEndpointVolume(0);
    KitDefaultBlocks::fillHeader(m_header, renderVolume, KitEndpointVolume::GetEndpointVolume(1));
    putInt32(m_header + H::BridgeDefault, 12);
    loadOrStoreBlock(KitStoredBlocks::headerValue(), m_header, H::Size);

    // Gains are loaded before the processing block is built, because its default bands and filters
    // are computed from them. Zeroing first gives flat gains when nothing is stored.
    std::memset(m_gains, 0, sizeof m_gains);
    loadOrStoreBlock(KitStoredBlocks::gainsValue(), m_gains, KitEqGains::Size);

    KitDefaultBlocks::fillProcessing(m_processing, renderVolume);
    KitEqualizer::LoadDefaultEqBands(m_processing + P::Bands);
    for (int i = 0; i < KitEqualizer::Bands; ++i) {
        unsigned char* band = m_processing + P::Bands + i * KitEqBand::Size;
        KitEqualizer::putFloat(band + KitEqBand::Gain, float(qint8(m_gains[i])));
        KitEqualizer::putBiquad(m_processing + P::Biquads + i * KitBiquad::Size,
                                KitEqualizer::ComputePeakingBiquad(band, float(KitParamPacket::SampleRateHz)));
    }
    // The block is complete by now, filters included, since it may be written to the registry as
    // the default.
    loadOrStoreBlock(KitStoredBlocks::processingValue(), m_processing, P::Size);
    // A stored block keeps its bands and filters, except those no filter can
    // be made of (the device library stores empty ones).
    const int rate = int32At(m_processing + P::SampleRate);
    // The rate comes from the block just loaded; an unusable one falls back to the packet's
    // standard rate, so replaced bands still get a filter.
    boundBands(float(rateUsable(rate) ? rate : KitParamPacket::SampleRateHz));

    m_apo.Create(ApoParamMapping::BridgeSize, QString(), true);
    writeApo(m_header, ApoParamMapping::Header, H::Size);
    writeApo(m_processing, ApoParamMapping::Processing, P::Size);

    bool present = false;
    // Asks up to three times and stops at the first hit; the flag byte is written in either case.
    for (int attempt = 0; attempt < 3 && !present; ++attempt)
        present = kitDevicePresent();
    const unsigned char flag = present ? 1 : 0;
    writeApo(&flag, ApoParamMapping::DevicePresent, 1);
}

void KitBridge::poll()
{
    // The packet's mapping is opened afresh on every poll, so the publisher may start after the
    // bridge or go away between polls.
    SharedBlock bridge;
    if (!bridge.OpenExisting(ApoParamMapping::BridgeSize, BridgeMappingName))
        return;
    unsigned char packet[KitParamPacket::Size] = {};
    // A block smaller than a packet (its size word bounded by the object) is
    // no packet at all.
    if (bridge.Read(packet, 0, KitParamPacket::Size) != KitParamPacket::Size)
        return;
    bridge.Close();
    // A packet passes when the CRC over all its bytes comes to 0. A rejected one changes no
    // member, and the next poll tries again.
    if (KitCrc32::Update(KitCrc32::Seed, packet, KitParamPacket::Size) != 0)
        return;
    const unsigned char* packetGains = packet + KitParamPacket::EqGains;
    const unsigned char* packetHead = packet + KitParamPacket::Processing;
    // The first accepted packet becomes the baseline for gains and head, with no write to the
    // plug-in's mapping. Its header is not taken here, so a differing one is forwarded by the next
    // poll.
    if (!m_synced) {
        std::memcpy(m_gains, packetGains, KitEqualizer::Bands);
        std::memcpy(m_processing, packetHead, P::HeadSize);
        recomputeBiquads();
        m_synced = true;
        return;
    }
    // The result is kept because the copy below makes both sides equal, while the write it calls
    // for comes last.
    const bool gainsChanged = std::memcmp(m_gains, packetGains, KitEqualizer::Bands) != 0;
    if (gainsChanged)
        std::memcpy(m_gains, packetGains, KitEqualizer::Bands);
    if (std::memcmp(m_header, packet + KitParamPacket::Header, H::Size) != 0) {
        std::memcpy(m_header, packet + KitParamPacket::Header, H::Size);
        writeApo(m_header, ApoParamMapping::Header, H::Size);
    }
    if (std::memcmp(m_processing, packetHead, P::HeadSize) != 0) {
        std::memcpy(m_processing, packetHead, P::HeadSize);
        writeApo(m_processing, ApoParamMapping::Processing, P::HeadSize);
    }
    // Runs after the head is copied, so the full block carries the new head too. If head and gains
    // change together, the log shows 35 bytes, then 575.
    if (gainsChanged) {
        recomputeBiquads();
        writeApo(m_processing, ApoParamMapping::Processing, P::Size);
    }
}

void KitBridge::run(const std::atomic<bool>& stop)
{
    while (!stop.load()) {
        poll();
        Clock::current().sleepMs(PollMs);
    }
}
