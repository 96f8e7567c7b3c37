#pragma once

#include <QObject>

#include <functional>

class ConfigManager;
class CrossScreenLink;
class DeviceRequestQueue;
class FileDialogs;
class ForegroundWindow;
class InputHook;
class LoginManager;
class PointerHook;
class PromptManager;
class UrlOpener;

// The program's one place to find the objects that many managers need and none
// of them owns: the current device's configuration manager, the prompt manager and
// the login manager; the keyboard hook, the file dialogs and the URL opener of the main window.
class PointerCenter : public QObject
{
    Q_OBJECT
public:
    static PointerCenter* getInstance();

    // Replaces the current device's configuration manager: a keyboard (0) or a
    // mouse (1) gets its profile converter, wired to the device's request queue
    // `reader` (full read, its answer, profile write); every other device type
    // keeps no profile and leaves none.
    void createConfigManager(int deviceType, const QString& deviceName, int chipType, DeviceRequestQueue* reader);
    ConfigManager* getConfigManager() const;
    void setPromptManager(PromptManager* promptManager);
    PromptManager* getPromptManager() const;
    void setLoginManager(LoginManager* loginManager);
    LoginManager* getLoginManager() const;
    void setInputHook(InputHook* hook);
    InputHook* inputHook() const;
    void setFileDialogs(FileDialogs* dialogs);
    FileDialogs* fileDialogs() const;
    // The desktop's handler for web links, folders and registered schemes.
    void setUrlOpener(UrlOpener* opener);
    UrlOpener* urlOpener() const;
    // The desktop's foreground window, which the per-application profiles follow.
    void setForegroundWindow(ForegroundWindow* window);
    ForegroundWindow* foregroundWindow() const;
    // The desktop's pointer for a cross-screen manager's screen-edge watcher: a
    // new one per manager, created on the GUI thread; the caller owns it. Null
    // when the program has no way to follow the pointer.
    void setPointerHookFactory(std::function<PointerHook*()> factory);
    PointerHook* createPointerHook() const;
    // The clipboard link and LAN discovery of the cross-screen mouse; null while
    // the program has none (offline mode only).
    void setCrossScreenLink(CrossScreenLink* link);
    CrossScreenLink* crossScreenLink() const;

private:
    PointerCenter() = default;

    ConfigManager* m_configManager = nullptr;
    PromptManager* m_promptManager = nullptr;
    LoginManager* m_loginManager = nullptr;
    InputHook* m_inputHook = nullptr;
    FileDialogs* m_fileDialogs = nullptr;
    UrlOpener* m_urlOpener = nullptr;
    ForegroundWindow* m_foregroundWindow = nullptr;
    std::function<PointerHook*()> m_pointerHookFactory;
    CrossScreenLink* m_crossScreenLink = nullptr;
};
