#pragma once

#include "KitCommonGlobal.h"
#include "KitParamPacket.h"

// The kit's ten-band peaking equaliser: the default band table and the filters
// that turn the gains of KitEqGains into the biquads of KitProcessingBlock.
class KITCOMMON_EXPORT KitEqualizer
{
public:
    static constexpr int Bands = 10;

    // Copies the default bands (gain 0) into 10 consecutive KitEqBand records
    // (140 bytes).
    static void LoadDefaultEqBands(unsigned char* destination);
    // The peaking filter of one KitEqBand record at the sample rate; the
    // identity for a gain of exactly 0 dB.
    static KitBiquad ComputePeakingBiquad(const unsigned char* band, float sampleRate);
    // On a record laid out like KitParamPacket (header at 0, processing block
    // at 32): reloads the default bands, puts gain i (signed byte i of `gains`)
    // into band i and recomputes filter i with the block's sample rate.
    static void SetEqBandGains(unsigned char* record, const unsigned char* gains);

    static void putBiquad(unsigned char* destination, const KitBiquad& biquad);
    static KitBiquad biquadAt(const unsigned char* source);
    static float floatAt(const unsigned char* source);
    static void putFloat(unsigned char* destination, float value);
};
