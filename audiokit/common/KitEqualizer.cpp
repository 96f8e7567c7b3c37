#include "KitEqualizer.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

struct DefaultBand
{
    float frequency;
    float bandwidth;
};

constexpr DefaultBand DefaultBands[KitEqualizer::Bands] = {
    {30, 10},     {60, 30},     {120, 90},    {250, 170},    {500, 330},
    {1000, 670},  {2000, 1333}, {4000, 2685}, {8000, 5333}, {16000, 10738},
};

constexpr float TwoPi = 6.283185f;

} // namespace

float KitEqualizer::floatAt(const unsigned char* source)
{
    const quint32 bits = qFromLittleEndian<quint32>(source);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void KitEqualizer::putFloat(unsigned char* destination, float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint32>(bits, destination);
}

void KitEqualizer::putBiquad(unsigned char* destination, const KitBiquad& biquad)
{
    putFloat(destination, biquad.a1);
    putFloat(destination + 4, biquad.a2);
    putFloat(destination + 8, biquad.b0);
    putFloat(destination + 12, biquad.b1);
    putFloat(destination + 16, biquad.b2);
}

KitBiquad KitEqualizer::biquadAt(const unsigned char* source)
{
    KitBiquad biquad;
    biquad.a1 = floatAt(source);
    biquad.a2 = floatAt(source + 4);
    biquad.b0 = floatAt(source + 8);
    biquad.b1 = floatAt(source + 12);
    biquad.b2 = floatAt(source + 16);
    return biquad;
}

void KitEqualizer::LoadDefaultEqBands(unsigned char* destination)
{
    for (int i = 0; i < Bands; ++i) {
        unsigned char* band = destination + i * KitEqBand::Size;
        band[KitEqBand::Enabled] = 1;
        band[KitEqBand::Kind] = 0;
        putFloat(band + KitEqBand::Frequency, DefaultBands[i].frequency);
        putFloat(band + KitEqBand::Gain, 0.0f);
        putFloat(band + KitEqBand::Bandwidth, DefaultBands[i].bandwidth);
    }
}

KitBiquad KitEqualizer::ComputePeakingBiquad(const unsigned char* band, float sampleRate)
{
    const float f = floatAt(band + KitEqBand::Frequency);
    const float gain = floatAt(band + KitEqBand::Gain);
    const float bandwidth = floatAt(band + KitEqBand::Bandwidth);
    KitBiquad biquad;
    // Exactly 0 dB is the identity (a NaN gain takes the formula).
    if (gain == 0.0f)
        return biquad;
    const float a = float(std::sqrt(std::pow(10.0, double(gain) / 20.0)));
    const float q = f / bandwidth;
    const float w0 = TwoPi * f / sampleRate;
    const float alpha = std::sin(w0) / (2.0f * q);
    const float a0 = 1.0f + alpha / a;
    biquad.b0 = (1.0f + alpha * a) / a0;
    biquad.b1 = -2.0f * std::cos(w0) / a0;
    biquad.b2 = (1.0f - alpha * a) / a0;
    biquad.a1 = -2.0f * std::cos(w0) / a0;
    biquad.a2 = (1.0f - alpha / a) / a0;
    return biquad;
}

void KitEqualizer::SetEqBandGains(unsigned char* record, const unsigned char* gains)
{
    unsigned char* processing = record + KitParamPacket::Processing;
    unsigned char* bands = processing + KitProcessingBlock::Bands;
    LoadDefaultEqBands(bands);
    const float sampleRate = float(qint32(qFromLittleEndian<quint32>(processing + KitProcessingBlock::SampleRate)));
    for (int i = 0; i < Bands; ++i) {
        unsigned char* band = bands + i * KitEqBand::Size;
        putFloat(band + KitEqBand::Gain, float(qint8(gains[i])));
        putBiquad(processing + KitProcessingBlock::Biquads + i * KitBiquad::Size,
                  ComputePeakingBiquad(band, sampleRate));
    }
}
