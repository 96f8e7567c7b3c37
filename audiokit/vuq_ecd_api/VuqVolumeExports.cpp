/*
 * Forwards volume and mute calls to KitEndpointVolume and returns its results unchanged; the last
 * argument of the two volume functions is ignored.
 */
#include "VuqEcdApi.h"

#include "KitEndpointVolume.h"

extern "C" {

int _SetVolum(int volume, int dataFlow, int)
{
    return KitEndpointVolume::SetVolume(volume, dataFlow);
}

int _getVolum(int dataFlow, int)
{
    return KitEndpointVolume::GetEndpointVolume(dataFlow);
}

int _SetMasterMute(int mute, int dataFlow)
{
    return KitEndpointVolume::SetMute(mute, dataFlow);
}

int _GetMasterMute(int dataFlow)
{
    return KitEndpointVolume::GetMute(dataFlow);
}

} // extern "C"
