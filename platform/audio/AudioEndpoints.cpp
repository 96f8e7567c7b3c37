#include "AudioEndpoints.h"

#include "SystemAudioEndpoints.h"

#include <atomic>

namespace {
std::atomic<AudioEndpoints*> installedEndpoints{nullptr};
}

AudioEndpoints::~AudioEndpoints() = default;

AudioEndpoints& AudioEndpoints::current()
{
    AudioEndpoints* endpoints = installedEndpoints.load(std::memory_order_acquire);
    if (endpoints)
        return *endpoints;
    static SystemAudioEndpoints system;
    return system;
}

void AudioEndpoints::install(AudioEndpoints* endpoints)
{
    installedEndpoints.store(endpoints, std::memory_order_release);
}
