#pragma once

#include <functional>

// The system's default playback and recording endpoints: their master level
// (a scalar from 0.0 to 1.0), their mute state and a notification of every
// change of a master level. A missing endpoint (no sound server, no default
// device) is told apart from a step that failed; nothing throws.
//
// Listeners are called on a thread of the audio system, never on the caller's:
// whoever reaches a GUI object from there goes through a queued signal.
class AudioEndpoints
{
public:
    enum class Flow { Render = 0, Capture = 1 };
    enum class Status { Ok, NoEndpoint, Failed };
    using Listener = std::function<void(float scalar, bool muted)>;

    virtual ~AudioEndpoints();

    virtual Status setMasterLevel(Flow flow, float scalar) = 0;
    virtual Status masterLevel(Flow flow, float* scalar) = 0;
    virtual Status setMuted(Flow flow, bool muted) = 0;
    virtual Status isMuted(Flow flow, bool* muted) = 0;
    // The level of one channel (index from 0) of a new shared stream on the
    // default endpoint; the endpoint's own levels do not change.
    virtual Status setStreamChannelLevel(Flow flow, int channelIndex, float scalar) = 0;
    virtual Status streamChannelLevel(Flow flow, int channelIndex, float* scalar) = 0;

    // Registers a listener for changes of the default endpoint's master level;
    // a positive id, or 0 when the endpoint cannot be watched.
    virtual int addListener(Flow flow, Listener listener) = 0;
    // After this returns the listener is never called again.
    virtual void removeListener(int id) = 0;

    static AudioEndpoints& current();
    // Installs endpoints for the whole process; nullptr restores the system's.
    static void install(AudioEndpoints* endpoints);
};
