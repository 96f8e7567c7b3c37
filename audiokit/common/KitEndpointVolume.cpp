#include "KitEndpointVolume.h"

#include "AudioEndpoints.h"

#include <algorithm>

namespace {

bool flowOf(int dataFlow, AudioEndpoints::Flow* flow)
{
    if (dataFlow != int(AudioEndpoints::Flow::Render) && dataFlow != int(AudioEndpoints::Flow::Capture))
        return false;
    *flow = AudioEndpoints::Flow(dataFlow);
    return true;
}

} // namespace

int KitEndpointVolume::SetVolume(int volume, int dataFlow)
{
    AudioEndpoints::Flow flow;
    if (!flowOf(dataFlow, &flow))
        return 0;
    return AudioEndpoints::current().setMasterLevel(flow, float(volume / 100.0)) == AudioEndpoints::Status::Ok ? 1 : 0;
}

int KitEndpointVolume::GetEndpointVolume(int dataFlow)
{
    AudioEndpoints::Flow flow;
    float scalar = 0;
    if (!flowOf(dataFlow, &flow) || AudioEndpoints::current().masterLevel(flow, &scalar) != AudioEndpoints::Status::Ok)
        return UnreadableVolume;
    return std::min(100, int(double(scalar) * 100.0));
}

int KitEndpointVolume::SetMute(int mute, int dataFlow)
{
    AudioEndpoints::Flow flow;
    if (!flowOf(dataFlow, &flow))
        return 0;
    return AudioEndpoints::current().setMuted(flow, mute != 0) == AudioEndpoints::Status::Ok ? 1 : 0;
}

int KitEndpointVolume::GetMute(int dataFlow)
{
    AudioEndpoints::Flow flow;
    bool muted = false;
    if (!flowOf(dataFlow, &flow) || AudioEndpoints::current().isMuted(flow, &muted) != AudioEndpoints::Status::Ok)
        return 0;
    return muted ? 1 : 0;
}
