#pragma once
// The device object of the driver tests: its software key, hardware key and
// hardware identifiers, and the paths of its "Settings".
#include "KDeviceObject.h"
#include "KernelRegistry.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace DriverTestDevice {
inline const char* driverKey() { return "\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Class\\Media\\0003"; }
inline const char* hardwareKey() { return "\\Registry\\Machine\\System\\CurrentControlSet\\Enum\\USB\\VID_0D8C&PID_0012\\5&1"; }
// The first hardware identifier in upper case.
inline const char* firstHardwareId() { return "USB\\VID_0D8C&PID_0012&REV_0100&MI_00"; }

// Gives a device object (which cannot be copied) the test device's keys and identifiers.
inline void fill(KDeviceObject& device)
{
    device.driverKeyPath = driverKey();
    device.hardwareKeyPath = hardwareKey();
    // The system gives the identifiers in any case; the driver compares them upper-cased.
    device.hardwareIds = u"usb\\vid_0d8c&pid_0012&rev_0100&mi_00";
    device.hardwareIds += char16_t(0);
    device.hardwareIds += u"USB\\VID_0D8C&PID_0012&MI_00";
    device.hardwareIds += char16_t(0);
}

inline std::string settingsPath(const char* subkey = nullptr)
{
    std::string path = std::string(driverKey()) + "\\Settings";
    return subkey ? path + "\\" + subkey : path;
}
// A 4-byte value of "Settings" as the driver stored it; 0xFFFFFFFF when none.
inline uint32_t storedSetting(const char* name)
{
    KernelRegistry::Value value;
    if (!KernelRegistry::value(settingsPath(), name, &value) || value.data.size() < 4)
        return 0xFFFFFFFFu;
    uint32_t word = 0;
    std::memcpy(&word, value.data.data(), 4);
    return word;
}
} // namespace DriverTestDevice
