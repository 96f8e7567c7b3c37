#include "VolumeCallback.h"

#include "HeadPhone.h"

#include <algorithm>
#include <cmath>

VolumeCallback::VolumeCallback(HeadPhone* owner)
    : headPhone(owner)
{
}

int VolumeCallback::AddRef()
{
    return ++refCount;
}

int VolumeCallback::Release()
{
    const int count = --refCount;
    if (count == 0)
        delete this;
    return count;
}

void VolumeCallback::OnNotify(float masterScalar)
{
    if (!headPhone)
        return;
    const int level = int(std::floor(double(masterScalar) * 100.0 + 0.5));
    emit headPhone->systemVolumeChanged(std::clamp(level, 0, 100));
}
