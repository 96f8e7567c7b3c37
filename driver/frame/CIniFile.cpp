#include "CIniFile.h"

#include "DriverSettings.h"
#include "KernelPool.h"
#include "KernelRegistry.h"

#include <cctype>
#include <cstring>
#include <new>

namespace {
constexpr uint32_t iniObjectTag = PoolTag("PINI");
constexpr uint32_t iniBufferTag = PoolTag(" INI");
constexpr uint32_t wideBufferBytes = 1000;
const char defaultModuleName[] = "ZORVI_TZ4.INI";
const char16_t systemRoot[] = u"\\SystemRoot\\";

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Whether the line begins with the text, compared with regard to case.
bool beginsWith(const char* line, int length, const char* text)
{
    const int n = static_cast<int>(std::strlen(text));
    return n <= length && std::memcmp(line, text, static_cast<size_t>(n)) == 0;
}

// A module name is a bare file name: no separator, drive colon or parent step
// may turn the path away from the system folder.
bool isBareFileName(const char16_t* name, int length)
{
    if (length == 0)
        return false;
    for (int i = 0; i < length; ++i) {
        const char16_t c = name[i];
        if (c == u'\\' || c == u'/' || c == u':')
            return false;
        if (c == u'.' && i + 1 < length && name[i + 1] == u'.')
            return false;
    }
    return true;
}
} // namespace

CIniFile::CIniFile(KDeviceObject* device)
    : m_device(device)
{
}

CIniFile::~CIniFile()
{
    IniClose();
    if (m_line)
        ExFreePoolWithTag(m_line, iniBufferTag);
}

NTSTATUS CIniFile::IniOpen()
{
    auto* wide = static_cast<char16_t*>(ExAllocatePoolWithTag(PoolType::Paged, wideBufferBytes, iniBufferTag));
    if (!m_line)
        m_line = static_cast<char*>(ExAllocatePoolWithTag(PoolType::Paged, MaxLine + 2, iniBufferTag));
    if (!wide || !m_line) {
        if (wide)
            ExFreePoolWithTag(wide, iniBufferTag);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    uint32_t got = 0;
    const NTSTATUS status = GetDeviceProperty(m_device, KDeviceProperty::HardwareId, wide, wideBufferBytes, &got);
    if (NT_SUCCESS(status)) {
        const size_t wideChars = wideBufferBytes / sizeof(char16_t);
        size_t i = 0;
        for (; i < wideChars && i + 1 < sizeof m_hardwareId && wide[i]; ++i)
            m_hardwareId[i] = upper(wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?');
        m_hardwareId[i] = 0;
    }

    // The file's name: "ModuleName" of "Settings" when it is a bare file name.
    char16_t name[MaxModuleNameBytes / 2 + 1] = {};
    int nameLength = 0;
    if (NT_SUCCESS(AccessSettingsValue(m_device, SettingsRead, name, MaxModuleNameBytes, "ModuleName"))) {
        while (nameLength < MaxModuleNameBytes / 2 && name[nameLength])
            ++nameLength;
    }
    if (!isBareFileName(name, nameLength)) {
        nameLength = 0;
        for (const char* c = defaultModuleName; *c; ++c)
            name[nameLength++] = static_cast<char16_t>(*c);
    }
    int at = 0;
    for (const char16_t* c = systemRoot; *c; ++c)
        m_path[at++] = *c;
    for (int i = 0; i < nameLength && at + 1 < 100; ++i)
        m_path[at++] = name[i];
    m_path[at] = 0;

    ExFreePoolWithTag(wide, iniBufferTag);
    return status;
}

NTSTATUS CIniFile::openFile()
{
    IniClose();
    m_position = 0;
    if (!m_line || !m_path[0])
        return STATUS_UNSUCCESSFUL;
    m_ioStatus = KernelFiles::openForReading(&m_file, m_path);
    return m_ioStatus;
}

void CIniFile::IniClose()
{
    if (m_file) {
        KernelFiles::close(m_file);
        m_file = nullptr;
    }
}

bool CIniFile::readByte(char* byte)
{
    if (!m_file || m_position >= m_positionLimit)
        return false;
    uint32_t got = 0;
    m_ioStatus = KernelFiles::read(m_file, m_position, byte, 1, &got);
    return NT_SUCCESS(m_ioStatus) && got == 1;
}

int CIniFile::IniReadLine()
{
    int count = 0;
    m_lineTooLong = false;
    char byte = 0;
    bool any = false;
    for (;;) {
        if (!readByte(&byte))
            break;
        any = true;
        ++m_position;
        if (byte == '\r') {
            char next = 0;
            if (readByte(&next) && next == '\n')
                ++m_position;
            break;
        }
        if (count < MaxLine)
            m_line[count++] = byte;
        else
            m_lineTooLong = true;
    }
    if (!any)
        return -1;
    m_line[count] = '\r';
    m_line[count + 1] = '\n';
    return count;
}

bool CIniFile::findSection(const char* header)
{
    for (int length; (length = IniReadLine()) >= 0;) {
        if (!m_lineTooLong && beginsWith(m_line, length, header))
            return true;
    }
    return false;
}

bool CIniFile::ParseValueLine(const char* line, int length, bool versionSection, ValueLine* out)
{
    const int limit = versionSection ? MaxVersionToken : MaxProfileToken;
    int at = 0;
    while (at < length && isBlank(line[at]))
        ++at;
    if (at >= length || line[at] == '\r' || line[at] == ';' || line[at] == '[')
        return false;
    int nameLength = 0;
    while (at < length && !isBlank(line[at]) && line[at] != '=' && line[at] != '\r') {
        if (nameLength >= limit)
            return false;
        out->name[nameLength++] = line[at++];
    }
    out->name[nameLength] = 0;
    while (at < length && isBlank(line[at]))
        ++at;
    if (nameLength == 0 || at >= length || line[at] != '=')
        return false;
    ++at;

    out->size = 0;
    out->type = REG_BINARY;
    out->firstIsNumber = false;
    out->firstNumber = 0;
    int tokens = 0;
    for (;;) {
        while (at < length && (isBlank(line[at]) || line[at] == ','))
            ++at;
        if (at >= length || line[at] == ';' || line[at] == '\r')
            break;
        const int start = at;
        while (at < length && !isBlank(line[at]) && line[at] != ',' && line[at] != ';' && line[at] != '\r')
            ++at;
        const int tokenLength = at - start;
        if (tokenLength > limit)
            return false;
        const char* token = line + start;
        if (isDigit(token[0])) {
            const bool hex = tokenLength >= 2 && token[0] == '0' && token[1] == 'x';
            if (hex && tokenLength == 4 && hexValue(token[2]) >= 0 && hexValue(token[3]) >= 0) {
                if (out->size + 1 > MaxData)
                    return false;
                const uint8_t byte = static_cast<uint8_t>(hexValue(token[2]) * 16 + hexValue(token[3]));
                out->data[out->size++] = byte;
                if (tokens == 0) {
                    out->firstIsNumber = true;
                    out->firstNumber = byte;
                }
            } else {
                uint32_t number = 0;
                if (hex) {
                    for (int i = 2; i < tokenLength && hexValue(token[i]) >= 0; ++i)
                        number = number * 16 + static_cast<uint32_t>(hexValue(token[i]));
                } else {
                    for (int i = 0; i < tokenLength && isDigit(token[i]); ++i)
                        number = number * 10 + static_cast<uint32_t>(token[i] - '0');
                }
                if (out->size + 4 > MaxData)
                    return false;
                for (int i = 0; i < 4; ++i)
                    out->data[out->size++] = static_cast<uint8_t>(number >> (8 * i));
                if (tokens == 0) {
                    out->firstIsNumber = true;
                    out->firstNumber = number;
                }
            }
            out->type = REG_BINARY;
        } else if (versionSection) {
            // The version section holds numbers only; a word there is no value.
            continue;
        } else {
            // A string: wide characters without a terminating zero.
            if (out->size + 2 * static_cast<uint32_t>(tokenLength) > MaxData)
                return false;
            for (int i = 0; i < tokenLength; ++i) {
                out->data[out->size++] = static_cast<uint8_t>(token[i]);
                out->data[out->size++] = 0;
            }
            out->type = REG_SZ;
        }
        ++tokens;
    }
    return tokens > 0;
}

uint32_t CIniFile::IniGetVersion()
{
    uint32_t version = 0;
    if (!NT_SUCCESS(openFile()))
        return 0;
    if (findSection("[VERSION]")) {
        ValueLine value;
        for (int length; (length = IniReadLine()) >= 0;) {
            if (length > 0 && m_line[0] == '[')
                break;
            if (!m_lineTooLong && ParseValueLine(m_line, length, true, &value) && value.firstIsNumber) {
                version = value.firstNumber;
                break;
            }
        }
    }
    IniClose();
    return version;
}

NTSTATUS CIniFile::IniFindProfile()
{
    m_profile[0] = 0;
    if (!NT_SUCCESS(openFile()))
        return STATUS_UNSUCCESSFUL;
    const int idLength = static_cast<int>(std::strlen(m_hardwareId));
    if (idLength > 0 && findSection("[SOLVANE]")) {
        for (int length; (length = IniReadLine()) >= 0;) {
            if (length > 0 && m_line[0] == '[')
                break;
            if (m_lineTooLong || length < idLength)
                continue;
            bool matches = true;
            for (int i = 0; i < idLength && matches; ++i)
                matches = upper(m_line[i]) == m_hardwareId[i];
            if (!matches)
                continue;
            // After the identifier and its blanks comes the "=", then the name.
            int at = idLength;
            while (at < length && isBlank(m_line[at]))
                ++at;
            if (at >= length)
                continue;
            ++at;
            while (at < length && isBlank(m_line[at]))
                ++at;
            int nameLength = 0;
            bool tooLong = false;
            while (at < length && !isBlank(m_line[at]) && m_line[at] != ';' && m_line[at] != '\r') {
                if (nameLength >= MaxProfileName) {
                    tooLong = true;
                    break;
                }
                m_profile[nameLength++] = m_line[at++];
            }
            m_profile[nameLength] = 0;
            if (tooLong) {
                // A name over the limit names no section.
                m_profile[0] = 0;
                break;
            }
            return STATUS_SUCCESS;
        }
    }
    IniClose();
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS CIniFile::IniApplyProfile()
{
    if (!m_file)
        return STATUS_UNSUCCESSFUL;
    const int profileLength = static_cast<int>(std::strlen(m_profile));
    bool applied = false;
    bool haveLine = false;
    int length = 0;
    ValueLine value;
    for (;;) {
        if (!haveLine && (length = IniReadLine()) < 0)
            break;
        haveLine = false;
        if (m_lineTooLong || length < profileLength + 2 || m_line[0] != '['
            || std::memcmp(m_line + 1, m_profile, static_cast<size_t>(profileLength)) != 0)
            continue;
        // "[<profile>]" or "[<profile>:<subkey>]".
        const char after = m_line[1 + profileLength];
        char subkey[MaxSubkey + 1] = {};
        if (after == ':') {
            int at = 2 + profileLength;
            int subkeyLength = 0;
            bool ok = false;
            while (at < length) {
                if (m_line[at] == ']') {
                    ok = subkeyLength > 0;
                    break;
                }
                if (subkeyLength >= MaxSubkey)
                    break;
                subkey[subkeyLength++] = m_line[at++];
            }
            if (!ok)
                continue;
        } else if (after != ']') {
            continue;
        }
        applied = true;
        while ((length = IniReadLine()) >= 0) {
            if (length > 0 && m_line[0] == '[') {
                haveLine = true;
                break;
            }
            if (m_lineTooLong || !ParseValueLine(m_line, length, false, &value))
                continue;
            AccessSettingsKeyValue(m_device, SettingsWrite, after == ':' ? subkey : nullptr, value.name, value.type,
                value.data, value.size);
        }
        if (!haveLine)
            break;
    }
    return applied ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

void CIniFile::ApplyAtDeviceStart(KDeviceObject* device)
{
    void* memory = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(CIniFile), iniObjectTag);
    if (!memory)
        return;
    auto* ini = new (memory) CIniFile(device);
    if (NT_SUCCESS(ini->IniOpen())) {
        uint32_t version = ini->IniGetVersion();
        uint32_t stored = 0;
        if (!NT_SUCCESS(AccessSettingsValue(device, SettingsRead, &stored, sizeof stored, "IniVersion")))
            stored = 0;
        if (stored < version && NT_SUCCESS(ini->IniFindProfile()) && NT_SUCCESS(ini->IniApplyProfile()))
            AccessSettingsValue(device, SettingsWrite, &version, sizeof version, "IniVersion");
    }
    ini->~CIniFile();
    ExFreePoolWithTag(memory, iniObjectTag);
}
