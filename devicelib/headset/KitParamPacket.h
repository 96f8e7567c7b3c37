#pragma once

// The sound kit's parameter blocks and the packet that carries all three to the
// kit's bridge program through shared memory. Offsets are bytes from the start
// of their block; numbers are little-endian.

// Microphone-side settings.
struct KitHeaderBlock
{
    static constexpr int Size = 32;
    static constexpr int SampleRate = 4;       // uint32, Hz
    static constexpr int MicVolume = 8;        // uint32, capture level 0..100
    static constexpr int MicSensitivity = 12;  // uint32
    static constexpr int EncIntensity = 16;    // uint32
    static constexpr int MagicVoiceOn = 20;
    static constexpr int MagicVoiceType = 21;
    static constexpr int EncOn = 23;
    static constexpr int MicMuted = 24;
    static constexpr int MicSensitivityOn = 27;
};

// Playback-side settings; from offset 35 on the kit's EQ band and filter
// records, which the headset carries through unchanged.
struct KitProcessingBlock
{
    static constexpr int Size = 575;
    static constexpr int VirtualSurroundOn = 1;
    static constexpr int SampleRate = 4; // uint32
    static constexpr int MainVolume = 8;
    static constexpr int LeftVolume = 9;
    static constexpr int RightVolume = 10;
    static constexpr int VolumeMuted = 11;
    static constexpr int InitFlag = 13;
    static constexpr int RoomType = 14;
    static constexpr int SurroundOn = 15;
    static constexpr int SurroundMode = 16;
    static constexpr int PannerLevels = 17; // 8 channels
    static constexpr int PannerChannels = 8;
    static constexpr int SpatialOn = 33;
    static constexpr int EqOn = 34;
};

// The gains of the ten EQ bands in dB (signed bytes).
struct KitEqGains
{
    static constexpr int Size = 32;
    static constexpr int Bands = 10;
};

struct KitParamPacket
{
    static constexpr int Size = 935;
    static constexpr int Header = 0;
    static constexpr int Processing = 32;
    static constexpr int Reserved = 607; // 292 zero bytes
    static constexpr int EqGains = 899;
    static constexpr int Checksum = 931; // CRC-32/JAMCRC of bytes 0..930
    static constexpr int SampleRateHz = 48000;

    // The shared memory the bridge program polls.
    static constexpr int MappingSize = 8188;
};
