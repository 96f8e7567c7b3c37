#pragma once

#include "KitCommonGlobal.h"

// The master volume and mute of the system's default playback (data flow 0) or
// recording (1) endpoint, in percent, through the platform's audio endpoints.
// Each call stands alone; a failing step gives the default result: 0 for the
// setters and the mute reading, 50 for the volume reading.
class KITCOMMON_EXPORT KitEndpointVolume
{
public:
    static constexpr int UnreadableVolume = 50;

    // 1 when the level volume / 100 was set; a volume outside 0..100 goes to
    // the endpoint as it is, which takes it or refuses it.
    static int SetVolume(int volume, int dataFlow);
    // The level x 100 truncated toward zero, at most 100.
    static int GetEndpointVolume(int dataFlow);
    static int SetMute(int mute, int dataFlow);
    static int GetMute(int dataFlow);
};
