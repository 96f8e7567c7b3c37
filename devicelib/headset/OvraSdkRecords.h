#pragma once

#include <QtGlobal>

// The plain records and entry points of the effects interface library, as the
// library takes and gives them. Every entry point returns a 32-bit result code,
// 0 for success. A data block is the triple (type code, count, pointer to
// `count` elements); a block the library returns goes back to SvFreeData
// exactly as it came.
namespace OvraSdk {

// Type codes of a block's elements.
constexpr qint32 TypeNone = 0;
constexpr qint32 TypeTextOrEndpoint = 1; // text pointers sent; 16-byte identifiers returned
constexpr qint32 TypeInt = 2;
constexpr qint32 TypeFloat = 3;
constexpr qint32 TypeInt3 = 5;
constexpr qint32 TypeIntFloat = 6;
constexpr qint32 TypeFlagInt = 7;

struct Endpoint
{
    unsigned char bytes[16];
};

struct LogSettingsRecord
{
    qint32 value1;
    const char16_t* text;
    qint32 value2;
    qint32 value3;
};

struct EventSettingsRecord
{
    quint32 value1;
    quint32 value2;
};

struct IntFloatRecord
{
    qint32 value;
    float number;
};

struct FlagIntRecord
{
    qint32 flag;
    qint32 value;
};

struct PairRecord
{
    qint32 value;
    const char16_t* text;
};

extern "C" {
using InitFn = qint32 (*)();
using DeinitFn = qint32 (*)();
using GetSettingsFn = qint32 (*)(qint32* type, qint32* count, void** block);
using SetSettingsFn = qint32 (*)(qint32 type, qint32 count, const void* block);
using GetAudioEndpointFn = qint32 (*)(qint32* type, qint32* count, void** block);
using GetPropertyFn = qint32 (*)(const Endpoint* endpoint, const char16_t* key, qint32 inType, qint32 inCount,
                                 const void* inBlock, qint32* outType, qint32* outCount, void** outBlock);
using SetPropertyFn = qint32 (*)(const Endpoint* endpoint, const char16_t* key, qint32 type, qint32 count,
                                 const void* block);
using StopAudioFn = qint32 (*)(const Endpoint* endpoint);
using PlayAudioFn = qint32 (*)(const Endpoint* endpoint, const char16_t* text, qint32 value, qint32 flag);
using FreeDataFn = qint32 (*)(qint32 type, qint32 count, void* block);
}

} // namespace OvraSdk
