#pragma once

// The sound kit's parameter blocks, the packet that carries all three from the
// device library to the kit's bridge program through shared memory, and the
// kit's own parameter mapping that its audio-effects plug-in reads. Offsets are
// bytes from the start of their block; numbers are little-endian.

// Microphone-side settings, and the render volume.
struct KitHeaderBlock
{
    static constexpr int Size = 32;
    static constexpr int SampleRate = 4;       // int32, Hz
    static constexpr int MicVolume = 8;        // int32, capture level 0..100
    // One int32 with two readings: the kit keeps its render volume here
    // (0..100); the kit headset of the device library keeps its microphone
    // sensitivity in it.
    static constexpr int RenderVolume = 12;
    static constexpr int MicSensitivity = 12;
    static constexpr int EncIntensity = 16;    // int32
    static constexpr int MagicVoiceOn = 20;
    static constexpr int MagicVoiceType = 21;
    static constexpr int EncOn = 23;
    static constexpr int MicMuted = 24;
    static constexpr int MicSensitivityOn = 27;
    static constexpr int BridgeDefault = 28;   // int32, 12 in the bridge's defaults
};

// Playback-side settings; from offset 35 on the ten EQ bands and the ten
// peaking filters computed from them (KitEqualizer).
struct KitProcessingBlock
{
    static constexpr int Size = 575;
    static constexpr int VirtualSurroundOn = 1;
    static constexpr int SampleRate = 4; // int32, Hz of the filters
    static constexpr int MainVolume = 8;
    static constexpr int LeftVolume = 9;
    static constexpr int RightVolume = 10;
    static constexpr int VolumeMuted = 11;
    static constexpr int InitFlag = 13;
    static constexpr int RoomType = 14;
    static constexpr int SurroundOn = 15;
    static constexpr int SurroundMode = 16;
    static constexpr int PannerLevels = 17; // 16 surround values
    static constexpr int PannerChannels = 8;
    static constexpr int SpatialOn = 33;
    static constexpr int EqOn = 34;
    // The switches and levels: what the bridge forwards when it changes.
    static constexpr int HeadSize = 35;
    static constexpr int Bands = 35;   // 10 x KitEqBand
    static constexpr int Biquads = 175; // 10 x KitBiquad
};

// One equaliser band (14 bytes, packed).
struct KitEqBand
{
    static constexpr int Size = 14;
    static constexpr int Enabled = 0;    // 1 in every default band
    static constexpr int Kind = 1;       // 0 in every default band
    static constexpr int Frequency = 2;  // float32, Hz
    static constexpr int Gain = 6;       // float32, dB
    static constexpr int Bandwidth = 10; // float32, Hz
};

// One peaking filter: a1, a2, b0, b1, b2 as float32, divided by a0.
struct KitBiquad
{
    static constexpr int Size = 20;
    float a1 = 0;
    float a2 = 0;
    float b0 = 1;
    float b1 = 0;
    float b2 = 0;
};

// The gains of the ten EQ bands in whole dB (signed bytes 0..9).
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
    static constexpr int Checksum = 931; // KitCrc32 of bytes 0..930, seed 0xFFFFFFFF
    static constexpr int SampleRateHz = 48000;

    // The shared memory the bridge program polls.
    static constexpr int MappingSize = 8188;
};

// The caller's record of the kit's device-information exports, laid out like
// the packet, with the address of the block that holds the kit's mapping.
struct KitDeviceRecord
{
    static constexpr int Size = 944;
    static constexpr int SharedBlockPointer = 936;
};

// The kit's parameter mapping (SharedBlock::DefaultName): the header and the
// processing block, then the device-present flag the bridge writes.
struct ApoParamMapping
{
    static constexpr int LibrarySize = 8188;
    static constexpr int BridgeSize = 8192;
    static constexpr int Header = 0;
    static constexpr int Processing = 32;
    static constexpr int DevicePresent = 607;
};
