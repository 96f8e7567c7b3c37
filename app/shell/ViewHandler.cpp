#include "ViewHandler.h"

#include "AppConstants.h"
#include "ClockTimer.h"
#include "ConfigSetManager.h"
#include "CredentialStore.h"
#include "DeviceListManager.h"
#include "ForegroundWindow.h"
#include "KCloudClipboard.h"
#include "KCloudClipboardMgr.h"
#include "KCloudClipboardPairing.h"
#include "LanguageManager.h"
#include "LoginManager.h"
#include "LinuxForegroundWindow.h"
#include "LinuxFileDialogs.h"
#include "LinuxInputHook.h"
#include "X11InputHook.h"
#include "X11PointerHook.h"
#include "XInputEventSource.h"
#include "LinuxPointerSettings.h"
#include "LinuxSystemNotifications.h"
#include "LinuxUrlOpener.h"
#include "NameMapping.h"
#include "HttpSecurity.h"
#include "PackageExtractor.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "SettingsStore.h"
#include "SystemCredentialStore.h"
#include "SystemTrayIcon.h"
#include "ThemeManager.h"
#include "TurnByTurnDeletion.h"
#include "VertexArrayWarmUp.h"
#include "XdgAutostartEntries.h"

#include <QSystemTrayIcon>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHideEvent>
#include <QJsonValue>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>

#include <cmath>

namespace {
// Ends the engine's own threads (the reader of its asynchronous pictures) and
// waits for them, so that they have ended before the engine goes. The engine
// ends its picture reader by a deletion posted to the reader's thread and then
// wakes that thread: a reader that handles the deletion and ends in between has
// destroyed what the wake-up uses, and the program crashes on quitting (now and
// then, on a loaded machine). A thread that has ended takes no wake-up.
void endEngineThreads(QQmlEngine* engine)
{
    if (!engine)
        return;
    for (QThread* thread : engine->findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly)) {
        thread->quit();
        thread->wait();
    }
}

constexpr int shadowWeightOfWindow = 3;
constexpr int titleBandMargin = 100;
constexpr int titleBandHeight = 54;

QString tr_(const char* text)
{
    return QCoreApplication::translate("ViewHandler", text);
}

// The keys and buttons of the whole desktop where it is an X11 desktop; elsewhere
// (a Wayland session) only those typed into the program's own windows.
InputHook* desktopInputHook()
{
    if (XInputEventSource::desktopIsX11())
        return new X11InputHook;
    return new LinuxInputHook;
}

bool isUsableScale(double value)
{
    return std::isfinite(value) && value > 0.0;
}
} // namespace

ViewHandler::ViewHandler(QWindow* parent)
    : ViewHandler(parent, Services())
{
}

ViewHandler::ViewHandler(QWindow* parent, const Services& services)
    : MApplicationQuickView(20, shadowWeightOfWindow, parent)
    , m_baseWidth(baseContentWidth + 2 * shadowWeightOfWindow)
    , m_baseHeight(baseContentHeight + 2 * shadowWeightOfWindow)
    , m_scaledWidth(m_baseWidth)
    , m_scaledHeight(m_baseHeight)
    , m_productSeries(AppConstants::AppEdition)
    , m_foreground(services.foregroundWindow ? services.foregroundWindow : new LinuxForegroundWindow)
    , m_pointerSettings(services.pointerSettings ? services.pointerSettings : new LinuxPointerSettings)
    , m_inputHook(services.inputHook ? services.inputHook : desktopInputHook())
    , m_fileDialogs(services.fileDialogs ? services.fileDialogs : new LinuxFileDialogs)
    , m_urlOpener(services.urlOpener ? services.urlOpener : new LinuxUrlOpener)
    , m_autostartEntries(services.autostartEntries ? services.autostartEntries : new XdgAutostartEntries)
    , m_systemNotifications(services.systemNotifications ? services.systemNotifications
                                                         : new LinuxSystemNotifications)
    , m_credentialStore(services.credentialStore ? services.credentialStore : new SystemCredentialStore)
    , m_trayAvailable(services.trayAvailable ? services.trayAvailable
                                             : std::function<bool()>(&QSystemTrayIcon::isSystemTrayAvailable))
{
    // The macro managers of the remap pages find them there.
    PointerCenter::getInstance()->setInputHook(m_inputHook);
    // The cross-screen managers' screen-edge watchers; on a desktop without X11
    // the pointer delivers nothing.
    PointerCenter::getInstance()->setPointerHookFactory(
        services.pointerHooks ? services.pointerHooks : std::function<PointerHook*()>([] {
            return static_cast<PointerHook*>(new X11PointerHook);
        }));
    // The cross-screen managers' clipboard link: idle until a manager runs in
    // LAN mode.
    m_crossScreenLink = services.crossScreenLink ? services.crossScreenLink : KCloudClipboardMgr::getInstance();
    PointerCenter::getInstance()->setCrossScreenLink(m_crossScreenLink);
    PointerCenter::getInstance()->setFileDialogs(m_fileDialogs);
    PointerCenter::getInstance()->setUrlOpener(m_urlOpener);
    // The profiles manager's foreground watcher asks it.
    PointerCenter::getInstance()->setForegroundWindow(m_foreground);
    setAppIcon(appIconForEdition(AppConstants::AppEdition));

    // The settings store is created first and deleted last: every manager below
    // reads it, also while it is being destroyed.
    SettingsStore* settings = services.settings ? services.settings : SettingsStore::create(settingsPaths(), this);
    settings->setParent(this);
    setConfigEngine(settings);
    // The service addresses the settings file names replace the build's defaults.
    AppConstants::applyServiceOverrides(settings);
    // So do the size bounds of an unpacked firmware package.
    PackageExtractor::applySettings(settings);
    // And the bounds of every download: its size and its longest stall.
    HttpSecurity::applyDownloadSettings(settings);

    m_nameMapping = new NameMapping(AppConstants::AppMarket);

    m_languageManager = new LanguageManager(this, m_settings, nullptr, services.systemLocale,
                                            services.translationsFolder);
    connect(m_languageManager, &LanguageManager::languageChange, this, &ViewHandler::onLanguageChanged);

    m_promptManager = new PromptManager(this);
    PointerCenter::getInstance()->setPromptManager(m_promptManager);
    // The account object, with this window as its view: it publishes the login
    // state here and reads the settings store through it.
    m_loginManager = new LoginManager(this, m_credentialStore);
    PointerCenter::getInstance()->setLoginManager(m_loginManager);

    m_themeManager = new ThemeManager(this, services.systemTheme);

    // The program's own settings ("config_set_HL"): it puts the stored start,
    // close and pop-up choices right before anything below reads them.
    m_configSetManager = new ConfigSetManager(this, m_languageManager, this);

    m_deviceListManager
        = new DeviceListManager(this, m_promptManager, m_languageManager, services.deviceList, nullptr);
    connect(this, &ViewHandler::scaleFactorChanged, m_deviceListManager.data(), &DeviceListManager::scaleFactorChanged);

    m_trayIcon = new SystemTrayIcon(this, m_deviceListManager, nullptr);
    m_trayIcon->setConfigEngine(m_settings);

    connect(m_trayIcon, &SystemTrayIcon::resetWindowSize, this, &ViewHandler::onResetWindowSize);
    // Every new device list may bring back the device whose battery the tray shows.
    connect(m_deviceListManager.data(), &DeviceListManager::deviceListChanged, this, [this] {
        if (m_trayIcon)
            m_trayIcon->restoreBatteryDevice();
    });
    connect(this, &ViewHandler::skinModeChanged, this, &ViewHandler::onSkinModeChanged);
    connect(m_themeManager, &ThemeManager::themeChanged, this, [this](const QString& theme) {
        if (m_trayIcon)
            m_trayIcon->setCurrentTheme(theme);
    });

    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
             | Qt::NoDropShadowWindowHint);
    setColor(QColor(5, 5, 5, 5));
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTitle(AppConstants::applicationId());

    applySettingsAtConstruction();

    setCurrentVersion(AppConstants::AppVersion);
    setVersionType(AppConstants::AppVersionType);
    setBuildTime(QString(AppConstants::AppBuildDate).replace(QLatin1Char(' '), QLatin1Char('0')));

    // What the first frame does not show costs the start time and memory: the
    // main view's later parts, and the tip's engine and component, are made once
    // that frame is on screen. The signal comes from the render thread; the
    // work waits one more turn of the event loop, behind what else the frame
    // queued (a start-up measurement's report of it among them).
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = connect(this, &QQuickWindow::frameSwapped, this, [this, firstFrame] {
        disconnect(*firstFrame);
        QMetaObject::invokeMethod(this, [this] {
            m_firstFrameShown = true;
            emit firstFrameShownChanged();
            tipComponent();
            runFirstFrameWork();
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    connect(m_settings, &SettingsStore::configChanged, this, &ViewHandler::onPopupSettingChanged);
    // What the device reports it switched by itself: 1 configuration, 2 rapid
    // trigger, 3 DPI, 4 report rate.
    DeviceListManager* devices = m_deviceListManager.data();
    connect(devices, &DeviceListManager::emitConfigChange, this,
            [this](const QVariantMap& map) { showSwitchNotification(1, map); });
    connect(devices, &DeviceListManager::rtChanged, this,
            [this](const QVariantMap& map) { showSwitchNotification(2, map); });
    connect(devices, &DeviceListManager::emitDpiChange, this,
            [this](const QVariantMap& map) { showSwitchNotification(3, map); });
    connect(devices, &DeviceListManager::emitReturnRateChange, this,
            [this](const QVariantMap& map) { showSwitchNotification(4, map); });
}

void ViewHandler::afterFirstFrame(QObject* context, const std::function<void()>& work)
{
    if (m_firstFrameWorkDue) {
        work();
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(this, &ViewHandler::firstFrameWorkDue, context, [once, work] {
        disconnect(*once);
        work();
    });
}

void ViewHandler::startHidden()
{
    // Unless the window is shown again before the event loop runs.
    QMetaObject::invokeMethod(this, [this] {
        if (!isVisible())
            runFirstFrameWork();
    }, Qt::QueuedConnection);
}

void ViewHandler::runFirstFrameWork()
{
    if (m_firstFrameWorkDue)
        return;
    m_firstFrameWorkDue = true;
    emit firstFrameWorkDue();
}

ViewHandler::~ViewHandler()
{
    // The pages go first: their bindings read the managers deleted below.
    setSource(QUrl());
    // Every manager goes before the settings store that it may still read.
    delete m_deviceListManager.data();
    if (PointerCenter::getInstance()->getLoginManager() == m_loginManager.data())
        PointerCenter::getInstance()->setLoginManager(nullptr);
    delete m_loginManager.data();
    delete m_configSetManager.data();
    delete m_credentialStore;
    m_credentialStore = nullptr;
    delete m_languageManager.data();
    delete m_themeManager;
    m_themeManager = nullptr;
    if (PointerCenter::getInstance()->getPromptManager() == m_promptManager.data())
        PointerCenter::getInstance()->setPromptManager(nullptr);
    delete m_promptManager.data();
    delete m_trayIcon.data();
    delete m_nameMapping;
    m_nameMapping = nullptr;
    delete m_tipTimer;
    m_tipTimer = nullptr;
    delete m_tipDelay;
    m_tipDelay = nullptr;
    delete m_tipWindow.data();
    delete m_tipComponent;
    m_tipComponent = nullptr;
    if (PointerCenter::getInstance()->foregroundWindow() == m_foreground)
        PointerCenter::getInstance()->setForegroundWindow(nullptr);
    delete m_foreground;
    m_foreground = nullptr;
    delete m_pointerSettings;
    m_pointerSettings = nullptr;
    if (PointerCenter::getInstance()->inputHook() == m_inputHook)
        PointerCenter::getInstance()->setInputHook(nullptr);
    PointerCenter::getInstance()->setPointerHookFactory({});
    if (m_crossScreenLink && PointerCenter::getInstance()->crossScreenLink() == m_crossScreenLink.data()) {
        // Nothing of this window's LAN sharing outlives it.
        m_crossScreenLink->stop();
        m_crossScreenLink->stopDiscovery();
        PointerCenter::getInstance()->setCrossScreenLink(nullptr);
    }
    delete m_inputHook;
    m_inputHook = nullptr;
    if (PointerCenter::getInstance()->fileDialogs() == m_fileDialogs)
        PointerCenter::getInstance()->setFileDialogs(nullptr);
    delete m_fileDialogs;
    m_fileDialogs = nullptr;
    if (PointerCenter::getInstance()->urlOpener() == m_urlOpener)
        PointerCenter::getInstance()->setUrlOpener(nullptr);
    delete m_urlOpener;
    m_urlOpener = nullptr;
    delete m_autostartEntries;
    m_autostartEntries = nullptr;
    delete m_systemNotifications;
    m_systemNotifications = nullptr;
    SettingsStore* settings = m_settings;
    setConfigEngine(nullptr);
    delete settings;
    endEngineThreads(m_tipEngine.get());
    endEngineThreads(engine());
}

QString ViewHandler::appIconForEdition(const QString& edition)
{
    if (edition == QLatin1String("General"))
        return QStringLiteral("qrc:/Image/Log/com.zorvi.zorvidriver.ico");
    if (edition == QLatin1String("Office"))
        return QStringLiteral("qrc:/Image/Log/com.zorvi.office.ico");
    return QStringLiteral("qrc:/Image/Log/com.zorvi.game.ico");
}

QHash<QString, QString> ViewHandler::settingsPaths()
{
    return {
        {QStringLiteral("AppVersion"), AppConstants::AppVersion},
        {QStringLiteral("AppVersionType"), AppConstants::AppVersionType},
        {QStringLiteral("AppExtendPath"), AppConstants::AppExtendPath},
        {QStringLiteral("AppVer2ConfigPath"), AppConstants::AppVer2ConfigPath},
        {QStringLiteral("AppLanguagePath"), AppConstants::AppLanguagePath},
        {QStringLiteral("AppUpdateFilePath"), AppConstants::AppUpdateFilePath},
        {QStringLiteral("AppOutsideFilePath"), AppConstants::AppOutsideFilePath},
        {QStringLiteral("AppVer3ConfigPath"), AppConstants::AppVer3ConfigPath},
    };
}

void ViewHandler::applySettingsAtConstruction()
{
    const QString skin = m_settings->getValue(QStringLiteral("SkinMode"), true).toVariant().toString();
    if (skin.isEmpty()) {
        m_skinMode = 0;
        setSysSkinType(0);
        m_settings->setValue(QStringLiteral("SkinMode"), QStringLiteral("0"));
    } else {
        m_skinMode = skin.toInt();
        setSysSkinType(m_skinMode);
    }
    m_themeManager->setCurrentTheme(m_themeManager->themeFileForMode(m_skinMode));
    if (m_skinMode == 2) {
        setSysSkinType(m_themeManager->isSystemDark() ? 1 : 0);
        m_themeManager->watchSystemTheme();
    }

    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    QQmlContext* context = rootContext();
    context->setContextProperty(QStringLiteral("window"), this);
    context->setContextProperty(QStringLiteral("lang_HL"), m_languageManager.data());
    context->setContextProperty(QStringLiteral("device_list_HL"), m_deviceListManager.data());
    context->setContextProperty(QStringLiteral("config_set_HL"), m_configSetManager.data());
    context->setContextProperty(QStringLiteral("themeManager"), m_themeManager);
    context->setContextProperty(QStringLiteral("login_manager"), m_loginManager.data());
    context->setContextProperty(QStringLiteral("promptManager"), m_promptManager.data());
    context->setContextProperty(QStringLiteral("turn_deletion"), new TurnByTurnDeletion(this));
    // The Cross-device page asks the pairing question through it.
    auto* clipboardLink = qobject_cast<KCloudClipboardMgr*>(m_crossScreenLink.data());
    context->setContextProperty(QStringLiteral("crossScreen_pairing"),
                                clipboardLink ? clipboardLink->controller()->pairing() : nullptr);

    if (m_languageManager)
        m_languageManager->applyCurrentLanguage();
    m_settings->setValue(QStringLiteral("SurroundDoNotRemindAgain"), false);
}

bool ViewHandler::minimizedAtStart() const
{
    return m_settings->getValue(QStringLiteral("MinimizeOnStartUp"), true).toString() == QLatin1String("true")
        && m_settings->getValue(QStringLiteral("StartUpAuto"), true).toString() == QLatin1String("true");
}

void ViewHandler::restoreWindowSettings()
{
    const QString t = m_settings->getValue(QStringLiteral("IsUserControlSize"), false).toString();
    if (t.isEmpty())
        m_settings->setValue(QStringLiteral("IsUserControlSize"), QStringLiteral("false"));

    const QJsonValue u = m_settings->getValue(QStringLiteral("UserScale"), false);
    bool manualUsable = true;
    if (u.isUndefined()) {
        m_settings->setValue(QStringLiteral("UserScale"), 1.0);
        setUserScale(1.0f);
        setPreviousScale(1.0f);
    } else if (!u.isDouble() || !isUsableScale(u.toDouble())) {
        // A stored scale of 0 or one that is no number would make the window
        // vanish: the window follows the screen instead.
        qInfo("Stored window scale is not usable, following the screen");
        manualUsable = false;
        setUserScale(1.0f);
        setPreviousScale(1.0f);
    } else {
        setUserScale(float(u.toDouble()));
        setPreviousScale(float(u.toDouble()));
    }

    if (t == QLatin1String("true") && manualUsable)
        setIsUserControlScale(true);
    else {
        if (t == QLatin1String("true"))
            m_settings->setValue(QStringLiteral("IsUserControlSize"), QStringLiteral("false"));
        m_recentrePending = true;
    }

    // A window that the start has not shown stays as it is.
    if (minimizedAtStart() && isVisible())
        hide();

    m_popWindow = m_settings->getValue(QStringLiteral("PopWindow"), false).toString() == QLatin1String("true");
    m_windowsPopup = m_settings->getValue(QStringLiteral("WindowsPopup"), false).toString() == QLatin1String("true");
    m_kbayPopup = m_settings->getValue(QStringLiteral("KbayPopup"), false).toString() == QLatin1String("true");
}

// ---- properties

SettingsStore* ViewHandler::configEngine() const
{
    return m_settings;
}

void ViewHandler::setConfigEngine(SettingsStore* settings)
{
    m_settings = settings;
    MApplicationQuickView::setConfigEngine(settings);
}

#define KBAY_SET(member, signal)                                                                             \
    if (member == value)                                                                                     \
        return;                                                                                              \
    member = value;                                                                                          \
    emit signal();

int ViewHandler::skinMode() const { return m_skinMode; }
void ViewHandler::setSkinMode(int value) { KBAY_SET(m_skinMode, skinModeChanged) }
QString ViewHandler::currentVersion() const { return m_currentVersion; }
void ViewHandler::setCurrentVersion(const QString& value) { KBAY_SET(m_currentVersion, currentVersionChanged) }
QString ViewHandler::versionType() const { return m_versionType; }
void ViewHandler::setVersionType(const QString& value) { KBAY_SET(m_versionType, versionTypeChanged) }
QString ViewHandler::buildTime() const { return m_buildTime; }
void ViewHandler::setBuildTime(const QString& value) { KBAY_SET(m_buildTime, buildTimeChanged) }
QString ViewHandler::productSeries() const { return m_productSeries; }
void ViewHandler::setProductSeries(const QString& value) { KBAY_SET(m_productSeries, productSeriesChanged) }
QString ViewHandler::popupTextOne() const { return m_popupTextOne; }
void ViewHandler::setPopupTextOne(const QString& value) { KBAY_SET(m_popupTextOne, popupTextOneChanged) }
QString ViewHandler::popupTextTwo() const { return m_popupTextTwo; }
void ViewHandler::setPopupTextTwo(const QString& value) { KBAY_SET(m_popupTextTwo, popupTextTwoChanged) }
QString ViewHandler::popupTextThree() const { return m_popupTextThree; }
void ViewHandler::setPopupTextThree(const QString& value) { KBAY_SET(m_popupTextThree, popupTextThreeChanged) }
QString ViewHandler::deviceName() const { return m_deviceName; }
void ViewHandler::setDeviceName(const QString& value) { KBAY_SET(m_deviceName, deviceNameChanged) }
QString ViewHandler::appIcon() const { return m_appIcon; }
void ViewHandler::setAppIcon(const QString& value) { KBAY_SET(m_appIcon, appIconChanged) }

#undef KBAY_SET

bool ViewHandler::isUserControlScale() const { return m_isUserControlScale; }
float ViewHandler::userScale() const { return m_userScale; }
float ViewHandler::previousScale() const { return m_previousScale; }
float ViewHandler::scale() const { return m_scale; }
QSize ViewHandler::scaledSize() const { return QSize(m_scaledWidth, m_scaledHeight); }

void ViewHandler::setPreviousScale(float value)
{
    if (qFuzzyCompare(m_previousScale, value))
        return;
    m_previousScale = value;
    emit previousScaleChanged();
}

void ViewHandler::setUserScale(float value)
{
    if (m_userScale == value)
        return;
    m_userScale = value;
    m_settings->setValue(QStringLiteral("UserScale"), double(value));
    emit userScaleChanged();
}

void ViewHandler::setIsUserControlScale(bool on)
{
    if (m_isUserControlScale == on)
        return;
    m_recentrePending = true;
    m_settings->setValue(QStringLiteral("IsUserControlSize"), on ? QStringLiteral("true") : QStringLiteral("false"));
    m_isUserControlScale = on;
    if (on)
        setScale(m_userScale);
    else if (screen())
        setScale(float(screen()->logicalDotsPerInch() / 96.0));
    emit isUserControlScaleChanged();
}

void ViewHandler::setScale(float requested)
{
    float s;
    if (m_isUserControlScale && isUsableScale(m_userScale)) {
        setPreviousScale(m_scale);
        s = m_userScale;
        m_recentrePending = true;
    } else {
        s = requested >= 0.5f ? requested : 0.8f;
        const QSize area = screen() ? screen()->size() : QSize();
        if (area.isValid()) {
            const double w = area.width();
            const double h = area.height();
            const double fitW = m_baseWidth * s > w ? w / m_baseWidth : s;
            const double fitH = m_baseHeight * s > h ? h / m_baseHeight : s;
            const double m = qMin(fitW, fitH);
            if (m < s)
                s = float(m - 0.1);
        }
    }
    m_scale = s;
    m_scaledWidth = int(m_baseWidth * s);
    m_scaledHeight = int(m_baseHeight * s);
    emit scaleFactorChanged(s);
    emit scaleChanged();
    resize(m_scaledWidth, m_scaledHeight);
    if (m_recentrePending && screen()) {
        const QRect g = screen()->geometry();
        setGeometry(g.x() + (g.width() - m_scaledWidth) / 2, g.y() + (g.height() - m_scaledHeight) / 2,
                    m_scaledWidth, m_scaledHeight);
        m_recentrePending = false;
    }
}

void ViewHandler::onSkinModeChanged()
{
    m_settings->setValue(QStringLiteral("SkinMode"), QString::number(m_skinMode));
    if (m_skinMode == 2)
        setSysSkinType(m_themeManager && m_themeManager->isSystemDark() ? 1 : 0);
    else
        setSysSkinType(m_skinMode);
}

void ViewHandler::onResetWindowSize()
{
    setUserScale(1.0f);
    setScale(1.0f);
}

void ViewHandler::onLanguageChanged(const QString& langName)
{
    emit languageChanged();
    // A one-pixel nudge makes the QML content lay itself out again for the new
    // texts; the next move or scale change restores the scaled size. It waits
    // for the next frame, which shows the new texts: a change of the window's
    // size lays out every page again and holds this thread until a whole frame
    // of the new size is drawn, and the turn of the switch carries the texts
    // already. A second switch before that frame changes only the direction.
    // A window not on screen (not shown yet, hidden in the tray) draws no
    // frame and is nudged at once.
    m_languageNudge = langName == QLatin1String("zh_CN") ? 1 : -1;
    if (!m_languageNudgeDue)
        m_languageNudgeDue = connect(this, &QQuickWindow::frameSwapped, this, &ViewHandler::nudgeSize,
                                     Qt::QueuedConnection);
    if (isExposed())
        update();
    else
        nudgeSize();
}

void ViewHandler::nudgeSize()
{
    if (!m_languageNudgeDue)
        return;
    disconnect(m_languageNudgeDue);
    m_languageNudgeDue = {};
    resize(m_scaledWidth + m_languageNudge, m_scaledHeight + m_languageNudge);
}

// ---- window handling

bool ViewHandler::isInTitleBand(int x, int y) const
{
    return x >= titleBandMargin && x <= width() - titleBandMargin && y >= 0 && y <= titleBandHeight;
}

void ViewHandler::mousePressEvent(QMouseEvent* event)
{
    m_pressX = qRound(event->localPos().x());
    m_pressY = qRound(event->localPos().y());
    m_titleDrag = isInTitleBand(m_pressX, m_pressY);
    MApplicationQuickView::mousePressEvent(event);
}

void ViewHandler::mouseMoveEvent(QMouseEvent* event)
{
    MApplicationQuickView::mouseMoveEvent(event);
    if (!isInTitleBand(m_pressX, m_pressY))
        m_titleDrag = false;
    const Qt::WindowStates state = windowStates();
    if (m_titleDrag && !(state & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        setX(qRound(event->screenPos().x()) - m_pressX);
        setY(qRound(event->screenPos().y()) - m_pressY);
    }
}

void ViewHandler::mouseReleaseEvent(QMouseEvent* event)
{
    m_titleDrag = false;
    MApplicationQuickView::mouseReleaseEvent(event);
}

void ViewHandler::moveEvent(QMoveEvent* event)
{
    // Moving between screens must never change the window's size.
    resize(m_scaledWidth, m_scaledHeight);
    MApplicationQuickView::moveEvent(event);
}

void ViewHandler::hideEvent(QHideEvent* event)
{
    Q_UNUSED(event)
    // A hidden window draws no frame: the nudge of a language switch is made now.
    nudgeSize();
    // A window that was never shown answers a hide with another hide event: it
    // is hidden already.
    if (isVisible())
        setVisible(false);
}

bool ViewHandler::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    // The task bar toggle of a frameless window is a Windows message; other
    // platforms deliver minimise and restore as ordinary state changes.
    return MApplicationQuickView::nativeEvent(eventType, message, result);
}

void ViewHandler::closeEvent(QCloseEvent* event)
{
    event->ignore();
    for (QWindow* window : QGuiApplication::allWindows())
        window->hide();
    exitManagerServices();
    delete m_languageManager.data();
    delete m_trayIcon.data();
    QCoreApplication::quit();
}

void ViewHandler::changeWindow()
{
    const Qt::WindowStates state = windowStates();
    if (!(state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setVisibility(QWindow::Maximized);
    else
        setVisibility(QWindow::AutomaticVisibility);
    emit radiusChanged();
}

void ViewHandler::save2Clipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QString ViewHandler::getProductName(const QString& productName)
{
    return m_nameMapping ? m_nameMapping->getDisplayName(productName) : productName;
}

void ViewHandler::exitManagerServices()
{
    if (m_languageManager)
        m_languageManager->exitService();
}

int ViewHandler::getProdColorType(const QString& deviceName)
{
    if (deviceName.isEmpty())
        return -1;
    const QString key = deviceName + QStringLiteral("_prodColorType");
    const QJsonValue stored = m_settings->getValue(key, true);
    if (!stored.isUndefined() && !(stored.isString() && stored.toString().isEmpty()))
        return stored.isDouble() ? stored.toInt() : 0;
    int type = 1;
    if (deviceName == QLatin1String("H83") || deviceName == QLatin1String("H67")) {
        const QString colorType = m_settings->getValue(QStringLiteral("ColorType"), true).toString();
        if (!colorType.isEmpty())
            type = colorType.toInt();
    }
    m_settings->storeDefault(key, type);
    return type;
}

LanguageManager* ViewHandler::languageManager() const { return m_languageManager; }
PromptManager* ViewHandler::promptManager() const { return m_promptManager; }
ThemeManager* ViewHandler::themeManager() const { return m_themeManager; }
SystemTrayIcon* ViewHandler::trayIcon() const { return m_trayIcon; }
DeviceListManager* ViewHandler::deviceListManager() const { return m_deviceListManager; }
PointerSettings* ViewHandler::pointerSettings() const { return m_pointerSettings; }
InputHook* ViewHandler::inputHook() const { return m_inputHook; }
FileDialogs* ViewHandler::fileDialogs() const { return m_fileDialogs; }

CredentialStore* ViewHandler::credentialStore() const
{
    return m_credentialStore;
}
UrlOpener* ViewHandler::urlOpener() const { return m_urlOpener; }
AutostartEntries* ViewHandler::autostartEntries() const { return m_autostartEntries; }
SystemNotifications* ViewHandler::systemNotifications() const { return m_systemNotifications; }

void ViewHandler::prepareOwnWindow(QQuickWindow* window)
{
    if (window)
        VertexArrayWarmUp::attachTo(window);
}

bool ViewHandler::hasTray() const
{
    return m_trayAvailable();
}
ConfigSetManager* ViewHandler::configSetManager() const { return m_configSetManager.data(); }
LoginManager* ViewHandler::loginManager() const { return m_loginManager.data(); }
QQuickWindow* ViewHandler::tipWindow() const { return m_tipWindow; }
QQmlComponent* ViewHandler::tipComponent()
{
    if (!m_tipComponent) {
        m_tipEngine = std::make_unique<QQmlApplicationEngine>();
        m_tipComponent = new QQmlComponent(m_tipEngine.get(), QUrl(QStringLiteral("qrc:/Controls/ChangeConfigureTip.qml")),
                                           QQmlComponent::Asynchronous, this);
        m_tipEngine->rootContext()->setContextProperty(QStringLiteral("lang_HL"), m_languageManager.data());
        m_tipEngine->rootContext()->setContextProperty(QStringLiteral("window"), this);
    }
    return m_tipComponent;
}
ClockTimer* ViewHandler::tipTimer() const { return m_tipTimer; }
bool ViewHandler::popWindow() const { return m_popWindow; }
bool ViewHandler::windowsPopup() const { return m_windowsPopup; }
bool ViewHandler::kbayPopup() const { return m_kbayPopup; }

// ---- switch tip

void ViewHandler::onPopupSettingChanged(const QString& key)
{
    bool* popupSwitch = nullptr;
    if (key == QLatin1String("PopWindow"))
        popupSwitch = &m_popWindow;
    else if (key == QLatin1String("KbayPopup"))
        popupSwitch = &m_kbayPopup;
    else if (key == QLatin1String("WindowsPopup"))
        popupSwitch = &m_windowsPopup;
    if (popupSwitch)
        *popupSwitch = m_settings->getValue(key, false).toString() == QLatin1String("true");
}

void ViewHandler::showSwitchNotification(int kind, const QVariantMap& data)
{
    const QVariantMap copy = data;
    if (m_popWindow && m_kbayPopup)
        showSwitchTip(kind, copy);
    else if (m_popWindow && m_windowsPopup && m_trayIcon)
        m_trayIcon->showSwitchMessage(kind, copy);
}

QString ViewHandler::travelText(const QVariant& pSensitivity)
{
    const double tenths = std::round(pSensitivity.toDouble() / 10.0);
    return QString::number(tenths / 10.0, 'f', 1) + QStringLiteral("mm");
}

void ViewHandler::setTipTexts(int kind, const QVariantMap& data)
{
    setDeviceName(data.value(QStringLiteral("DeviceName")).toString());
    switch (kind) {
    case 1:
        setPopupTextOne(tr_("Switch configuration successful"));
        setPopupTextTwo(tr_("Current configuration"));
        setPopupTextThree(data.value(QStringLiteral("ConfigName")).toString());
        break;
    case 2:
        setPopupTextOne(tr_("Switch RT successfully"));
        setPopupTextTwo(tr_("RT trigger sensitivity"));
        if (data.value(QStringLiteral("ID")).toInt() == 3)
            setPopupTextThree(tr_("Custom Value"));
        else if (data.value(QStringLiteral("CRTSwitch")).toInt() == 0)
            setPopupTextThree(tr_("OFF"));
        else
            setPopupTextThree(travelText(data.value(QStringLiteral("PSensitivity"))));
        break;
    case 3:
        setPopupTextOne(tr_("Switch DPI successfully"));
        setPopupTextTwo(tr_("DPI"));
        setPopupTextThree(QStringLiteral("X:") + QString::number(data.value(QStringLiteral("DpiX")).toInt())
                          + QStringLiteral(" Y:") + QString::number(data.value(QStringLiteral("DpiY")).toInt()));
        break;
    case 4:
        setPopupTextOne(tr_("Switching return rate successfully"));
        setPopupTextTwo(tr_("Rate of return"));
        setPopupTextThree(QString::number(data.value(QStringLiteral("ReturnRate")).toInt()));
        break;
    default:
        break;
    }
}

void ViewHandler::showSwitchTip(int kind, const QVariantMap& data)
{
    if (m_foreground && m_foreground->isFullScreen()) {
        qDebug("Fullscreen application detected, skipping popup");
        return;
    }
    setTipTexts(kind, data);
    // The tip appears a moment after the switch; the wait is a timer, so the
    // window stays responsive meanwhile.
    if (!m_tipDelay) {
        m_tipDelay = new ClockTimer;
        m_tipDelay->setSingleShot(true);
        connect(m_tipDelay, &ClockTimer::timeout, this, &ViewHandler::showTip);
    }
    m_tipDelay->start(tipDelayMs);
}

void ViewHandler::showTip()
{
    if (!m_tipWindow) {
        if (!tipComponent())
            return;
        if (m_tipTimer && m_tipTimer->isActive()) {
            m_tipTimer->stop();
            qDebug("Timer was running and has been stopped.");
        }
        if (m_tipComponent->isReady()) {
            auto* context = new QQmlContext(m_tipEngine->rootContext(), m_tipComponent);
            context->setContextProperty(QStringLiteral("themeManager"), m_themeManager);
            QObject* object = m_tipComponent->create(context);
            m_tipWindow = qobject_cast<QQuickWindow*>(object);
            if (!m_tipWindow) {
                delete object;
            } else {
                m_tipWindow->setFlags(Qt::ToolTip | Qt::FramelessWindowHint);
                m_tipWindow->setColor(Qt::transparent);
                // Its first frame draws more than four batches, as the main window's.
                VertexArrayWarmUp::attachTo(m_tipWindow);
                if (!m_tipTimer) {
                    m_tipTimer = new ClockTimer;
                    m_tipTimer->setInterval(tipDurationMs);
                    m_tipTimer->setSingleShot(true);
                    connect(m_tipTimer, &ClockTimer::timeout, this, [this] {
                        if (m_tipWindow && m_tipWindow->isVisible())
                            m_tipWindow->hide();
                    });
                }
            }
        }
        if (!m_tipWindow)
            return;
    }
    const int w = int(350 * m_scale);
    const int h = int(140 * m_scale);
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect a = screen ? screen->availableGeometry() : QRect(0, 0, w, h);
    m_tipWindow->setScreen(screen);
    m_tipWindow->setGeometry(a.x() + a.width() - w, a.y() + a.height() - h, w, h);
    m_tipWindow->show();
    m_tipWindow->raise();
    m_tipTimer->start();
    emit tipShown();
}
