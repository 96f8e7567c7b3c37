#include "HeadPhone.h"

#include "AudioEndpoints.h"
#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "VolumeCallback.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace BaseDevicePrivate;

namespace {

constexpr int CheckOffset = 62;
constexpr int ReplyPairState = 1;
constexpr int ReplyVersionDone = 2;
constexpr int ReplyMajor = 4;
constexpr int ReplyMinor = 5;

AudioEndpoints::Flow flowOf(int dataFlow)
{
    return dataFlow == 1 ? AudioEndpoints::Flow::Capture : AudioEndpoints::Flow::Render;
}

int levelOf(float scalar)
{
    return std::min(100, int(std::floor(double(scalar) * 100.0 + 0.5)));
}

float scalarOf(int volume)
{
    return float(volume / 100.0);
}

// A failed step is told once, where it happened; the caller then answers as
// for a missing endpoint.
void logFailedStep(const char* step, int dataFlow)
{
    qDebug().noquote().nospace() << step << " failed on the " << (dataFlow == 1 ? "recording" : "playback")
                                 << " endpoint";
}

} // namespace

HeadPhone::HeadPhone(QString deviceName, QString connectType, QObject* parent)
    : BaseDevice(deviceName, connectType, parent)
{
}

HeadPhone::~HeadPhone()
{
    stopVolumeMonitor();
}

quint16 HeadPhone::frameCheck(const unsigned char* frame, int length)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= frame[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

void HeadPhone::putQueryFrame(quint8 command)
{
    clearDataBuf();
    m_dataBuf[0] = FrameReportId;
    m_dataBuf[1] = command;
    m_dataBuf[2] = 0x01;
    const quint16 check = frameCheck(m_dataBuf, CheckOffset);
    m_dataBuf[CheckOffset] = quint8(check >> 8);
    m_dataBuf[CheckOffset + 1] = quint8(check);
}

ResultMap HeadPhone::getDgPaiState()
{
    const QString fail = QStringLiteral("获配对状态信息失败！");
    if (!hasProtocol(m_protocol, "getDgPaiState"))
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    putQueryFrame(PairStateQuery);
    const int result = m_protocol->getMultiFWVersion(m_dataBuf) ? 1 : 0;
    if (result != 1) {
        logWithValue("getDgPaiState Fail! ", result);
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    }
    if (m_dataBuf[0] == StatusDone)
        return getReturnResults(QStringLiteral("1"), QStringLiteral("获配对状态信息成功！"),
                                QVariantMap{{QStringLiteral("HPPaiState"), int(m_dataBuf[ReplyPairState])}});
    if (m_dataBuf[0] == StatusBusy) {
        logWithValue("getDgPaiState TIMEOUT:", int(m_dataBuf[0]));
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获配对状态信息超时！"), QVariantMap());
    }
    logWithValue("getDgPaiState Error! ", int(m_dataBuf[0]));
    return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
}

ResultMap HeadPhone::getFWVersion()
{
    const QString fail = QStringLiteral("获版本信息失败！");
    if (!hasProtocol(m_protocol, "getFWVersion"))
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取版本信息失败！"), QVariantMap());
    // The check bytes follow the rule of every query frame (18 C8 for this one).
    putQueryFrame(VersionQuery);
    if (!m_protocol->getMultiFWVersion(m_dataBuf))
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取版本信息失败！"), QVariantMap());
    if (m_dataBuf[ReplyVersionDone] == StatusDone) {
        const QString version = QStringLiteral("V%1.%2").arg(m_dataBuf[ReplyMajor]).arg(m_dataBuf[ReplyMinor]);
        return getReturnResults(QStringLiteral("1"), QStringLiteral("获版本信息成功！"),
                                QVariantMap{{QStringLiteral("Version"), version}});
    }
    if (m_dataBuf[0] == StatusBusy) {
        logWithValue("getFWVersion TIMEOUT:", int(m_dataBuf[0]));
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获版本信息超时！"), QVariantMap());
    }
    logWithValue("getFWVersion Error! ", int(m_dataBuf[0]));
    return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
}

ResultMap HeadPhone::getDgFWVersion()
{
    const QString fail = QStringLiteral("获取dongle版本信息失败！");
    clearDataBuf();
    const int result = hasProtocol(m_protocol, "getDgFWVersion") ? m_protocol->getDgFWVersion(m_dataBuf) : 0;
    if (result != 1) {
        logWithValue("getDgFWVersion Fail! ", result);
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    }
    if (m_dataBuf[0] == StatusDone) {
        const qint32 n = qint32(le32(m_dataBuf + 1));
        const QString version = QStringLiteral("V%1.%2").arg(n / 100).arg(n % 100);
        return getReturnResults(QStringLiteral("1"), QStringLiteral("获取dongle版本信息成功！"),
                                QVariantMap{{QStringLiteral("Version"), version}});
    }
    if (m_dataBuf[0] == StatusBusy) {
        logWithValue("getDgFWVersion TIMEOUT:", int(m_dataBuf[0]));
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取dongle版本信息超时！"), QVariantMap());
    }
    logWithValue("getDgFWVersion Error! ", int(m_dataBuf[0]));
    return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
}

bool HeadPhone::setCurConfig(int)
{
    return unsupported(QStringLiteral("setCurConfig"));
}

ResultMap HeadPhone::getCurConfig()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取当前配置成功！"),
                            QVariantMap{{QStringLiteral("ConfigID"), 0}});
}

bool HeadPhone::setDefaultConfig(int)
{
    return unsupported(QStringLiteral("setDefaultConfig"));
}

ResultMap HeadPhone::getDefaultConfig()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取默认配置成功！"),
                            QVariantMap{{QStringLiteral("ID"), 0},
                                        {QStringLiteral("Name"), QString::fromLatin1(FactoryConfigName)}});
}

ResultMap HeadPhone::getConfigInfo()
{
    const QVariantMap only{{QStringLiteral("ID"), 0}, {QStringLiteral("Name"), QString::fromLatin1(FactoryConfigName)}};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取配置信息成功！"), QVariantList{only});
}

bool HeadPhone::addConfigInfo(QVariantMap)
{
    return unsupported(QStringLiteral("addConfigInfo"));
}

bool HeadPhone::setConfigName(int, QString)
{
    return unsupported(QStringLiteral("setConfigName"));
}

QString HeadPhone::getConfigName(int)
{
    qDebug().noquote() << "getConfigName!";
    return QString::fromLatin1(FactoryConfigName);
}

bool HeadPhone::deleteConfigInfo(int)
{
    return unsupported(QStringLiteral("deleteConfigInfo"));
}

bool HeadPhone::setSystemVolume(int volume, int dataFlow, int channel)
{
    return channel == 0 ? setEndpointMasterVolume(volume, dataFlow)
                        : setStreamChannelVolume(volume, dataFlow, channel);
}

int HeadPhone::getSystemVolume(int dataFlow, int channel)
{
    return channel == 0 ? getEndpointMasterVolume(dataFlow) : getStreamChannelVolume(dataFlow, channel);
}

bool HeadPhone::setEndpointMasterVolume(int volume, int dataFlow)
{
    const auto status = AudioEndpoints::current().setMasterLevel(flowOf(dataFlow), scalarOf(volume));
    if (status == AudioEndpoints::Status::Failed)
        logFailedStep("SetMasterVolumeLevelScalar", dataFlow);
    return status == AudioEndpoints::Status::Ok;
}

int HeadPhone::getEndpointMasterVolume(int dataFlow)
{
    int volume = Unavailable;
    readEndpointMasterVolume(dataFlow, &volume);
    return volume;
}

bool HeadPhone::readEndpointMasterVolume(int dataFlow, int* volume)
{
    float scalar = 0.0f;
    const auto status = AudioEndpoints::current().masterLevel(flowOf(dataFlow), &scalar);
    if (status == AudioEndpoints::Status::Ok) {
        *volume = levelOf(scalar);
        return true;
    }
    if (status == AudioEndpoints::Status::Failed)
        logFailedStep("GetMasterVolumeLevelScalar", dataFlow);
    return false;
}

bool HeadPhone::setStreamChannelVolume(int volume, int dataFlow, int channel)
{
    const auto status =
        AudioEndpoints::current().setStreamChannelLevel(flowOf(dataFlow), channel - 1, scalarOf(volume));
    if (status != AudioEndpoints::Status::Ok)
        logFailedStep("SetChannelVolume", dataFlow);
    return status == AudioEndpoints::Status::Ok;
}

int HeadPhone::getStreamChannelVolume(int dataFlow, int channel)
{
    float scalar = 0.0f;
    const auto status = AudioEndpoints::current().streamChannelLevel(flowOf(dataFlow), channel - 1, &scalar);
    if (status == AudioEndpoints::Status::Ok)
        return levelOf(scalar);
    logFailedStep("GetChannelVolume", dataFlow);
    return Unavailable;
}

void HeadPhone::setMainVolumnValue(int volume)
{
    setEndpointMasterVolume(volume, 0);
}

int HeadPhone::getMainVolumnValue()
{
    return getEndpointMasterVolume(0);
}

void HeadPhone::setMicOnOffValue(int on)
{
    // 1 switches the microphone on; every other value mutes it.
    AudioEndpoints::current().setMuted(AudioEndpoints::Flow::Capture, on != 1);
}

int HeadPhone::getMicOnOffValue()
{
    bool muted = false;
    if (AudioEndpoints::current().isMuted(AudioEndpoints::Flow::Capture, &muted) != AudioEndpoints::Status::Ok)
        return 1;
    return muted ? 0 : 1;
}

void HeadPhone::loadHpSettingInfo()
{
    startVolumeMonitor();
}

void HeadPhone::startVolumeMonitor()
{
    if (m_volumeCallback)
        return;
    auto* callback = new VolumeCallback(this);
    // The registration holds a reference of its own.
    callback->AddRef();
    const int id = AudioEndpoints::current().addListener(
        AudioEndpoints::Flow::Render, [callback](float scalar, bool) { callback->OnNotify(scalar); });
    if (id == 0) {
        callback->Release();
        callback->Release();
        return;
    }
    m_volumeCallback = callback;
    m_listenerId = id;
}

void HeadPhone::stopVolumeMonitor()
{
    if (!m_volumeCallback)
        return;
    // Once removed the listener is never called again, so the headset may go.
    AudioEndpoints::current().removeListener(m_listenerId);
    m_volumeCallback->Release();
    m_volumeCallback->Release();
    m_volumeCallback = nullptr;
    m_listenerId = 0;
}
