#pragma once

// The kit's life cycle as the host program drives it: install the plug-in and
// record the host's folder, count the kit's devices, fill and store the
// parameter blocks of the host's KitDeviceRecord (and the plug-in's mapping),
// and uninstall everything again.
class KitLifecycle
{
public:
    static constexpr int RestartFailed = -2;
    static constexpr int PluginNotUnregistered = -3;

    static int init();
    static int getDeviceCount();
    static int getDeviceInfo(int deviceIndex, unsigned char* record);
    // type 1 header, 2 processing block, 3 EQ gains; -2 for any other.
    static int setDeviceProperty(unsigned char* record, int type, const unsigned char* source);
    // Closes and frees the record's mapping block and clears its pointer.
    static int releaseDeviceInfo(unsigned char* record);
    static int unInit();
};
