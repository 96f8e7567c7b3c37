#pragma once

#include "DeviceListManager.h"
#include "MApplicationQuickView.h"

#include <QLocale>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QVariantMap>

#include <functional>
#include <memory>

class CrossScreenLink;
class AutostartEntries;
class ClockTimer;
class ConfigSetManager;
class CredentialStore;
class FileDialogs;
class ForegroundWindow;
class InputHook;
class PointerHook;
class LanguageManager;
class LoginManager;
class NameMapping;
class PointerSettings;
class PromptManager;
class QQmlComponent;
class QQuickWindow;
class SettingsStore;
class SystemNotifications;
class SystemTheme;
class SystemTrayIcon;
class ThemeManager;
class UrlOpener;

// The program's main window: a frameless QML view that creates, owns and
// publishes the application's top-level services (settings, language, prompts,
// theme, tray icon), keeps the skin mode and the window scale, moves the window by
// its title band, and shows the switch tip.
class ViewHandler : public MApplicationQuickView
{
    Q_OBJECT
    Q_PROPERTY(int skinMode READ skinMode WRITE setSkinMode NOTIFY skinModeChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion WRITE setCurrentVersion NOTIFY currentVersionChanged)
    Q_PROPERTY(QString versionType READ versionType WRITE setVersionType NOTIFY versionTypeChanged)
    Q_PROPERTY(QString buildTime READ buildTime WRITE setBuildTime NOTIFY buildTimeChanged)
    Q_PROPERTY(bool isUserControlScale READ isUserControlScale WRITE setIsUserControlScale NOTIFY isUserControlScaleChanged)
    Q_PROPERTY(float userScale READ userScale WRITE setUserScale NOTIFY userScaleChanged)
    Q_PROPERTY(float previousScale READ previousScale WRITE setPreviousScale NOTIFY previousScaleChanged)
    Q_PROPERTY(QString productSeries READ productSeries WRITE setProductSeries NOTIFY productSeriesChanged)
    Q_PROPERTY(QString popupTextOne READ popupTextOne WRITE setPopupTextOne NOTIFY popupTextOneChanged)
    Q_PROPERTY(QString popupTextTwo READ popupTextTwo WRITE setPopupTextTwo NOTIFY popupTextTwoChanged)
    Q_PROPERTY(QString popupTextThree READ popupTextThree WRITE setPopupTextThree NOTIFY popupTextThreeChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString appIcon READ appIcon WRITE setAppIcon NOTIFY appIconChanged)
    Q_PROPERTY(float scale READ scale WRITE setScale NOTIFY scaleChanged)
    // The window's first frame is on screen: the main view makes what that frame
    // does not show from then on.
    Q_PROPERTY(bool firstFrameShown READ firstFrameShown NOTIFY firstFrameShownChanged)
    // What waits for the first frame is due (afterFirstFrame): the frame is on
    // screen, or the window started hidden.
    Q_PROPERTY(bool firstFrameDone READ firstFrameDone NOTIFY firstFrameWorkDue)
public:
    // What the window would otherwise take from the system; tests hand in fakes.
    // Every given object is owned by the window from then on.
    struct Platform
    {
        SettingsStore* settings = nullptr;
        SystemTheme* systemTheme = nullptr;
        ForegroundWindow* foregroundWindow = nullptr;
        // The desktop's pointer speed and wheel scrolling, which the mouse parameter page changes.
        PointerSettings* pointerSettings = nullptr;
        // The keys the macro recorder hears and the dialogs that choose macro files.
        InputHook* inputHook = nullptr;
        // A new desktop pointer for each cross-screen manager's screen-edge watcher
        // (owned by the caller); empty takes the X11 pointer.
        std::function<PointerHook*()> pointerHooks;
        // The cross-screen mouse's clipboard link and LAN discovery (not owned);
        // null takes the process's, KCloudClipboardMgr.
        CrossScreenLink* crossScreenLink = nullptr;
        FileDialogs* fileDialogs = nullptr;
        // The desktop's handler for web links, folders and registered schemes.
        UrlOpener* urlOpener = nullptr;
        // The programs started at login, and the desktop's notification switch.
        AutostartEntries* autostartEntries = nullptr;
        SystemNotifications* systemNotifications = nullptr;
        // Where the remembered account password is kept; null takes the desktop's
        // secret service.
        CredentialStore* credentialStore = nullptr;
        // Whether the desktop shows tray icons; empty asks the desktop.
        std::function<bool()> trayAvailable;
        QString translationsFolder;
        QLocale systemLocale = QLocale::system();
    };
    // The platform, and the device enumeration and request worker of the device
    // list (its own by default; unit tests of the window hand in idle ones).
    struct Services : Platform
    {
        DeviceListManager::Services deviceList;
    };

    static constexpr int baseContentWidth = 1440;
    static constexpr int baseContentHeight = 900;

    explicit ViewHandler(QWindow* parent = nullptr);
    ViewHandler(QWindow* parent, const Services& services);
    ~ViewHandler() override;

    // Puts the stored scale choices right and hides the window when the settings
    // start it minimised to the tray (`minimizedAtStart`).
    void restoreWindowSettings();
    // The settings start the program minimised to the tray: the start does not
    // show the window.
    bool minimizedAtStart() const;

    Q_INVOKABLE void changeWindow();
    // The desktop shows tray icons: a window closed to the tray can come back.
    Q_INVOKABLE bool hasTray() const;
    // A window of its own that a page makes (a QML Window) takes its later
    // frames' vertex array form before its first frame, as the main window does
    // (`VertexArrayWarmUp`); called before it first shows.
    Q_INVOKABLE void prepareOwnWindow(QQuickWindow* window);
    Q_INVOKABLE void save2Clipboard(const QString& text);
    Q_INVOKABLE int getProdColorType(const QString& deviceName);
    Q_INVOKABLE QString getProductName(const QString& productName);
    Q_INVOKABLE void exitManagerServices();
    Q_INVOKABLE void setScale(float newScale);
    Q_INVOKABLE void setIsUserControlScale(bool newIsUserControlScale);
    Q_INVOKABLE void setUserScale(float newUserScale);

    SettingsStore* configEngine() const override;
    void setConfigEngine(SettingsStore* settings) override;

    int skinMode() const;
    void setSkinMode(int mode);
    QString currentVersion() const;
    void setCurrentVersion(const QString& value);
    QString versionType() const;
    void setVersionType(const QString& value);
    QString buildTime() const;
    void setBuildTime(const QString& value);
    bool isUserControlScale() const;
    float userScale() const;
    float previousScale() const;
    void setPreviousScale(float value);
    QString productSeries() const;
    void setProductSeries(const QString& value);
    QString popupTextOne() const;
    void setPopupTextOne(const QString& value);
    QString popupTextTwo() const;
    void setPopupTextTwo(const QString& value);
    QString popupTextThree() const;
    void setPopupTextThree(const QString& value);
    QString deviceName() const;
    void setDeviceName(const QString& value);
    QString appIcon() const;
    void setAppIcon(const QString& value);
    float scale() const;
    QSize scaledSize() const;
    bool firstFrameShown() const { return m_firstFrameShown; }
    bool firstFrameDone() const { return m_firstFrameWorkDue; }
    // Runs `work` once, when the window's first frame is on screen, or at once when
    // it is already or the window started hidden (`startHidden`): work that the
    // first frame does not show, such as the network requests of the start. It
    // does not run when `context` is gone by then.
    void afterFirstFrame(QObject* context, const std::function<void()>& work);
    // The program starts hidden: no first frame is awaited, unless the window is
    // shown before the event loop runs.
    void startHidden();

    LanguageManager* languageManager() const;
    PromptManager* promptManager() const;
    ThemeManager* themeManager() const;
    SystemTrayIcon* trayIcon() const;
    DeviceListManager* deviceListManager() const;
    PointerSettings* pointerSettings() const;
    InputHook* inputHook() const;
    FileDialogs* fileDialogs() const;
    // Where the login manager keeps the remembered account password.
    CredentialStore* credentialStore() const;
    UrlOpener* urlOpener() const;
    AutostartEntries* autostartEntries() const;
    SystemNotifications* systemNotifications() const;
    ConfigSetManager* configSetManager() const;
    LoginManager* loginManager() const;
    QQuickWindow* tipWindow() const;
    // The switch tip's component, made now when the first frame has not come yet.
    QQmlComponent* tipComponent();
    ClockTimer* tipTimer() const;
    bool popWindow() const;
    bool windowsPopup() const;
    bool kbayPopup() const;

    static QString appIconForEdition(const QString& edition);
    // The program paths the settings store is prepared with.
    static QHash<QString, QString> settingsPaths();
    // The rapid-trigger travel as the tip shows it: 35 -> "0.4mm".
    static QString travelText(const QVariant& pSensitivity);

    // A device-side switch (1 configuration, 2 rapid trigger, 3 DPI, 4 report rate),
    // routed to the tip window, the tray balloon or nowhere by the popup settings.
    void showSwitchNotification(int kind, const QVariantMap& data);
    void showSwitchTip(int kind, const QVariantMap& data);

    // How long a tip waits before it is shown, and how long it stays.
    static constexpr int tipDelayMs = 500;
    static constexpr int tipDurationMs = 3000;

public slots:
    void onResetWindowSize();
    void onLanguageChanged(const QString& langName);

signals:
    void skinModeChanged();
    void currentVersionChanged();
    void versionTypeChanged();
    void buildTimeChanged();
    void isUserControlScaleChanged();
    void userScaleChanged();
    void previousScaleChanged();
    void productSeriesChanged();
    void popupTextOneChanged();
    void popupTextTwoChanged();
    void popupTextThreeChanged();
    void deviceNameChanged();
    void appIconChanged();
    void scaleChanged();
    void firstFrameShownChanged();
    // What waits for the first frame runs now (afterFirstFrame).
    void firstFrameWorkDue();
    void languageChanged();
    void scaleFactorChanged(float scaleFactor);
    // The tip window has been placed and shown.
    void tipShown();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applySettingsAtConstruction();
    void runFirstFrameWork();
    void onSkinModeChanged();
    void onPopupSettingChanged(const QString& key);
    void showTip();
    void setTipTexts(int kind, const QVariantMap& data);
    bool isInTitleBand(int x, int y) const;
    void nudgeSize();

    int m_pressX = 0;
    int m_pressY = 0;
    bool m_titleDrag = false;
    bool m_isUserControlScale = false;
    bool m_recentrePending = false;
    bool m_firstFrameShown = false;
    bool m_firstFrameWorkDue = false;
    float m_userScale = 1.0f;
    int m_baseWidth;
    int m_baseHeight;
    int m_scaledWidth;
    int m_scaledHeight;
    // The one-pixel nudge of the last language switch, due after the next frame
    // while the connection holds.
    int m_languageNudge = 0;
    QMetaObject::Connection m_languageNudgeDue;
    QPointer<LanguageManager> m_languageManager;
    QPointer<PromptManager> m_promptManager;
    ThemeManager* m_themeManager = nullptr;
    QPointer<SystemTrayIcon> m_trayIcon;
    QPointer<DeviceListManager> m_deviceListManager;
    bool m_popWindow = true;
    bool m_windowsPopup = false;
    bool m_kbayPopup = false;
    NameMapping* m_nameMapping = nullptr;
    QString m_currentVersion;
    float m_previousScale = 1.0f;
    QString m_versionType;
    QString m_buildTime;
    QString m_productSeries;
    // The switch tip's own engine, made after the first frame (it shows nothing before).
    std::unique_ptr<QQmlApplicationEngine> m_tipEngine;
    QPointer<QQuickWindow> m_tipWindow;
    ClockTimer* m_tipTimer = nullptr;
    ClockTimer* m_tipDelay = nullptr;
    QQmlComponent* m_tipComponent = nullptr;
    QString m_popupTextOne;
    QString m_popupTextTwo;
    QString m_popupTextThree;
    QString m_deviceName;
    SettingsStore* m_settings = nullptr;
    ForegroundWindow* m_foreground = nullptr;
    PointerSettings* m_pointerSettings = nullptr;
    // The clipboard link the cross-screen managers find in PointerCenter.
    QPointer<CrossScreenLink> m_crossScreenLink;
    InputHook* m_inputHook = nullptr;
    FileDialogs* m_fileDialogs = nullptr;
    UrlOpener* m_urlOpener = nullptr;
    AutostartEntries* m_autostartEntries = nullptr;
    SystemNotifications* m_systemNotifications = nullptr;
    QPointer<ConfigSetManager> m_configSetManager;
    CredentialStore* m_credentialStore = nullptr;
    std::function<bool()> m_trayAvailable;
    QPointer<LoginManager> m_loginManager;
};
