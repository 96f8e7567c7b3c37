#pragma once

#include "AudioEndpoints.h"

#include <mutex>

class PluginLibrary;

// The system's endpoints as the process sees them (AudioEndpoints::current()):
// the sound server's, whose client library and its dozen codec libraries live
// in a module of their own (libZorviPulseAudio.so, beside this layer) that is
// loaded at the first call, so that a program which never asks for a level
// never maps them. Without the module every call answers NoEndpoint (a listener
// gets 0) and the log says once why it was not loaded.
class SystemAudioEndpoints : public AudioEndpoints
{
public:
    static constexpr const char* ModuleFile = "libZorviPulseAudio.so";
    // The module's exported maker of its endpoints, owned by the caller.
    static constexpr const char* MakerSymbol = "zorviMakePulseAudioEndpoints";

    SystemAudioEndpoints() = default;
    ~SystemAudioEndpoints() override;
    SystemAudioEndpoints(const SystemAudioEndpoints&) = delete;
    SystemAudioEndpoints& operator=(const SystemAudioEndpoints&) = delete;

    Status setMasterLevel(Flow flow, float scalar) override;
    Status masterLevel(Flow flow, float* scalar) override;
    Status setMuted(Flow flow, bool muted) override;
    Status isMuted(Flow flow, bool* muted) override;
    Status setStreamChannelLevel(Flow flow, int channelIndex, float scalar) override;
    Status streamChannelLevel(Flow flow, int channelIndex, float* scalar) override;
    int addListener(Flow flow, Listener listener) override;
    void removeListener(int id) override;

private:
    // The module's endpoints, loaded by the first caller of any thread; null
    // when the module could not be loaded.
    AudioEndpoints* loaded();

    std::once_flag m_once;
    // Kept mapped for the process's life: the sound server's thread runs its code.
    PluginLibrary* m_module = nullptr;
    AudioEndpoints* m_endpoints = nullptr;
};
