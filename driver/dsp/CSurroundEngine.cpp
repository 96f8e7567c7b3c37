/*
 * Convolves up to five sources with one response per ear, working on spectra and blocks of 512
 * frames. In ProcessBlock, takeInput turns the new frames into spectra in m_ring, convolve sums
 * their products with the loaded responses, and roomStage finishes the pair. Both rings are filled
 * backwards, so slot index + i holds the entry made i blocks earlier. Create must succeed before a
 * set is loaded, as LoadSet needs the FFT.
 */
#include "CSurroundEngine.h"

#include "CSurroundFilterTables.h"
#include "DspMemory.h"
#include "DspVector.h"

namespace {
constexpr float OutputGain = 2.0f;
// The side channels of a 7.1 stream folded into the backs.
constexpr float FoldSame = 0.95f;
constexpr float FoldCross = 0.312f;
} // namespace

bool CSurroundEngine::Create()
{
    return m_fft.Create(DspMemory::KitTag);
}

void CSurroundEngine::Destroy()
{
    m_fft.Destroy();
}

void CSurroundEngine::ClearState()
{
    DspVector::Zero(&m_ring[0][0][0], sizeof(m_ring) / sizeof(float));
    DspVector::Zero(&m_tailRing[0][0], sizeof(m_tailRing) / sizeof(float));
    DspVector::Zero(&m_previous[0][0], sizeof(m_previous) / sizeof(float));
    DspVector::Zero(&m_delay[0][0], sizeof(m_delay) / sizeof(float));
    m_mid.ClearState();
    m_side.ClearState();
    m_ringIndex = 0;
    m_tailIndex = 0;
}

// Puts at most one block of taps in front of zeros and transforms them. The zero half keeps the
// last 512 samples of each circular product free of wrap-around, which is the half convolve
// outputs. Null taps give a silent partition.
void CSurroundEngine::transformPartition(const float* taps, int count, float* spectrum)
{
    DspVector::Zero(spectrum, FftSize);
    if (taps && count > 0)
        DspVector::Copy(taps, spectrum, static_cast<size_t>(count));
    m_fft.Forward(spectrum);
}

void CSurroundEngine::LoadSet(int type, int setId)
{
    const CSurroundFilterSource& source = CSurroundFilterTables::Current();
    const float* set = source.HrtfSet(type, setId);
    // Responses lie one after the other and split into two partitions: r = 3, p = 1 starts at 3 *
    // 1024 + 512 = 3584. A missing set loads silence.
    for (int r = 0; r < Responses; ++r)
        for (int p = 0; p < HeadPartitions; ++p)
            transformPartition(set ? set + r * CSurroundFilterTables::ResponseTaps + p * Block : nullptr, Block,
                m_head[r][p]);
    int taps = 0;
    const float* tail = source.Tail(type, setId, &taps);
    if (!tail || taps < 0)
        taps = 0;
    if (taps > MaxTailPartitions * Block)
        taps = MaxTailPartitions * Block;
    // Rounds up so that a short last partition still counts: 1000 taps give 2 partitions, of 512
    // and 488 taps.
    m_tailPartitions = (taps + Block - 1) / Block;
    for (int ear = 0; ear < 2; ++ear)
        for (int p = 0; p < m_tailPartitions; ++p) {
            const int offset = p * Block;
            const int count = taps - offset < Block ? taps - offset : Block;
            transformPartition(tail + ear * taps + offset, count, m_tail[ear][p]);
        }
    m_type = type;
    m_setId = setId;
}

// ProcessBlock does the loading, so of several selections made before one block the last wins.
void CSurroundEngine::SelectSet(int type, int setId)
{
    m_pendingType = type;
    m_pendingSetId = setId;
    m_setChanged = true;
}

void CSurroundEngine::SetRoom(int room)
{
    if (room == m_room)
        return;
    m_room = room;
    const float* pair = nullptr;
    if (room == 5 || room == 10 || room == 15 || room == 20 || room == 30)
        pair = CSurroundFilterTables::Current().Room(room);
    if (pair) {
        // The pair means left = same * L + cross * R, and the mirror image for right. Filtering L
        // + R with the sum and L - R with the difference gives the same result with two filters
        // instead of four, once roomStage has halved it.
        constexpr int taps = CSurroundFilterTables::RoomTaps;
        float mid[taps];
        float side[taps];
        DspVector::Add(pair, pair + taps, mid, taps);
        DspVector::Sub(pair, pair + taps, side, taps);
        m_mid.SetTaps(mid, taps, &m_fft);
        m_side.SetTaps(side, taps, &m_fft);
        m_roomFilter = true;
    } else {
        const float unit = 1.0f;
        m_mid.SetTaps(&unit, 1);
        m_side.SetTaps(&unit, 1);
        m_roomFilter = false;
    }
    // Drops samples from before the change, which the delay path would otherwise play when it is
    // next used.
    DspVector::Zero(&m_delay[0][0], sizeof(m_delay) / sizeof(float));
}

void CSurroundEngine::takeInput(float* const* inputs, int channelCount)
{
    const int sourceCount = channelCount == 2 ? 2 : Sources;
    // The tail hears the sum of the sources as they were HeadPartitions blocks
    // ago: the ring slot about to be overwritten.
    float* tailInput = m_tailRing[m_tailIndex];
    DspVector::Copy(m_ring[0][m_ringIndex], tailInput, FftSize);
    // Adding spectra equals adding the signals, so one tail per ear serves all sources without
    // another transform.
    for (int s = 1; s < sourceCount; ++s)
        DspVector::AddInPlace(m_ring[s][m_ringIndex], tailInput, FftSize);

    if (channelCount == 2) {
        DspVector::Copy(inputs[0], m_source[0], Block);
        DspVector::Copy(inputs[1], m_source[1], Block);
    } else {
        DspVector::Add(inputs[0], inputs[3], m_source[0], Block); // FL + LFE
        DspVector::Add(inputs[1], inputs[3], m_source[1], Block); // FR + LFE
        DspVector::Copy(inputs[2], m_source[2], Block);
        if (channelCount == 8) {
            // The squares of 0.95 and 0.312 add up to about 1, so a signal on channel 4 alone
            // keeps its power while spreading over sources 3 and 4. Channels 6 and 7 join at full
            // level. MulC must come first, as it overwrites the previous block.
            DspVector::MulC(inputs[4], FoldSame, m_source[3], Block);
            DspVector::AddProductC(inputs[5], FoldCross, m_source[3], Block);
            DspVector::AddInPlace(inputs[6], m_source[3], Block);
            DspVector::MulC(inputs[4], FoldCross, m_source[4], Block);
            DspVector::AddProductC(inputs[5], FoldSame, m_source[4], Block);
            DspVector::AddInPlace(inputs[7], m_source[4], Block);
        } else {
            DspVector::Copy(inputs[4], m_source[3], Block);
            DspVector::Copy(inputs[5], m_source[4], Block);
        }
    }
    for (int s = 0; s < sourceCount; ++s) {
        float* slot = m_ring[s][m_ringIndex];
        DspVector::Copy(m_previous[s], slot, Block);
        DspVector::Copy(m_source[s], slot + Block, Block);
        DspVector::Copy(m_source[s], m_previous[s], Block);
        m_fft.Forward(slot);
    }
}

void CSurroundEngine::convolve(int sourceCount, float* left, float* right)
{
    DspVector::Zero(m_accumulator[0], FftSize);
    DspVector::Zero(m_accumulator[1], FftSize);
    for (int i = 0; i < HeadPartitions; ++i) {
        // i = 0 is the block just taken, matched with taps 0-511; i = 1 is the one before, with
        // taps 512-1023.
        const int slot = (m_ringIndex + i) % HeadPartitions;
        for (int s = 0; s < sourceCount; ++s) {
            DspSpectrumMulAdd(m_ring[s][slot], m_head[2 * s][i], m_accumulator[0]);
            DspSpectrumMulAdd(m_ring[s][slot], m_head[2 * s + 1][i], m_accumulator[1]);
        }
    }
    if (m_tailOn)
        for (int j = 0; j < m_tailPartitions; ++j) {
            const float* input = m_tailRing[(m_tailIndex + j) % MaxTailPartitions];
            DspSpectrumMulAdd(input, m_tail[0][j], m_accumulator[0]);
            DspSpectrumMulAdd(input, m_tail[1][j], m_accumulator[1]);
        }
    m_fft.Inverse(m_accumulator[0]);
    m_fft.Inverse(m_accumulator[1]);
    DspVector::MulC(m_accumulator[0] + Block, OutputGain, left, Block);
    DspVector::MulC(m_accumulator[1] + Block, OutputGain, right, Block);
}

void CSurroundEngine::roomStage(float* left, float* right)
{
    if (m_roomFilter) {
        float* mid = m_accumulator[0]; // free again after the inverse transforms
        float* side = m_accumulator[1];
        DspVector::Add(left, right, mid, Block);
        DspVector::Sub(left, right, side, Block);
        m_mid.Process(mid, mid, Block);
        m_side.Process(side, side, Block);
        DspVector::Add(mid, side, left, Block);
        DspVector::Sub(mid, side, right, Block);
        DspVector::MulC(left, 0.5f, left, Block);
        DspVector::MulC(right, 0.5f, right, Block);
        return;
    }
    float* outputs[2] = {left, right};
    for (int ear = 0; ear < 2; ++ear) {
        float* line = m_delay[ear];
        // Delays each ear by 255 samples: the output is the 255 kept samples and the first 257 new
        // ones, and the last 255 move to the front for the next block.
        DspVector::Copy(outputs[ear], line + RoomDelay, Block);
        DspVector::Copy(line, outputs[ear], Block);
        DspVector::Copy(line + Block, line, RoomDelay);
    }
}

void CSurroundEngine::ProcessBlock(float* const* inputs, int channelCount, float* left, float* right,
    float* crossFadeOld)
{
    const int sourceCount = channelCount == 2 ? 2 : Sources;
    takeInput(inputs, channelCount);
    // Both sets run over the same input spectra, so the ring indices must not move until the
    // second pass is done. Sample 128 takes 0.25 of the new set and 0.75 of the old. Without
    // crossFadeOld the new set applies at once.
    if (m_setChanged && crossFadeOld) {
        float* oldLeft = crossFadeOld;
        float* oldRight = crossFadeOld + Block;
        convolve(sourceCount, oldLeft, oldRight);
        LoadSet(m_pendingType, m_pendingSetId);
        convolve(sourceCount, left, right);
        const float n = static_cast<float>(Block);
        for (int i = 0; i < Block; ++i) {
            const float in = static_cast<float>(i) / n;
            const float out = static_cast<float>(Block - i) / n;
            left[i] = in * left[i] + out * oldLeft[i];
            right[i] = in * right[i] + out * oldRight[i];
        }
        m_setChanged = false;
    } else {
        if (m_setChanged) {
            LoadSet(m_pendingType, m_pendingSetId);
            m_setChanged = false;
        }
        convolve(sourceCount, left, right);
    }
    // Adding the size minus one steps back without a negative operand. m_ringIndex then points at
    // the oldest slot, which the next takeInput reads for the tail before overwriting it.
    m_ringIndex = (m_ringIndex + HeadPartitions - 1) % HeadPartitions;
    m_tailIndex = (m_tailIndex + MaxTailPartitions - 1) % MaxTailPartitions;
    roomStage(left, right);
}
