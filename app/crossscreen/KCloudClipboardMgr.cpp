/*
 * Formats this PC's identity into the two announced texts and drives the controller with them.
 * setDeviceInfo() only stores the values; start() and publishAppData() read them later, so it has
 * to run before start(). The controller's device, RF buffer and LAN start signals are forwarded
 * unchanged, while its messages and connection changes are only logged.
 */
#include "KCloudClipboardMgr.h"

#include "HostName.h"
#include "KCloudClipboard.h"

#include <QDebug>
#include <QTimer>

KCloudClipboardMgr* KCloudClipboardMgr::getInstance()
{
    static KCloudClipboardMgr instance(KCloudClipboard::getInstance());
    return &instance;
}

KCloudClipboardMgr::KCloudClipboardMgr(KCloudClipboard* controller, QObject* parent)
    : CrossScreenLink(parent)
    , m_controller(controller)
{
    connect(m_controller, &KCloudClipboard::sigMsg, this,
            [](const QString& msg) { qDebug().noquote() << "KCloudClipboard::sigMsg" << msg; });
    connect(m_controller, &KCloudClipboard::sigConnectChanged, this, [](bool isConnected, const QString& remoteIp) {
        qDebug().noquote() << QStringLiteral("连接变化") << isConnected << remoteIp;
    });
    connect(m_controller, &KCloudClipboard::sigConnectIP, this,
            [](const QString& ip) { qDebug().noquote() << "KCloudClipboard::connectIP" << ip; });
    connect(m_controller, &KCloudClipboard::sigUpdateDevice, this, &CrossScreenLink::sigUpdateDevice);
    connect(m_controller, &KCloudClipboard::sigUpdateRFBuffer, this, &CrossScreenLink::sigUpdateRFBuffer);
    connect(m_controller, &KCloudClipboard::sigLanStarted, this, &CrossScreenLink::sigLanStarted);
}

KCloudClipboardMgr::~KCloudClipboardMgr() = default;

QString KCloudClipboardMgr::userInfo(int pid, int rf, const QString& hostName)
{
    // The cast keeps a negative rf from printing a minus sign: -1 becomes "ffffffff". Padding to 8
    // digits makes it comparable with the RF buffer's 8-character pieces; pid 26, rf 0x1a2b and
    // host "pc" give "1a-00001a2b-pc".
    return QString::number(pid, 16) + QLatin1Char('-') + QStringLiteral("%1").arg(quint32(rf), 8, 16, QLatin1Char('0'))
        + QLatin1Char('-') + hostName;
}

QString KCloudClipboardMgr::appData(const QVector<int>& rfBuffer, const QVector<int>& deviceArray)
{
    if (rfBuffer.isEmpty() || deviceArray.isEmpty())
        return QString();
    QByteArray rf;
    for (int entry : rfBuffer) {
        const quint32 value = quint32(entry);
        // Highest byte first, so 0x1a2b turns into "00001a2b", the spelling userInfo() uses.
        rf.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
    }
    QByteArray arrangement;
    // Only the low byte of an entry survives: 258 is sent as "02".
    for (int entry : deviceArray)
        arrangement.append(char(entry & 0xff));
    return QString::fromLatin1(rf.toHex()) + QLatin1Char('-') + QString::fromLatin1(arrangement.toHex());
}

void KCloudClipboardMgr::setDeviceInfo(int rf, int pid, const QVector<int>& rfBuffer, const QVector<int>& deviceArray)
{
    m_rf = rf;
    m_pid = pid;
    m_rfBuffer = rfBuffer;
    m_deviceArray = deviceArray;
}

void KCloudClipboardMgr::publishAppData()
{
    // An empty text is not passed on, so the controller keeps the app data it was last given.
    const QString data = appData(m_rfBuffer, m_deviceArray);
    if (!data.isEmpty())
        m_controller->setAppData(data);
}

bool KCloudClipboardMgr::start()
{
    const QString hostName = HostName::current().localHostName();
    qDebug().noquote() << "rf pid deviceName" << quint32(m_rf) << m_pid << hostName;
    // A negative rf is accepted, as only 0 means none. A refused start leaves the controller
    // untouched.
    if (m_rf == 0 || m_pid <= 0 || hostName.isEmpty())
        return false;
    // Discovery takes the user info when it begins and ignores append data while idle, hence this
    // order.
    m_controller->setUserInfo(userInfo(m_pid, m_rf, hostName));
    m_controller->begin(1);
    publishAppData();
    // Peers that started a moment later hear the data again.
    for (int delay : {500, 1500, 3000}) {
        QTimer::singleShot(delay, this, [this] {
            // The controller may have been stopped before the timer fires. The data is formatted
            // anew each time, so a later setDeviceInfo() is picked up.
            if (m_controller->isRunning())
                publishAppData();
        });
    }
    // True does not mean discovery started; sigLanStarted reports that.
    return true;
}

bool KCloudClipboardMgr::stop()
{
    m_controller->stop();
    return true;
}

bool KCloudClipboardMgr::sendClipboardTo(const QString& ip)
{
    if (!m_controller->isRunning())
        return false;
    return m_controller->sendClipboard(ip);
}

void KCloudClipboardMgr::beginDiscovery(int mode)
{
    // Unlike start(), this neither checks the device info nor sets user info or app data.
    m_controller->begin(mode);
}

void KCloudClipboardMgr::stopDiscovery()
{
    m_controller->stop();
}
