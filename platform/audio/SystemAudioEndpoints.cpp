#include "SystemAudioEndpoints.h"

#include "PluginLibrary.h"

#include <QDebug>

SystemAudioEndpoints::~SystemAudioEndpoints()
{
    delete m_endpoints;
}

AudioEndpoints* SystemAudioEndpoints::loaded()
{
    std::call_once(m_once, [this] {
        QString error;
        m_module = new PluginLibrary;
        using Maker = AudioEndpoints* (*)();
        const auto make = reinterpret_cast<Maker>(
            m_module->loadBesidePlatform(QString::fromLatin1(ModuleFile), MakerSymbol, &error));
        m_endpoints = make ? make() : nullptr;
        if (!m_endpoints)
            qWarning("Sound server endpoints not loaded: %s", qPrintable(error));
    });
    return m_endpoints;
}

AudioEndpoints::Status SystemAudioEndpoints::setMasterLevel(Flow flow, float scalar)
{
    AudioEndpoints* endpoints = loaded();
    return endpoints ? endpoints->setMasterLevel(flow, scalar) : Status::NoEndpoint;
}

AudioEndpoints::Status SystemAudioEndpoints::masterLevel(Flow flow, float* scalar)
{
    AudioEndpoints* endpoints = loaded();
    return endpoints ? endpoints->masterLevel(flow, scalar) : Status::NoEndpoint;
}

AudioEndpoints::Status SystemAudioEndpoints::setMuted(Flow flow, bool muted)
{
    AudioEndpoints* endpoints = loaded();
    return endpoints ? endpoints->setMuted(flow, muted) : Status::NoEndpoint;
}

AudioEndpoints::Status SystemAudioEndpoints::isMuted(Flow flow, bool* muted)
{
    AudioEndpoints* endpoints = loaded();
    return endpoints ? endpoints->isMuted(flow, muted) : Status::NoEndpoint;
}

AudioEndpoints::Status SystemAudioEndpoints::setStreamChannelLevel(Flow flow, int channelIndex, float scalar)
{
    AudioEndpoints* endpoints = loaded();
    return endpoints ? endpoints->setStreamChannelLevel(flow, channelIndex, scalar) : Status::NoEndpoint;
}

AudioEndpoints::Status SystemAudioEndpoints::streamChannelLevel(Flow flow, int channelIndex, float* scalar)
{
    AudioEndpoints* endpoints = loaded();
    return endpoints ? endpoints->streamChannelLevel(flow, channelIndex, scalar) : Status::NoEndpoint;
}

int SystemAudioEndpoints::addListener(Flow flow, Listener listener)
{
    AudioEndpoints* endpoints = loaded();
    return endpoints ? endpoints->addListener(flow, std::move(listener)) : 0;
}

void SystemAudioEndpoints::removeListener(int id)
{
    AudioEndpoints* endpoints = loaded();
    if (endpoints)
        endpoints->removeListener(id);
}
