/*
 * Pans seven speaker channels between the two fixed directions on either side of each chosen
 * azimuth and scales them by distance. SetSpeakerPosition writes the new panning to m_pending and
 * raises a flag; the next step renders the old and the new panning together, then makes the
 * pending one current. Process reorders the caller's channels into m_input, runs step on blocks of
 * up to 128 frames and copies the results back. AllocateBuffers must have succeeded first, since
 * Process leaves the output untouched without m_mix.
 */
#include "CSpeakerShifter.h"

#include "DspAngles.h"
#include "DspFastSqrt.h"
#include "DspMemory.h"
#include "DspVector.h"

namespace {
constexpr float MaxDistanceGain = 2.37f;
constexpr float ReferenceDistance = 30.0f;
constexpr float Offset = 1.0e-12f; // keeps the buffers off denormal values
constexpr float Epsilon = 1.1920929e-7f;
// Caller channel of each internal buffer: FL, FR, BL, BR, FC, SL, SR, LFE.
constexpr int CallerChannel[CSpeakerShifter::Buffers] = {0, 1, 4, 5, 2, 6, 7, 3};
constexpr int Lfe = 7;
} // namespace

const float CSpeakerShifter::DefaultAzimuth[Speakers] = {-30.0f, 30.0f, -150.0f, 150.0f, 0.0f, -100.0f, 100.0f};

CSpeakerShifter::CSpeakerShifter()
{
    // Each speaker starts as both of its own panning neighbours, with gain 1 on the first and a
    // negligible one on the second, so the channels pass practically unchanged until a position is
    // set.
    for (int s = 0; s < Speakers; ++s) {
        m_azimuth[s] = DefaultAzimuth[s];
        m_distance[s] = 0.0f;
        m_applied.a[s] = m_applied.b[s] = s;
        m_applied.ga[s] = 1.0f;
        m_applied.gb[s] = Offset;
    }
    m_pending = m_applied;
}

CSpeakerShifter::~CSpeakerShifter()
{
    FreeBuffers();
}

bool CSpeakerShifter::AllocateBuffers()
{
    bool ok = true;
    for (auto& buffer : m_input)
        if (!buffer && !(buffer = DspMemory::AllocateFloats(BlockFrames, DspMemory::KitTag)))
            ok = false;
    for (auto& buffer : m_panning)
        if (!buffer && !(buffer = DspMemory::AllocateFloats(BlockFrames, DspMemory::KitTag)))
            ok = false;
    if (!m_mix && !(m_mix = DspMemory::AllocateFloats(BlockFrames, DspMemory::KitTag)))
        ok = false;
    if (!ok)
        FreeBuffers();
    return ok;
}

void CSpeakerShifter::FreeBuffers()
{
    for (auto& buffer : m_input)
        DspMemory::Free(buffer, DspMemory::KitTag);
    for (auto& buffer : m_panning)
        DspMemory::Free(buffer, DspMemory::KitTag);
    DspMemory::Free(m_mix, DspMemory::KitTag);
}

bool CSpeakerShifter::SetSpeakerPosition(uint32_t index, float distance, float azimuth)
{
    if (index > 7)
        return false;
    m_previousLfeGain = m_lfeGain;
    if (index < Speakers) {
        m_distance[index] = distance;
        m_azimuth[index] = azimuth;
    }
    // The gain follows the inverse square of the distance and is capped: 60 gives 0.25, 30 gives
    // 1, and 15 would give 4 but is held at 2.37. Distance 0 skips the division and takes the cap.
    float gain = MaxDistanceGain;
    if (distance != 0.0f) {
        const float ratio = ReferenceDistance / distance;
        if (ratio * ratio < MaxDistanceGain)
            gain = ratio * ratio;
    }
    // The LFE has no direction; returning here also keeps index 7 away from the seven-entry
    // azimuth and panning arrays.
    if (index == Lfe) {
        m_lfeGain = gain;
        m_pendingFlag = 1;
        return true;
    }
    const float theta = DspAngles::WrapDegrees(azimuth);
    m_azimuth[index] = theta;
    // Finds a, the first speaker met going down in angle from theta, and b, the first going up.
    // For theta 45 these are FR at 30 (15 away) and SR at 100 (55 away).
    int a = 0, b = 0;
    float bestA = 1.0e30f, bestB = 1.0e30f;
    for (int k = 0; k < Speakers; ++k) {
        const float toA = DspAngles::PositiveDegrees(theta - DefaultAzimuth[k]);
        const float toB = DspAngles::PositiveDegrees(DefaultAzimuth[k] - theta);
        if (toA < bestA) {
            bestA = toA;
            a = k;
        }
        if (toB < bestB) {
            bestB = toB;
            b = k;
        }
    }
    // m is the angle from a to theta, o the whole gap from a to b. For theta 45, p = 15 / 70 =
    // 0.214, so ga is about 0.886 and gb 0.463, whose squares add up to 1. When theta falls on a
    // speaker, a and b coincide and o is 0; the preset gains then avoid the division.
    const float m = DspAngles::PositiveDegrees(theta - DefaultAzimuth[a]);
    const float o = DspAngles::PositiveDegrees(m + DefaultAzimuth[b] - theta);
    float ga = 1.0f, gb = Offset;
    if (o > Epsilon) {
        const float p = m / o;
        ga = DspFastSqrt(1.0f - p);
        gb = DspFastSqrt(p);
    }
    ga *= gain;
    gb *= gain;
    m_pending.a[index] = a;
    m_pending.b[index] = b;
    m_pending.ga[index] = ga == 0.0f ? Offset : ga;
    m_pending.gb[index] = gb == 0.0f ? Offset : gb;
    m_pendingFlag = 1;
    return true;
}

bool CSpeakerShifter::GetSpeakerPosition(uint32_t index, float* distance, float* azimuth) const
{
    if (index < Speakers) {
        if (distance)
            *distance = m_distance[index];
        if (azimuth)
            *azimuth = m_azimuth[index];
    }
    return true;
}

void CSpeakerShifter::Process(float* const* input, float* const* output, uint32_t frames)
{
    if (!m_mix || !input || !output)
        return;
    uint32_t done = 0;
    while (done < frames) {
        const uint32_t n = frames - done < BlockFrames ? frames - done : BlockFrames;
        // All eight channels are copied in before any output is written, which is what lets input
        // and output be the same buffers.
        for (int i = 0; i < Buffers; ++i)
            DspVector::Copy(input[CallerChannel[i]] + done, m_input[i], n);
        step(n);
        for (int i = 0; i < Buffers; ++i)
            DspVector::Copy(m_input[i], output[CallerChannel[i]] + done, n);
        done += n;
    }
}

void CSpeakerShifter::step(uint32_t n)
{
    // Several speakers may add into the same direction, so the sums must start from zero.
    for (int s = 0; s < Speakers; ++s)
        DspVector::Zero(m_panning[s], n);
    float* lfe = m_input[Lfe];
    if (!m_pendingFlag) {
        for (int s = 0; s < Speakers; ++s) {
            DspVector::AddProductC(m_input[s], m_applied.ga[s], m_panning[m_applied.a[s]], n);
            DspVector::AddProductC(m_input[s], m_applied.gb[s], m_panning[m_applied.b[s]], n);
        }
        DspVector::MulC(lfe, m_lfeGain, lfe, n);
        for (int s = 0; s < Speakers; ++s)
            DspVector::Copy(m_panning[s], m_input[s], n);
        for (int i = 0; i < Buffers; ++i)
            m_input[i][0] += Offset;
        return;
    }
    // A pending change fades linearly over the n frames of this block, even when it is shorter
    // than 128. At n = 128 and j = 32 the old panning counts 0.75 and the new one 0.25.
    const float length = static_cast<float>(n);
    for (int s = 0; s < Speakers; ++s) {
        // The mix buffer holds the speaker faded out, then faded in.
        for (uint32_t j = 0; j < n; ++j)
            m_mix[j] = m_input[s][j] * (1.0f - static_cast<float>(j) / length);
        DspVector::AddProductC(m_mix, m_applied.ga[s], m_panning[m_applied.a[s]], n);
        DspVector::AddProductC(m_mix, m_applied.gb[s], m_panning[m_applied.b[s]], n);
        for (uint32_t j = 0; j < n; ++j)
            m_mix[j] = m_input[s][j] * (static_cast<float>(j) / length);
        DspVector::AddProductC(m_mix, m_pending.ga[s], m_panning[m_pending.a[s]], n);
        DspVector::AddProductC(m_mix, m_pending.gb[s], m_panning[m_pending.b[s]], n);
    }
    for (uint32_t j = 0; j < n; ++j) {
        const float in = static_cast<float>(j) / length;
        lfe[j] *= m_previousLfeGain * (1.0f - in) + m_lfeGain * in;
    }
    for (int s = 0; s < Speakers; ++s)
        DspVector::Copy(m_panning[s], m_input[s], n);
    // The swap has to wait until here, because the loops above still need the old gains.
    m_applied = m_pending;
    m_pendingFlag = 0;
}
