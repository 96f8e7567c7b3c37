/*
 * Builds a complete extensible PCM format record from a rate, a channel count and a sample width.
 */
#include "WaveFormat.h"

#include <cstring>

WAVEFORMATEXTENSIBLE MakeWaveFormat(uint32_t sampleRate, uint16_t channels, uint16_t bitsPerSample)
{
    WAVEFORMATEXTENSIBLE format;
    // Leaves dwChannelMask at 0, as nothing below sets it.
    std::memset(&format, 0, sizeof(format));
    format.Format.wFormatTag = 0xFFFE; // extensible
    format.Format.nChannels = channels;
    format.Format.nSamplesPerSec = sampleRate;
    // Two channels of 24 bits give 6 bytes per frame, and 288000 bytes per second at 48000 Hz.
    format.Format.nBlockAlign = static_cast<uint16_t>(channels * (bitsPerSample / 8));
    format.Format.nAvgBytesPerSec = sampleRate * format.Format.nBlockAlign;
    format.Format.wBitsPerSample = bitsPerSample;
    // The bytes after the 18-byte header: 40 - 18.
    format.Format.cbSize = 22;
    format.Samples.wValidBitsPerSample = bitsPerSample;
    // The PCM sub-format 00000001-0000-0010-8000-00AA00389B71.
    format.SubFormat = KGUID{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    return format;
}
