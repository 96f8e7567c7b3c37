#pragma once
// The chip families the driver knows, as data in one place: per hardware
// class its pool tag, the tag of the units and streams it creates, its probe,
// its AudioControl and AudioStreaming variants and what it keeps; the
// endpoint feature records of the classes that answer them by table; the
// feature values of the 8251 chip by customer product.
#include "DriverInterfaces.h"

#include <cstddef>

enum class ChipClass : uint8_t {
    C410B,
    C410LX,
    C8251,
    SV017X1,
    TVL017X1GHS,
    Torvel017X1,
    C8315,
    C8315A,
    C8315B,
    C5061,
    C5063,
    C5063A,
    C5063B,
    C5063C,
    C5063D,
    C5063E,
    C028X1,
    C028X1A,
    SV028X1,
    Pelmar028X1,
    C028X1B,
    Dask028X1,
    C5064,
    C5248,
    C8427X1,
    KPM8427X1GHS,
    QNR8427X1S21PROMAX,
    QNR8427X1S21U,
    C8427X2,
    Count,
};

enum class ChipProbe : uint8_t {
    RegisterFlags, // the 410B kind: flags by product, third value 0
    ByVariantCode, // the 8251: by the chip variant code and the product
    FixedFlags, // the 017X1 family: the row's flags, third value 0
    Uac20Flags, // the 8427X1 family: 0x43E0004, third value 0
    Plain, // the parses and the post-probe hook
    PlainWithoutHook,
    Uac20Generic,
};

// Which chip units the AudioControl parse creates.
enum class ChipControlParse : uint8_t {
    Speaker410B, // chip microphone and speaker/headphone terminals, generic others
    FeatureOnly8251, // the chip feature unit, generic others
    Chip017X1, // chip terminals, feature unit 2 of its own; with the chip selector below
    Chip017X1Selector,
    OutputTypes8315, // chip terminals of a type and DSP flag; other output types refused
    Outputs5061, // as 8315, and the render channel count
    Chip028X1, // chip terminals set the render channel count to 8
    Uac20Chip8427X1, // chip output terminals and feature units of 2.0
    Uac20Generic,
};

struct ChipFamilyRow
{
    ChipClass id;
    const char* name;
    uint32_t objectTag; // the class object's allocation
    uint32_t unitTag; // the units and streams it creates
    ChipProbe probe;
    uint32_t probeFlags; // FixedFlags
    ChipControlParse control;
    // The chip's unit classes name themselves "CUSB<unitPrefix>InputTerminal"
    // and the like; the 028X1 family adds "Unit".
    const char* unitPrefix;
    // The stream classes (null: the generic class) and the periods.
    const char* renderStream;
    const char* captureStream;
    uint32_t renderPeriod;
    // The 8-channel render stream only at a render channel count of 8.
    bool renderByCount;
    bool rates48kOnly; // 410B, 410LX
    bool mixerNodeMute; // the DSP mute node also behind a mixer node
    bool answersAudioHal;
    bool keepsDeviceSwitch;
    bool ownStartStop; // 410B, 410LX: no interrupt thread
    uint32_t requestDelayMs; // after every vendor request (410LX)
    bool recordsByTable;
    // 028X1: the output types the chip terminal takes (bits of 0x0301, 0x0302, 0x0402).
    uint8_t chipOutputTypes;
    const char* featureUnit; // the chip feature unit, null: generic
};

// Output types of the 028X1 family.
constexpr uint8_t ChipOutSpeaker = 0x1;
constexpr uint8_t ChipOutHeadphone = 0x2;
constexpr uint8_t ChipOutHeadset = 0x4;

// One feature record answer: the class (a bit of classes), the direction
// (EndpointCapture or EndpointRender), the AudioControl interface (-1 any),
// the terminal type (-1 any), the flags and the render channel count it sets
// (0: unchanged).
struct ChipRecordRow
{
    uint64_t classes;
    uint32_t direction;
    int acInterface;
    int terminalType;
    uint32_t featureFlags;
    uint32_t renderChannels;
};

// The 8251 chip's values for variant code 6, by customer product.
struct Chip8251Row
{
    uint16_t vendorId; // 0: any
    uint16_t firstProduct;
    uint16_t lastProduct;
    uint32_t featureFlags;
    uint32_t thirdValue;
};

class ChipFamilyTable
{
public:
    static const ChipFamilyRow& row(ChipClass id);
    // The first record row of the class for the request, null when none (the record fails).
    static const ChipRecordRow* record(ChipClass id, uint32_t direction, uint8_t acInterface, uint32_t terminalType);
    static const Chip8251Row& row8251(uint16_t vendorId, uint16_t productId);
    static constexpr uint64_t bit(ChipClass id) { return uint64_t(1) << static_cast<unsigned>(id); }
};
