#pragma once

#include "AudioEndpoints.h"

#include <QMap>
#include <QMutex>
#include <QVector>

// Endpoints held in memory: each flow's endpoint may be missing or made to fail,
// and a change can be announced from another thread, as the audio system does.
class FakeAudioEndpoints : public AudioEndpoints
{
public:
    Status setMasterLevel(Flow flow, float scalar) override;
    Status masterLevel(Flow flow, float* scalar) override;
    Status setMuted(Flow flow, bool muted) override;
    Status isMuted(Flow flow, bool* muted) override;
    Status setStreamChannelLevel(Flow flow, int channelIndex, float scalar) override;
    Status streamChannelLevel(Flow flow, int channelIndex, float* scalar) override;
    int addListener(Flow flow, Listener listener) override;
    void removeListener(int id) override;

    // Ok: the endpoint exists; NoEndpoint: none; Failed: every step fails.
    void setState(Flow flow, Status state);
    // Another program changes the master level: the listeners of that flow hear
    // of it on a thread of their own, which has ended when this returns.
    void changeFromOutside(Flow flow, float scalar);
    float storedLevel(Flow flow) const;
    bool storedMute(Flow flow) const;
    int listenerCount() const;
    int setCalls() const;

private:
    struct Endpoint
    {
        Status state = Status::Ok;
        float level = 0.5f;
        bool muted = false;
        int channels = 2;
    };
    Status check(Flow flow) const;

    mutable QMutex m_mutex;
    Endpoint m_endpoints[2];
    QMap<int, QPair<Flow, Listener>> m_listeners;
    int m_nextId = 1;
    int m_setCalls = 0;
};
