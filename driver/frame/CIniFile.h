#pragma once
// The INI profile in the system folder that presets the driver's "Settings":
// when the file's version (section "VERSION") is newer than the "IniVersion"
// the registry holds, the profile that section "SOLVANE" assigns to the
// device's first hardware identifier is copied into "Settings" value by value
// (a section "[<profile>:<subkey>]" into that subkey). One object lives for
// one device start.
#include "KDeviceObject.h"
#include "KernelFiles.h"
#include "NtStatus.h"

#include <cstdint>

class CIniFile
{
public:
    static constexpr int MaxLine = 4096;
    static constexpr int MaxData = 1024;
    static constexpr int MaxVersionToken = 19;
    static constexpr int MaxProfileToken = 79;
    static constexpr int MaxProfileName = 49;
    static constexpr int MaxSubkey = 80;
    static constexpr int MaxModuleNameBytes = 100;

    // One parsed value line.
    struct ValueLine
    {
        char name[MaxProfileToken + 1];
        uint8_t data[MaxData];
        uint32_t size;
        uint32_t type;
        // The first token's value as a number (the version), when it was one.
        bool firstIsNumber;
        uint32_t firstNumber;
    };

    // Applies a newer profile to the device's "Settings" at device start; a
    // failure on the way leaves the registry as it was and the start goes on.
    static void ApplyAtDeviceStart(KDeviceObject* device);

    // Parses one line (length characters, without its line end): false when
    // it is no value line or is skipped (a token or name over the limit of the
    // section, data over 1024 bytes, no values).
    static bool ParseValueLine(const char* line, int length, bool versionSection, ValueLine* out);

    explicit CIniFile(KDeviceObject* device);
    ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    NTSTATUS IniOpen();
    uint32_t IniGetVersion();
    NTSTATUS IniFindProfile();
    NTSTATUS IniApplyProfile();
    void IniClose();

    // The next line into the line buffer: its length (the characters before
    // the carriage return), or -1 at the end of the file. A line of more than
    // 4096 characters is read to its end and marked over-long; the buffer keeps
    // its first 4096 characters.
    int IniReadLine();
    const char* line() const { return m_line; }
    bool lineTooLong() const { return m_lineTooLong; }
    const char* hardwareId() const { return m_hardwareId; }
    const char* profile() const { return m_profile; }
    const char16_t* path() const { return m_path; }

private:
    NTSTATUS openFile();
    // Reads lines until one is the header given; false at the end of the file.
    bool findSection(const char* header);
    bool readByte(char* byte);

    KDeviceObject* m_device;
    KFile m_file = nullptr;
    NTSTATUS m_ioStatus = STATUS_SUCCESS;
    uint32_t m_position = 0;
    uint32_t m_positionLimit = 0x7FFFFFFF;
    char* m_line = nullptr; // MaxLine + 2 bytes, paged pool
    bool m_lineTooLong = false;
    char m_profile[MaxProfileName + 1] = {};
    char m_hardwareId[100] = {};
    char16_t m_path[100] = {};
};
