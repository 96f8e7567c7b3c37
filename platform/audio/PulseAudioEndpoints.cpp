#include "PulseAudioEndpoints.h"

#include <QMutexLocker>

#include <pulse/pulseaudio.h>

#include <cmath>

namespace {

// The server's names of the default endpoints: they follow a change of the
// default device without the client asking which one it is.
const char* endpointName(AudioEndpoints::Flow flow)
{
    return flow == AudioEndpoints::Flow::Render ? "@DEFAULT_SINK@" : "@DEFAULT_SOURCE@";
}

struct InfoRequest
{
    pa_threaded_mainloop* loop = nullptr;
    bool done = false;
    bool found = false;
    pa_cvolume volume{};
    bool muted = false;
};

template <typename Info>
void takeInfo(const Info* info, int eol, InfoRequest* request)
{
    if (info) {
        request->found = true;
        request->volume = info->volume;
        request->muted = info->mute != 0;
    }
    if (eol != 0) {
        request->done = true;
        pa_threaded_mainloop_signal(request->loop, 0);
    }
}

void sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    takeInfo(info, eol, static_cast<InfoRequest*>(data));
}

void sourceInfo(pa_context*, const pa_source_info* info, int eol, void* data)
{
    takeInfo(info, eol, static_cast<InfoRequest*>(data));
}

struct SuccessRequest
{
    pa_threaded_mainloop* loop = nullptr;
    bool success = false;
};

void succeeded(pa_context*, int success, void* data)
{
    auto* request = static_cast<SuccessRequest*>(data);
    request->success = success != 0;
    pa_threaded_mainloop_signal(request->loop, 0);
}

float scalarOf(const pa_cvolume& volume)
{
    return float(double(pa_cvolume_max(&volume)) / double(PA_VOLUME_NORM));
}

} // namespace

PulseAudioEndpoints::PulseAudioEndpoints() = default;

PulseAudioEndpoints::~PulseAudioEndpoints()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    disconnectLocked();
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseAudioEndpoints::contextState(pa_context*, void* self)
{
    pa_threaded_mainloop_signal(static_cast<PulseAudioEndpoints*>(self)->m_loop, 0);
}

bool PulseAudioEndpoints::connectLocked()
{
    if (m_context) {
        if (pa_context_get_state(m_context) == PA_CONTEXT_READY)
            return true;
        disconnectLocked();
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "K BAY");
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, &PulseAudioEndpoints::contextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        disconnectLocked();
        return false;
    }
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            disconnectLocked();
            return false;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    pa_context_set_subscribe_callback(
        m_context,
        [](pa_context*, pa_subscription_event_type_t type, uint32_t index, void* self) {
            subscription(nullptr, int(type), index, self);
        },
        this);
    if (pa_operation* operation = pa_context_subscribe(
            m_context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
                                              | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr))
        pa_operation_unref(operation);
    return true;
}

void PulseAudioEndpoints::disconnectLocked()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

bool PulseAudioEndpoints::waitOperationLocked(void* op)
{
    auto* operation = static_cast<pa_operation*>(op);
    if (!operation)
        return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(m_loop);
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

AudioEndpoints::Status PulseAudioEndpoints::infoLocked(Flow flow, Info* info)
{
    InfoRequest request;
    request.loop = m_loop;
    pa_operation* operation = flow == Flow::Render
        ? pa_context_get_sink_info_by_name(m_context, endpointName(flow), &sinkInfo, &request)
        : pa_context_get_source_info_by_name(m_context, endpointName(flow), &sourceInfo, &request);
    if (!waitOperationLocked(operation))
        return Status::Failed;
    if (!request.found || request.volume.channels == 0)
        return Status::NoEndpoint;
    info->channels = request.volume.channels;
    info->scalar = scalarOf(request.volume);
    info->muted = request.muted;
    return Status::Ok;
}

// Runs `step` with the main loop locked and a connection made; a missing server
// is a missing endpoint.
#define WITH_CONNECTION()                                                       \
    if (!m_loop) {                                                              \
        m_loop = pa_threaded_mainloop_new();                                    \
        if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0)                  \
            return Status::Failed;                                              \
    }                                                                           \
    struct Unlock                                                               \
    {                                                                           \
        pa_threaded_mainloop* loop;                                             \
        ~Unlock() { pa_threaded_mainloop_unlock(loop); }                        \
    };                                                                          \
    pa_threaded_mainloop_lock(m_loop);                                          \
    Unlock unlock{m_loop};                                                      \
    if (!connectLocked())                                                       \
        return Status::NoEndpoint;

AudioEndpoints::Status PulseAudioEndpoints::setMasterLevel(Flow flow, float scalar)
{
    if (!(scalar >= 0.0f && scalar <= 1.0f))
        return Status::Failed;
    WITH_CONNECTION()
    Info info;
    const Status found = infoLocked(flow, &info);
    if (found != Status::Ok)
        return found;
    pa_cvolume volume;
    pa_cvolume_set(&volume, info.channels, pa_volume_t(std::lround(double(scalar) * PA_VOLUME_NORM)));
    SuccessRequest request;
    request.loop = m_loop;
    pa_operation* operation = flow == Flow::Render
        ? pa_context_set_sink_volume_by_name(m_context, endpointName(flow), &volume, &succeeded, &request)
        : pa_context_set_source_volume_by_name(m_context, endpointName(flow), &volume, &succeeded, &request);
    return waitOperationLocked(operation) && request.success ? Status::Ok : Status::Failed;
}

AudioEndpoints::Status PulseAudioEndpoints::masterLevel(Flow flow, float* scalar)
{
    WITH_CONNECTION()
    Info info;
    const Status found = infoLocked(flow, &info);
    if (found != Status::Ok)
        return found;
    *scalar = info.scalar;
    return Status::Ok;
}

AudioEndpoints::Status PulseAudioEndpoints::setMuted(Flow flow, bool muted)
{
    WITH_CONNECTION()
    Info info;
    const Status found = infoLocked(flow, &info);
    if (found != Status::Ok)
        return found;
    SuccessRequest request;
    request.loop = m_loop;
    pa_operation* operation = flow == Flow::Render
        ? pa_context_set_sink_mute_by_name(m_context, endpointName(flow), muted, &succeeded, &request)
        : pa_context_set_source_mute_by_name(m_context, endpointName(flow), muted, &succeeded, &request);
    return waitOperationLocked(operation) && request.success ? Status::Ok : Status::Failed;
}

AudioEndpoints::Status PulseAudioEndpoints::isMuted(Flow flow, bool* muted)
{
    WITH_CONNECTION()
    Info info;
    const Status found = infoLocked(flow, &info);
    if (found != Status::Ok)
        return found;
    *muted = info.muted;
    return Status::Ok;
}

#undef WITH_CONNECTION

AudioEndpoints::Status PulseAudioEndpoints::setStreamChannelLevel(Flow, int, float)
{
    return Status::Failed;
}

AudioEndpoints::Status PulseAudioEndpoints::streamChannelLevel(Flow, int, float*)
{
    return Status::Failed;
}

int PulseAudioEndpoints::addListener(Flow flow, Listener listener)
{
    {
        float scalar = 0.0f;
        if (masterLevel(flow, &scalar) != Status::Ok)
            return 0;
    }
    QMutexLocker lock(&m_listenerMutex);
    const int id = m_nextId++;
    m_listeners.insert(id, qMakePair(flow, std::move(listener)));
    return id;
}

void PulseAudioEndpoints::removeListener(int id)
{
    // Listeners run under this lock: once it is taken here none runs any more.
    QMutexLocker lock(&m_listenerMutex);
    m_listeners.remove(id);
}

void PulseAudioEndpoints::subscription(pa_context*, int eventType, unsigned, void* data)
{
    auto* self = static_cast<PulseAudioEndpoints*>(data);
    const int facility = eventType & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    // A change of the default device is a change of the default level too.
    if (facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SERVER)
        self->announce(Flow::Render);
    if (facility == PA_SUBSCRIPTION_EVENT_SOURCE || facility == PA_SUBSCRIPTION_EVENT_SERVER)
        self->announce(Flow::Capture);
}

void PulseAudioEndpoints::announce(Flow flow)
{
    {
        QMutexLocker lock(&m_listenerMutex);
        bool any = false;
        for (const auto& entry : qAsConst(m_listeners))
            any = any || entry.first == flow;
        if (!any)
            return;
    }
    // On the client library's thread: ask for the level and hand it on from the
    // answer, without waiting here.
    struct Request
    {
        PulseAudioEndpoints* self;
        Flow flow;
    };
    auto* request = new Request{this, flow};
    static const auto sinkAnswer = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        auto* r = static_cast<Request*>(data);
        if (info && info->volume.channels > 0) {
            QMutexLocker lock(&r->self->m_listenerMutex);
            for (const auto& entry : qAsConst(r->self->m_listeners)) {
                if (entry.first == r->flow)
                    entry.second(scalarOf(info->volume), info->mute != 0);
            }
        }
        if (eol != 0)
            delete r;
    };
    static const auto sourceAnswer = [](pa_context*, const pa_source_info* info, int eol, void* data) {
        auto* r = static_cast<Request*>(data);
        if (info && info->volume.channels > 0) {
            QMutexLocker lock(&r->self->m_listenerMutex);
            for (const auto& entry : qAsConst(r->self->m_listeners)) {
                if (entry.first == r->flow)
                    entry.second(scalarOf(info->volume), info->mute != 0);
            }
        }
        if (eol != 0)
            delete r;
    };
    pa_operation* operation = flow == Flow::Render
        ? pa_context_get_sink_info_by_name(m_context, endpointName(flow), sinkAnswer, request)
        : pa_context_get_source_info_by_name(m_context, endpointName(flow), sourceAnswer, request);
    if (operation)
        pa_operation_unref(operation);
    else
        delete request;
}

// The maker SystemAudioEndpoints finds in this module (libZorviPulseAudio.so).
extern "C" __attribute__((visibility("default"))) AudioEndpoints* zorviMakePulseAudioEndpoints()
{
    return new PulseAudioEndpoints;
}
