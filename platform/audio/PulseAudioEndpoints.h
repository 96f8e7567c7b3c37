#pragma once

#include "AudioEndpoints.h"

#include <QMap>
#include <QMutex>
#include <QPair>

struct pa_context;
struct pa_threaded_mainloop;

// The endpoints of the sound server (PulseAudio, or PipeWire through its
// PulseAudio service): the default sink for playback, the default source for
// recording. The connection is made on first use and kept; without a server
// every call answers NoEndpoint at once (the server is never spawned). Change
// notifications arrive on the client library's own thread.
//
// Stream channel levels are not offered: they answer Failed.
class PulseAudioEndpoints : public AudioEndpoints
{
public:
    PulseAudioEndpoints();
    ~PulseAudioEndpoints() override;

    Status setMasterLevel(Flow flow, float scalar) override;
    Status masterLevel(Flow flow, float* scalar) override;
    Status setMuted(Flow flow, bool muted) override;
    Status isMuted(Flow flow, bool* muted) override;
    Status setStreamChannelLevel(Flow flow, int channelIndex, float scalar) override;
    Status streamChannelLevel(Flow flow, int channelIndex, float* scalar) override;
    int addListener(Flow flow, Listener listener) override;
    void removeListener(int id) override;

private:
    struct Info
    {
        unsigned channels = 0;
        float scalar = 0.0f;
        bool muted = false;
    };
    // Connects when not connected; false when no server answers. Called and
    // returning with the main loop locked.
    bool connectLocked();
    void disconnectLocked();
    // Ok with the endpoint's volume and mute state; Failed when the server gave
    // no answer, NoEndpoint when it has no such endpoint.
    Status infoLocked(Flow flow, Info* info);
    bool waitOperationLocked(void* operation);
    void announce(Flow flow);

    static void contextState(pa_context* context, void* self);
    static void subscription(pa_context* context, int eventType, unsigned index, void* self);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    bool m_subscribed = false;
    QMutex m_listenerMutex;
    QMap<int, QPair<Flow, Listener>> m_listeners;
    int m_nextId = 1;
};
