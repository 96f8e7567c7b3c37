#pragma once

#include <atomic>

class HeadPhone;

// What the audio system calls on every change of the playback master level,
// from a thread of its own. It reads only its headset and emits the headset's
// signal, which reaches the GUI thread queued. Reference counted: the monitor
// holds one reference, the registration with the audio system another; the
// last release deletes it.
class VolumeCallback
{
public:
    explicit VolumeCallback(HeadPhone* headPhone);

    int AddRef();
    int Release();
    // The new master level as a scalar from 0.0 to 1.0; the mute flag is not
    // looked at.
    void OnNotify(float masterScalar);

private:
    ~VolumeCallback() = default;

    std::atomic<int> refCount{1};
    HeadPhone* const headPhone;
};
