#include "FakeAudioEndpoints.h"

#include <QMutexLocker>

#include <thread>

AudioEndpoints::Status FakeAudioEndpoints::check(Flow flow) const
{
    return m_endpoints[int(flow)].state;
}

AudioEndpoints::Status FakeAudioEndpoints::setMasterLevel(Flow flow, float scalar)
{
    {
        QMutexLocker lock(&m_mutex);
        ++m_setCalls;
        if (check(flow) != Status::Ok)
            return check(flow);
        // The audio system refuses a scalar outside 0.0 to 1.0.
        if (scalar < 0.0f || scalar > 1.0f)
            return Status::Failed;
    }
    // A level this program sets is announced like any other change.
    changeFromOutside(flow, scalar);
    return Status::Ok;
}

AudioEndpoints::Status FakeAudioEndpoints::masterLevel(Flow flow, float* scalar)
{
    QMutexLocker lock(&m_mutex);
    if (check(flow) != Status::Ok)
        return check(flow);
    *scalar = m_endpoints[int(flow)].level;
    return Status::Ok;
}

AudioEndpoints::Status FakeAudioEndpoints::setMuted(Flow flow, bool muted)
{
    QMutexLocker lock(&m_mutex);
    if (check(flow) != Status::Ok)
        return check(flow);
    m_endpoints[int(flow)].muted = muted;
    return Status::Ok;
}

AudioEndpoints::Status FakeAudioEndpoints::isMuted(Flow flow, bool* muted)
{
    QMutexLocker lock(&m_mutex);
    if (check(flow) != Status::Ok)
        return check(flow);
    *muted = m_endpoints[int(flow)].muted;
    return Status::Ok;
}

AudioEndpoints::Status FakeAudioEndpoints::setStreamChannelLevel(Flow flow, int channelIndex, float scalar)
{
    QMutexLocker lock(&m_mutex);
    if (check(flow) != Status::Ok)
        return Status::Failed;
    // A new stream's level lasts as long as the stream, which ends at once.
    if (channelIndex < 0 || channelIndex >= m_endpoints[int(flow)].channels || scalar < 0.0f || scalar > 1.0f)
        return Status::Failed;
    return Status::Ok;
}

AudioEndpoints::Status FakeAudioEndpoints::streamChannelLevel(Flow flow, int channelIndex, float* scalar)
{
    QMutexLocker lock(&m_mutex);
    if (check(flow) != Status::Ok)
        return Status::Failed;
    if (channelIndex < 0 || channelIndex >= m_endpoints[int(flow)].channels)
        return Status::Failed;
    // A fresh stream plays at full level.
    *scalar = 1.0f;
    return Status::Ok;
}

int FakeAudioEndpoints::addListener(Flow flow, Listener listener)
{
    QMutexLocker lock(&m_mutex);
    if (check(flow) != Status::Ok)
        return 0;
    const int id = m_nextId++;
    m_listeners.insert(id, qMakePair(flow, std::move(listener)));
    return id;
}

void FakeAudioEndpoints::removeListener(int id)
{
    QMutexLocker lock(&m_mutex);
    m_listeners.remove(id);
}

void FakeAudioEndpoints::setState(Flow flow, Status state)
{
    QMutexLocker lock(&m_mutex);
    m_endpoints[int(flow)].state = state;
}

void FakeAudioEndpoints::changeFromOutside(Flow flow, float scalar)
{
    QList<Listener> listeners;
    bool muted = false;
    {
        QMutexLocker lock(&m_mutex);
        m_endpoints[int(flow)].level = scalar;
        muted = m_endpoints[int(flow)].muted;
        for (const auto& entry : qAsConst(m_listeners)) {
            if (entry.first == flow)
                listeners.append(entry.second);
        }
    }
    std::thread notifier([&listeners, scalar, muted] {
        for (const Listener& listener : listeners)
            listener(scalar, muted);
    });
    notifier.join();
}

float FakeAudioEndpoints::storedLevel(Flow flow) const
{
    QMutexLocker lock(&m_mutex);
    return m_endpoints[int(flow)].level;
}

bool FakeAudioEndpoints::storedMute(Flow flow) const
{
    QMutexLocker lock(&m_mutex);
    return m_endpoints[int(flow)].muted;
}

int FakeAudioEndpoints::listenerCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_listeners.size();
}

int FakeAudioEndpoints::setCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_setCalls;
}
