#pragma once
// The registry as the driver sees it: keys named by full paths
// ("\Registry\Machine\..."), names of keys and values compared without regard
// to case, values with a type and their bytes. It is kept in memory; a test
// starts with an empty one and looks at what the driver wrote.
//
// Keys are reached through handles, which driver code closes after each use;
// the registry counts the open ones so that a test can show none is left.
#include "NtStatus.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_MULTI_SZ = 7;

struct KRegistryKeyHandle;
using KRegistryKey = KRegistryKeyHandle*;

// The answer of a value query: the type, the data's length and then the data.
struct KRegistryValueInformation
{
    uint32_t type;
    uint32_t dataLength;
    // followed by dataLength bytes
};

enum class KRegistryAccess { Read, All };

class KernelRegistry
{
public:
    struct Value
    {
        std::string name;
        uint32_t type = REG_BINARY;
        std::vector<uint8_t> data;
    };

    // Opens (create: or creates) the key at the path, relative to parent when
    // one is given; a missing key without create is STATUS_OBJECT_NAME_NOT_FOUND.
    static NTSTATUS openKey(KRegistryKey* key, KRegistryKey parent, const std::string& path,
        KRegistryAccess access, bool create);
    static void closeKey(KRegistryKey key);
    // Writes the value's information into the buffer: STATUS_BUFFER_TOO_SMALL
    // when not even the header fits, STATUS_BUFFER_OVERFLOW (header written)
    // when the data does not; resultLength is the length the whole answer needs.
    static NTSTATUS queryValue(KRegistryKey key, const std::string& name, void* buffer, uint32_t length,
        uint32_t* resultLength);
    static NTSTATUS setValue(KRegistryKey key, const std::string& name, uint32_t type, const void* data,
        uint32_t size);

    // For tests and the environment.
    static void reset();
    static size_t openHandles();
    static bool keyExists(const std::string& fullPath);
    // The value, or false when the key or the value is missing.
    static bool value(const std::string& fullPath, const std::string& name, Value* out);
    static void setValue(const std::string& fullPath, const std::string& name, uint32_t type,
        const std::vector<uint8_t>& data);
    // Every key's full path (in its canonical, upper-case form).
    static std::vector<std::string> keys();
};
