/*
 * Keeps one pointer for each shared service: a setter stores it, the matching getter hands it
 * back, and it is null until something is set. The setters take no ownership and delete nothing,
 * so whoever sets an object must keep it alive or set null again. The configuration manager is the
 * exception: it is created, wired, retired and replaced here, with this object as its parent.
 * Pointer hooks are not stored at all; a call makes a new one through the factory.
 */
#include "PointerCenter.h"

#include "ConfigManager.h"
#include "DeviceConfigEngine.h"
#include "DeviceRequestQueue.h"
#include "KbConfigManager.h"
#include "MsConfigManager.h"

PointerCenter* PointerCenter::getInstance()
{
    // The configuration manager that this object still owns when the program ends
    // lets go of its profile in the profile engine: the engine is made first, so
    // that it is destroyed after this object.
    DeviceConfigEngine::instance();
    static PointerCenter instance;
    return &instance;
}

void PointerCenter::createConfigManager(int deviceType, const QString& deviceName, int chipType, DeviceRequestQueue* reader)
{
    if (m_configManager) {
        // The old manager lives on until the event loop deletes it. With both directions cut
        // first, a read answer from this queue can no longer reach it, and nothing it emits during
        // the two calls below turns into a device request.
        if (reader)
            QObject::disconnect(m_configManager, nullptr, reader, nullptr);
        if (reader)
            QObject::disconnect(reader, nullptr, m_configManager, nullptr);
        // Deleted later, but its profile stops being current now, with what was
        // saved while it loaded in it.
        m_configManager->finishLoadingNow();
        m_configManager->releaseProfile();
        m_configManager->deleteLater();
        // Cleared at once, so that a device type without a manager leaves the getter returning
        // null and not an object that is about to be deleted.
        m_configManager = nullptr;
    }
    ConfigManager* manager = nullptr;
    if (deviceType == 1) {
        manager = new MsConfigManager(deviceName, chipType, this);
    } else if (deviceType == 0) {
        manager = new KbConfigManager(deviceName, chipType, this);
    }
    if (!manager)
        return;
    m_configManager = manager;
    if (!reader)
        return;
    // A round trip: the manager asks for a full read, the queue's answer comes back to it as
    // device data, and its profile changes leave as write requests.
    QObject::connect(manager, &ConfigManager::requestDeviceData, reader, &DeviceRequestQueue::requestFullRead);
    QObject::connect(reader, &DeviceRequestQueue::emitReadDeviceData, manager, &ConfigManager::onDeviceData);
    QObject::connect(manager, &ConfigManager::writeDeviceData, reader, &DeviceRequestQueue::requestProfileWrite);
}

ConfigManager* PointerCenter::getConfigManager() const
{
    return m_configManager;
}

void PointerCenter::setPromptManager(PromptManager* promptManager)
{
    m_promptManager = promptManager;
}

PromptManager* PointerCenter::getPromptManager() const
{
    return m_promptManager;
}

void PointerCenter::setLoginManager(LoginManager* loginManager)
{
    m_loginManager = loginManager;
}

LoginManager* PointerCenter::getLoginManager() const
{
    return m_loginManager;
}

void PointerCenter::setInputHook(InputHook* hook)
{
    m_inputHook = hook;
}

InputHook* PointerCenter::inputHook() const
{
    return m_inputHook;
}

void PointerCenter::setFileDialogs(FileDialogs* dialogs)
{
    m_fileDialogs = dialogs;
}

FileDialogs* PointerCenter::fileDialogs() const
{
    return m_fileDialogs;
}

void PointerCenter::setUrlOpener(UrlOpener* opener)
{
    m_urlOpener = opener;
}

UrlOpener* PointerCenter::urlOpener() const
{
    return m_urlOpener;
}

void PointerCenter::setForegroundWindow(ForegroundWindow* window)
{
    m_foregroundWindow = window;
}

ForegroundWindow* PointerCenter::foregroundWindow() const
{
    return m_foregroundWindow;
}

void PointerCenter::setPointerHookFactory(std::function<PointerHook*()> factory)
{
    m_pointerHookFactory = std::move(factory);
}

PointerHook* PointerCenter::createPointerHook() const
{
    // Calling an empty std::function throws, so a missing factory gives null instead.
    return m_pointerHookFactory ? m_pointerHookFactory() : nullptr;
}

void PointerCenter::setCrossScreenLink(CrossScreenLink* link)
{
    m_crossScreenLink = link;
}

CrossScreenLink* PointerCenter::crossScreenLink() const
{
    return m_crossScreenLink;
}
