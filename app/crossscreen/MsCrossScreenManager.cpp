#include "MsCrossScreenManager.h"

#include "BaseDevice.h"
#include "ClockTimer.h"
#include "CrossScreenLink.h"
#include "DeviceRecordSource.h"
#include "LanguageManager.h"
#include "MQuickView.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "PointerHook.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SettingsStore.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace {
constexpr char LanModeKey[] = "isLanMode";
constexpr char CrossScreenKey[] = "isCrossScreenEnabled";
constexpr char ClipboardKey[] = "isClipboardEnabled";

QString listText(const QVector<int>& values)
{
    QStringList parts;
    for (int value : values)
        parts << QString::number(value);
    return QStringLiteral("QVector(%1)").arg(parts.join(QStringLiteral(", ")));
}
} // namespace

MsCrossScreenManager::MsCrossScreenManager(MQuickView* window, DeviceRecordSource* handler, BaseDevice* device,
                                           PromptManager* prompts, LanguageManager* language, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_handler(handler)
    , m_device(device)
    , m_prompts(prompts)
    , m_language(language)
    , m_lanDeviceModel(new HLanDeviceModel)
    , m_thread(new QThread)
{
    // The watcher reads the monitors in its constructor, here on the GUI thread;
    // its pointer goes with it to the worker thread, which installs the hook.
    PointerHook* pointer = PointerCenter::getInstance()->createPointerHook();
    m_watcher = new MouseMoveWatcher(nullptr, pointer);
    if (pointer)
        pointer->setParent(m_watcher);

    connect(m_watcher, &MouseMoveWatcher::sig_dialogState, this, &MsCrossScreenManager::slot_dialogStateChange);
    connect(m_watcher, &MouseMoveWatcher::sig_setDeviceID, this, &MsCrossScreenManager::slot_setDeviceID);
    connect(this, &MsCrossScreenManager::sig_hookMove, m_watcher, &MouseMoveWatcher::hookMove);
    connect(this, &MsCrossScreenManager::sig_unHookMove, m_watcher, &MouseMoveWatcher::unHookMove);
    connect(this, &MsCrossScreenManager::sig_setCurrentPosition, m_watcher, &MouseMoveWatcher::setCurrentPosition);
    connect(this, &MsCrossScreenManager::sig_resetDesktopDatas, m_watcher, &MouseMoveWatcher::resetDesktopDatas);

    m_watcher->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_watcher, &QObject::deleteLater);
    m_thread->start(QThread::InheritPriority);
}

MsCrossScreenManager::~MsCrossScreenManager()
{
    m_lanDeviceModel->deleteLater();
    clearData();
    // The watcher removes its hook and is deleted on its own thread as the thread
    // ends; waiting here keeps the thread from outliving the program.
    m_thread->quit();
    m_thread->wait();
}

PageManagerRow MsCrossScreenManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("ms_crossScreen_manager");
    row.deviceTypes = {1};
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new MsCrossScreenManager(qobject_cast<MQuickView*>(context.view), context.handler, context.device,
                                        context.prompt, context.language, nullptr);
    };
    row.wire = [](QObject* manager, QObject* reader) {
        auto* crossScreen = qobject_cast<MsCrossScreenManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!crossScreen || !worker)
            return;
        QObject::connect(crossScreen, &MsCrossScreenManager::sigGetMsCrossInfoChanged, worker,
                         &ReadDataHandler::setReadMsCrossInfo);
        QObject::connect(worker, &ReadDataHandler::emitGetMsCrossInfoChanged, crossScreen,
                         &MsCrossScreenManager::slot_msCrossInfoChanged);
    };
    return row;
}

HLanDeviceModel* MsCrossScreenManager::lanDeviceModel() const
{
    return m_lanDeviceModel;
}

// ---- the desktop's strips

int MsCrossScreenManager::leftStripX() const { return m_desktop.left(); }
int MsCrossScreenManager::leftStripY() const { return m_desktop.top(); }
int MsCrossScreenManager::leftStripHeight() const { return m_desktop.bottom() - m_desktop.top() + 1; }
int MsCrossScreenManager::rightStripX() const { return m_desktop.right() - StripWidth; }
int MsCrossScreenManager::rightStripY() const { return m_desktop.top(); }
int MsCrossScreenManager::rightStripHeight() const { return m_desktop.bottom() - m_desktop.top() + 1; }
void MsCrossScreenManager::setLeftStripX(int) { emit leftStripXChanged(); }
void MsCrossScreenManager::setLeftStripY(int) { emit leftStripYChanged(); }
void MsCrossScreenManager::setLeftStripHeight(int) { emit leftStripHeightChanged(); }
void MsCrossScreenManager::setRightStripX(int) { emit rightStripXChanged(); }
void MsCrossScreenManager::setRightStripY(int) { emit rightStripYChanged(); }
void MsCrossScreenManager::setRightStripHeight(int) { emit rightStripHeightChanged(); }

void MsCrossScreenManager::setShowLeftStrip(bool show)
{
    if (show == m_showLeftStrip)
        return;
    if (show)
        updateScreenGeometry();
    m_showLeftStrip = show;
    emit showLeftStripChanged();
}

void MsCrossScreenManager::setShowRightStrip(bool show)
{
    if (show == m_showRightStrip)
        return;
    if (show)
        updateScreenGeometry();
    m_showRightStrip = show;
    emit showRightStripChanged();
}

void MsCrossScreenManager::updateScreenGeometry()
{
    QRect desktop(QPoint(0, 0), QPoint(-1, -1));
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    if (desktop == m_desktop)
        return;
    m_desktop = desktop;
    emit geometryChanged();
    emit sig_resetDesktopDatas();
}

// ---- loading

void MsCrossScreenManager::loadInfo()
{
    if (m_loading) {
        qDebug().noquote() << "MsCrossScreenManager::loadInfo ignored, cross info is loading";
        return;
    }
    const int sequence = ++m_loadSequence;
    m_loading = true;
    m_rfBuffer.clear();
    m_deviceArray.clear();
    m_currentRf = 0;
    m_currentIndex = 0;
    emit sigGetMsCrossInfoChanged();

    auto* timeout = new ClockTimer(this);
    timeout->setSingleShot(true);
    connect(timeout, &ClockTimer::timeout, this, [this, timeout, sequence] {
        timeout->deleteLater();
        if (!m_loading || m_loadSequence != sequence)
            return;
        qDebug().noquote() << "MsCrossScreenManager::loadInfo timeout";
        m_loading = false;
    });
    timeout->start(LoadTimeoutMs);
}

void MsCrossScreenManager::slot_msCrossInfoChanged(QVariantMap map)
{
    // Applied whenever it arrives, also after the time-out.
    m_loading = false;
    m_rfBuffer.clear();
    m_deviceArray.clear();
    for (const QVariant& value : map.value(QStringLiteral("rfBuffer")).toList())
        m_rfBuffer.append(int(value.toUInt()));
    // The RF buffer holds the radio addresses of every paired receiver: only its
    // size is logged.
    qDebug().noquote() << "rfBuffer: " + QString::number(m_rfBuffer.size()) + " entries";
    for (const QVariant& value : map.value(QStringLiteral("deviceArray")).toList()) {
        qDebug().noquote() << "deviceArray: " + QString::number(value.toInt());
        m_deviceArray.append(value.toInt());
    }
    m_currentIndex = map.value(QStringLiteral("currentID")).toInt();
    m_currentRf = map.value(QStringLiteral("dgRF")).toUInt();
    qDebug().noquote() << "currentID: " + QString::number(m_currentIndex);
    qDebug().noquote() << "currentRF: " + QString::number(m_currentRf);
    rebuildModel();

    // The mode first: with two PCs or more it turns switching on (and stores
    // that), so the stored switches are read before it and applied after it,
    // and a stored "false" has the last word.
    const bool lanMode = readSetting(LanModeKey);
    const bool crossScreen = readSetting(CrossScreenKey);
    const bool clipboard = readSetting(ClipboardKey);
    setIsLanMode(lanMode);
    setIsCrossScreenEnabled(crossScreen);
    setIsClipboardEnabled(clipboard);
    emit lanDeviceModelChanged();
}

// ---- the three settings

bool MsCrossScreenManager::readSetting(const char* key) const
{
    SettingsStore* settings = m_window ? m_window->configEngine() : nullptr;
    if (!settings)
        return false;
    return settings->getValue(QString::fromLatin1(key), false).toVariant().toBool();
}

void MsCrossScreenManager::saveSetting(const char* key, bool on) const
{
    if (SettingsStore* settings = m_window ? m_window->configEngine() : nullptr)
        settings->setValue(QString::fromLatin1(key), on ? QStringLiteral("true") : QStringLiteral("false"));
}

void MsCrossScreenManager::setIsLanMode(bool isLanMode)
{
    if (isLanMode != m_isLanMode) {
        m_isLanMode = isLanMode;
        emit isLanModeChanged();
        saveSetting(LanModeKey, isLanMode);
    }
    readDevice();
    emit sig_unHookMove();
    stopLink();
    if (m_isLanMode) {
        startLink();
        if (m_isClipboardEnabled) {
            if (CrossScreenLink* sharing = link())
                sharing->beginDiscovery(0);
        }
        if (m_deviceArray.size() <= 1)
            return;
    } else {
        m_lanMap.clear();
        rebuildModel();
    }
    publishPosition();
    setIsCrossScreenEnabled(true);
}

void MsCrossScreenManager::setIsCrossScreenEnabled(bool isCrossScreenEnabled)
{
    if (m_deviceArray.size() <= 1) {
        qDebug().noquote() << "setIsCrossScreenEnabled false";
        return;
    }
    if (isCrossScreenEnabled != m_isCrossScreenEnabled) {
        m_isCrossScreenEnabled = isCrossScreenEnabled;
        saveSetting(CrossScreenKey, isCrossScreenEnabled);
        emit isCrossScreenEnabledChanged();
    }
    if (m_isCrossScreenEnabled)
        emit sig_hookMove();
    else
        emit sig_unHookMove();
}

void MsCrossScreenManager::setIsClipboardEnabled(bool isClipboardEnabled)
{
    if (isClipboardEnabled != m_isClipboardEnabled) {
        m_isClipboardEnabled = isClipboardEnabled;
        saveSetting(ClipboardKey, isClipboardEnabled);
        emit isClipboardEnabledChanged();
    }
    if (CrossScreenLink* sharing = link()) {
        if (m_isClipboardEnabled)
            sharing->start();
        else
            sharing->stop();
    }
    if (!m_isClipboardEnabled)
        setLanFailed(false);
}

void MsCrossScreenManager::setLanFailed(bool failed)
{
    if (failed == m_lanFailed)
        return;
    m_lanFailed = failed;
    emit lanFailedChanged();
}

// ---- the mouse

void MsCrossScreenManager::readDevice()
{
    if (!m_device) {
        m_rfBuffer.clear();
        m_deviceArray.clear();
        m_currentIndex = 0;
        m_currentRf = 0;
        return;
    }
    for (int read = 1; read <= RfBufferReads; ++read) {
        m_rfBuffer = m_device->getDeviceRFBuffer(RfBufferBytes);
        if (m_rfBuffer.size() > FullRfBuffer)
            break;
        qDebug().noquote() << "getDeviceRFBuffer fail " + QString::number(read);
    }
    m_deviceArray = m_device->getDeviceArray();
    qDebug().noquote() << QStringLiteral("获取排列 ") + listText(m_deviceArray);
    m_currentIndex = m_device->getDeviceID();
    qDebug().noquote() << QStringLiteral("当前连接的设备ID ") + QString::number(m_currentIndex);
    m_currentRf = quint32(m_device->getDgRFAddress());
    for (int retry = 0; m_currentRf == 0 && retry < RfAddressRetries; ++retry) {
        m_currentRf = quint32(m_device->getDgRFAddress());
        qDebug().noquote() << "getDeviceRF fail " + QString::number(retry);
    }
    qDebug().noquote() << QStringLiteral("当前rf地址") + QString::number(m_currentRf);
}

void MsCrossScreenManager::rebuildModel()
{
    m_lanDeviceModel->clear();
    for (int index : qAsConst(m_deviceArray)) {
        LanDeviceItem item;
        const auto found = m_lanMap.constFind(index);
        const bool known = found != m_lanMap.constEnd();
        item.deviceName = known ? found->value(1) : QStringLiteral("电脑") + QString::number(index + 1);
        item.deviceID = index;
        item.ipAddress = known ? found->value(0) : QString();
        // An index the receiver table does not hold shows no address and is never
        // this PC's row.
        const bool listed = index >= 0 && index < m_rfBuffer.size();
        const quint32 rf = listed ? quint32(m_rfBuffer.at(index)) : 0;
        item.rfAddress = listed ? QStringLiteral("0x") + QString::number(rf, 16) : QString();
        item.deviceStatus = known ? 1 : 0;
        item.isSelect = listed && rf == m_currentRf;
        m_lanDeviceModel->append(item);
    }
}

void MsCrossScreenManager::publishPosition()
{
    if (m_deviceArray.isEmpty())
        emit sig_setCurrentPosition(false, false);
    else if (m_currentIndex == m_deviceArray.first())
        emit sig_setCurrentPosition(true, false);
    else
        emit sig_setCurrentPosition(false, m_currentIndex == m_deviceArray.last());
}

void MsCrossScreenManager::slot_setDeviceID(MouseMoveWatcher::Direction index, int, int)
{
    if (m_deviceArray.isEmpty()) {
        qDebug().noquote() << "deviceArray size no more than 1";
        return;
    }
    int left = -1;
    int right = -1;
    for (int p = 0; p < m_deviceArray.size(); ++p) {
        if (m_deviceArray.at(p) != m_currentIndex)
            continue;
        if (p > 0)
            left = m_deviceArray.at(p - 1);
        if (p + 1 < m_deviceArray.size())
            right = m_deviceArray.at(p + 1);
    }
    const int target = index == MouseMoveWatcher::Left ? left : index == MouseMoveWatcher::Right ? right : -1;
    if (target == -1) {
        qDebug().noquote() << "Setting failed";
        return;
    }
    if (!m_device || !m_device->changeDeviceIndex(target))
        return;
    const QStringList peer = m_lanMap.value(target);
    if (!peer.isEmpty()) {
        if (CrossScreenLink* sharing = link())
            sharing->sendClipboardTo(peer.at(0));
    }
}

bool MsCrossScreenManager::swapDevices(int i, int j)
{
    const int size = m_deviceArray.size();
    if (i < 0 || j < 0 || i >= size || j >= size)
        return false;
    std::swap(m_deviceArray[i], m_deviceArray[j]);
    if (!m_device || !m_device->setDeviceArray(m_deviceArray)) {
        qDebug().noquote() << QStringLiteral("设备序列写入鼠标失败");
        // The mouse keeps the order it had: so do memory and the row of PCs.
        std::swap(m_deviceArray[i], m_deviceArray[j]);
        return false;
    }
    if (!m_lanDeviceModel->swapItems(i, j))
        return false;
    emit sig_resetDesktopDatas();
    publishPosition();
    if (m_isClipboardEnabled) {
        if (CrossScreenLink* sharing = link())
            sharing->start();
    }
    return true;
}

// ---- the edge highlight

void MsCrossScreenManager::slot_dialogStateChange(bool state, short x, short y, int width, int height)
{
    if (state == m_dialogShown)
        return;
    m_dialogShown = state;
    if (state)
        emit sig_showDialog(x, y, width, height);
    else
        emit sig_hideDialog();
}

// ---- the clipboard link and the LAN

CrossScreenLink* MsCrossScreenManager::link() const
{
    return PointerCenter::getInstance()->crossScreenLink();
}

void MsCrossScreenManager::startLink()
{
    CrossScreenLink* sharing = link();
    if (!sharing)
        return;
    m_connectedLink = sharing;
    m_deviceReports = connect(sharing, &CrossScreenLink::sigUpdateDevice, this, &MsCrossScreenManager::onUpdateDevice);
    m_arrangementReports
        = connect(sharing, &CrossScreenLink::sigUpdateRFBuffer, this, &MsCrossScreenManager::onUpdateRFBuffer);
    m_lanReports = connect(sharing, &CrossScreenLink::sigLanStarted, this, [this](bool started) {
        if (!started)
            qWarning().noquote() << "The LAN of cross-screen sharing could not be started";
        setLanFailed(!started);
    });
    const int pid = m_device ? m_device->getDeviceInfo().value(QStringLiteral("Pid")).toInt() : 0;
    sharing->setDeviceInfo(int(m_currentRf), pid, m_rfBuffer, m_deviceArray);
}

void MsCrossScreenManager::stopLink()
{
    disconnect(m_deviceReports);
    disconnect(m_arrangementReports);
    disconnect(m_lanReports);
    setLanFailed(false);
    if (CrossScreenLink* sharing = m_connectedLink ? m_connectedLink.data() : link())
        sharing->stopDiscovery();
    m_connectedLink = nullptr;
}

void MsCrossScreenManager::clearData()
{
    m_rfBuffer.clear();
    m_deviceArray.clear();
    m_currentRf = 0;
    m_lanMap.clear();
    emit sig_unHookMove();
    disconnect(m_deviceReports);
    disconnect(m_arrangementReports);
    if (CrossScreenLink* sharing = link())
        sharing->stop();
}

void MsCrossScreenManager::onUpdateDevice(QMap<int, QStringList> buffer)
{
    qDebug().noquote() << QStringLiteral("广播数据 ") << buffer;
    m_lanMap = buffer;
    qDebug().noquote() << QStringLiteral("局域网数据  ") << m_lanMap;
    rebuildModel();
}

QVector<int> MsCrossScreenManager::peerArrangement(const QByteArray& array) const
{
    if (array.isEmpty() || array.size() > MaxReceivers)
        return {};
    QVector<int> order;
    for (char byte : array) {
        const int index = qint8(byte);
        if (index < 0 || index >= MaxReceivers || index >= m_rfBuffer.size() || order.contains(index))
            return {};
        order.append(index);
    }
    return order;
}

void MsCrossScreenManager::onUpdateRFBuffer(QStringList buffer, QByteArray array)
{
    qDebug().noquote() << QStringLiteral("数据1 ") << buffer;
    qDebug().noquote() << QStringLiteral("数据2 ") << array.toHex();
    // A peer's arrangement replaces this PC's and goes to the mouse with the next
    // swap: only an order of this mouse's receivers is taken.
    const QVector<int> order = peerArrangement(array);
    if (order.isEmpty()) {
        qDebug().noquote() << "MsCrossScreenManager: a peer's arrangement that is not one of this mouse is ignored";
        return;
    }
    m_deviceArray = order;
    rebuildModel();
    publishPosition();
}
