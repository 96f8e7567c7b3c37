/*
 * Turns the headset's settings into integer property calls on one of two audio endpoints,
 * headphone or microphone. loadDevice makes the library wrapper and picks the endpoints by name;
 * the setters and getters then go through writeProperty and readProperty, which need that wrapper
 * and only log when it is gone. The microphone input level bypasses the library and goes to the
 * system's recording level. A version query opens the HID interface for one exchange and closes it
 * again, while RecvSlot turns a battery report into two signals.
 */
#include "HeadPhoneForSolvane.h"

#include "COvraSdkWrapper.h"
#include "Clock.h"
#include "UHid.h"

#include <QDebug>

#include <algorithm>
#include <memory>

namespace {

// Requests and reports start alike: the report id at byte 0, two fixed bytes, then the kind at
// byte 3. In a version reply the length follows at byte 4.
constexpr quint8 ReportId = 0xAB;
constexpr quint8 Magic1 = 0x47;
constexpr quint8 Magic2 = 0x4D;
constexpr quint8 VersionRequest = 0x08;
constexpr quint8 VersionReply = 0x88;
constexpr quint8 BatteryReport = 0x86;
constexpr int ReplyLength = 4;
constexpr int ReplyText = 6;
// The length counts byte 5 and the text after it, so 2 leaves one character and 59 leaves 58,
// which fill bytes 6 to 63 and end with a 64-byte report.
constexpr int MinLength = 2;
constexpr int MaxLength = 59;
constexpr int BatteryState = 5;
constexpr int BatteryLevel = 7;

void logCode(const char* text, int code)
{
    if (text && *text)
        qDebug().noquote() << text << code;
    else
        qDebug().noquote() << code;
}

} // namespace

HeadPhoneForSolvane::HeadPhoneForSolvane(QString deviceName, QString connectType, QObject* parent)
    : HeadPhone(deviceName, connectType, parent)
{
    // Inside a constructor this virtual call reaches this class's loadDevice, never a subclass's
    // override. Construction therefore includes the pause and the endpoint search.
    loadDevice();
}

HeadPhoneForSolvane::~HeadPhoneForSolvane()
{
    unloadDeviceData();
}

void HeadPhoneForSolvane::loadDevice()
{
    Clock::current().sleepMs(LoadPauseMs);
    // A second load releases the wrapper it holds before it makes a new one.
    delete sdkWrapper;
    sdkWrapper = new COvraSdkWrapper();
    if (sdkWrapper->initialize() != 0) {
        qDebug().noquote() << "初始化失败";
        return;
    }
    qDebug().noquote() << "SDK 初始化成功";
    QList<QUuid> endpoints;
    if (sdkWrapper->getAudioEndpoints(endpoints) != 0)
        return;
    for (const QUuid& endpoint : qAsConst(endpoints)) {
        qDebug().noquote() << "设备:" << endpoint.toString();
        QString controller;
        int error = 0;
        // The result is not tested: a name that stays empty fails the match below, and the
        // endpoint is skipped.
        sdkWrapper->getStringProperty(endpoint, QStringLiteral("ControllerDisplayName"), controller, &error);
        qDebug().noquote() << "产品名称:" << controller;
        const QString upper = controller.toUpper();
        if (!upper.contains(QLatin1String("ZORVI")) || !upper.contains(QLatin1String("TZ4")))
            continue;
        // The two tests below are independent, and with several matching endpoints the last one
        // listed wins.
        QString display;
        sdkWrapper->getStringProperty(endpoint, QStringLiteral("DisplayName"), display, &error);
        if (display.contains(QStringLiteral("耳机")))
            headphoneUuid = endpoint;
        if (display.contains(QStringLiteral("麦克风")))
            micUuid = endpoint;
    }
}

void HeadPhoneForSolvane::unloadDeviceData()
{
    // Deleting null is harmless, so the destructor may follow an explicit unload. Clearing the
    // pointer is what makes later reads and writes stop at their null test instead of using a
    // freed object; the endpoint ids stay as they were.
    delete sdkWrapper;
    sdkWrapper = nullptr;
}

void HeadPhoneForSolvane::writeProperty(Side side, const char* key, int value, const char* failText)
{
    // Without a wrapper (after an unload) nothing is reached.
    if (!sdkWrapper) {
        qDebug().noquote() << key << "not written: the effects library is unloaded";
        return;
    }
    int code = 1;
    const QUuid& endpoint = side == Side::Headphone ? headphoneUuid : micUuid;
    if (!sdkWrapper->setIntProperty(endpoint, QString::fromLatin1(key), value, &code) && failText)
        logCode(failText, code);
}

int HeadPhoneForSolvane::readProperty(Side side, const char* key, const char* failText, bool* ok)
{
    // Cleared first, so each early return below leaves it false. It is the way to tell a stored 0
    // from the 0 that stands for a failure.
    if (ok)
        *ok = false;
    if (!sdkWrapper) {
        qDebug().noquote() << key << "not read: the effects library is unloaded";
        return 0;
    }
    int value = 0;
    int code = 1;
    const QUuid& endpoint = side == Side::Headphone ? headphoneUuid : micUuid;
    if (!sdkWrapper->getIntProperty(endpoint, QString::fromLatin1(key), value, &code)) {
        logCode(failText, code);
        return 0;
    }
    if (ok)
        *ok = true;
    return value;
}

void HeadPhoneForSolvane::setEQStateValue(int v)
{
    // Both keys are written, the second whatever the first answered.
    writeProperty(Side::Headphone, "SystemEffectsControl", v, nullptr);
    writeProperty(Side::Headphone, "Enable_EQ_GFX", v, nullptr);
}

int HeadPhoneForSolvane::getEQStateValue()
{
    // Answers from the second of the two keys the setter writes; the first is not read back.
    return readProperty(Side::Headphone, "Enable_EQ_GFX", "getEQStateValue error:");
}

void HeadPhoneForSolvane::setVirtualBassState(int v)
{
    writeProperty(Side::Headphone, "Enable_VIRTUALBASS_LFX", v, "setVirtualBassState error:");
}

int HeadPhoneForSolvane::getVirtualBassState()
{
    return readProperty(Side::Headphone, "Enable_VIRTUALBASS_LFX", "getVirtualBassState error:");
}

void HeadPhoneForSolvane::setVirtualBassLevel(int v)
{
    writeProperty(Side::Headphone, "VIRTUALBASS_Level", v, "setVirtualBassLevel error:");
}

int HeadPhoneForSolvane::getVirtualBassLevel()
{
    return readProperty(Side::Headphone, "VIRTUALBASS_Level", "getVirtualBassLevel error:");
}

void HeadPhoneForSolvane::setVirtualBassCutOffFrequency(int v)
{
    writeProperty(Side::Headphone, "VIRTUALBASS_CutOffFrequency", v, "setVirtualBassCutOffFrequency error:");
}

int HeadPhoneForSolvane::getVirtualBassCutOffFrequency()
{
    return readProperty(Side::Headphone, "VIRTUALBASS_CutOffFrequency", "getVirtualBassCutOffFrequency error:");
}

void HeadPhoneForSolvane::setAudioBrilliantState(int v)
{
    writeProperty(Side::Headphone, "Enable_AUDIOBRILLIANT_LFX", v, "setAudioBrilliantState error:");
}

int HeadPhoneForSolvane::getAudioBrilliantState()
{
    return readProperty(Side::Headphone, "Enable_AUDIOBRILLIANT_LFX", "getAudioBrilliantState error:");
}

void HeadPhoneForSolvane::setAudioBrilliantLevel(int v)
{
    writeProperty(Side::Headphone, "AUDIOBRILLIANT_LEVEL", v, "setAudioBrilliantLevel error:");
}

int HeadPhoneForSolvane::getAudioBrilliantLevel()
{
    return readProperty(Side::Headphone, "AUDIOBRILLIANT_LEVEL", "");
}

void HeadPhoneForSolvane::setSurroundOnOffValue(int v)
{
    writeProperty(Side::Headphone, "Enable_CONLAB_HPSPK_LFX", v, "setSurroundOnOffValue error:");
}

int HeadPhoneForSolvane::getSurroundOnOffValue()
{
    return readProperty(Side::Headphone, "Enable_CONLAB_HPSPK_LFX", "getSurroundOnOffValue error:");
}

void HeadPhoneForSolvane::setOvraSurroundMode(int v)
{
    writeProperty(Side::Headphone, "CONLAB_HPSPK_MODE", v, "setOvraSurroundMode error:");
}

int HeadPhoneForSolvane::getOvraSurroundMode()
{
    return readProperty(Side::Headphone, "CONLAB_HPSPK_MODE", "getOvraSurroundMode error:");
}

void HeadPhoneForSolvane::seGFSControl(int)
{
    // The volume boost has one setting on this headset.
    writeProperty(Side::Headphone, "CONLAB_HPSPK_VOLBOOST", 9, "seGFSControl error:");
}

int HeadPhoneForSolvane::getGFSControl()
{
    return readProperty(Side::Headphone, "CONLAB_HPSPK_VOLBOOST", "getGFSControl error:");
}

void HeadPhoneForSolvane::setRoomTypeValue(int v)
{
    // The pages count rooms from 1, the library from 0.
    writeProperty(Side::Headphone, "CONLAB_HPSPK_ROOMSIZE", v - 1, "setRoomTypeValue error:");
}

int HeadPhoneForSolvane::getRoomTypeValue()
{
    // Undoes the setter's shift: room 3 is stored as 2 and reads back as 3. A failed read gives 0
    // + 1 = 1, the same answer as the first room.
    return readProperty(Side::Headphone, "CONLAB_HPSPK_ROOMSIZE", "getRoomTypeValue error:") + 1;
}

void HeadPhoneForSolvane::setEqValue(int band, int value)
{
    // Bands count from 0 and the keys from 1, so band 0 becomes EQ_Slider1. The local array owns
    // the bytes that the key pointer refers to, so it has to outlive the call.
    const QByteArray key = QStringLiteral("EQ_Slider%1").arg(band + 1).toLatin1();
    writeProperty(Side::Headphone, key.constData(), value, nullptr);
}

void HeadPhoneForSolvane::setENCStateValue(int v)
{
    writeProperty(Side::Microphone, "NR_Enable", v, "setENCStateValue error:");
}

int HeadPhoneForSolvane::getENCStateValue()
{
    return readProperty(Side::Microphone, "NR_Enable", "getENCStateValue error:");
}

void HeadPhoneForSolvane::setMicOnOffValue(int v)
{
    // A null id means that loadDevice matched no microphone; the call then ends before the library
    // is reached.
    if (micUuid.isNull()) {
        qDebug().noquote() << "setMicOnOffValue: micUuid is null";
        return;
    }
    writeProperty(Side::Microphone, "MutingState", v, "setMicOnOffValue error:");
}

int HeadPhoneForSolvane::getMicOnOffValue()
{
    if (micUuid.isNull()) {
        qDebug().noquote() << "getMicOnOffValue: micUuid is null";
        return 0;
    }
    return readProperty(Side::Microphone, "MutingState", "getMicOnOffValue error:");
}

void HeadPhoneForSolvane::setMagicOnOffValue(int v)
{
    writeProperty(Side::Microphone, "Enable_MAGICVOICE", v, "setMagicOnOffValue error:");
}

int HeadPhoneForSolvane::getMagicOnOffValue()
{
    return readProperty(Side::Microphone, "Enable_MAGICVOICE", "getMagicOnOffValue error:");
}

void HeadPhoneForSolvane::setMagicType(int v)
{
    writeProperty(Side::Microphone, "MagicVoice_Selection", v, "setMagicType error:");
}

int HeadPhoneForSolvane::getMagicType()
{
    return readProperty(Side::Microphone, "MagicVoice_Selection", "getMagicType error:");
}

void HeadPhoneForSolvane::setMicInputValue(int v)
{
    // Recording flow, master level. This acts on the system's default recording endpoint, which
    // need not be micUuid, and works without the wrapper. The getter answers 50, not 0, when there
    // is no such endpoint.
    setSystemVolume(v, 1, 0);
}

int HeadPhoneForSolvane::getMicInputValue()
{
    return getSystemVolume(1, 0);
}

void HeadPhoneForSolvane::RecvSlot(const QByteArray& report)
{
    // The size test has to come first: bytes up to 7 are read, so a report needs at least 8. The
    // casts matter where char is signed, since 0xAB would otherwise compare as -85.
    if (report.size() <= BatteryLevel || quint8(report.at(0)) != ReportId || quint8(report.at(3)) != BatteryReport)
        return;
    // A byte of 75 gives "75", and 255 is capped to "100".
    const QString level = QString::number(std::min(int(quint8(report.at(BatteryLevel))), 100));
    const QVariantMap status{{QStringLiteral("DeviceName"), m_deviceInfo.value(QStringLiteral("DeviceName"))},
                             {QStringLiteral("Electricity"), level},
                             {QStringLiteral("BatStatus"), int(quint8(report.at(BatteryState)))},
                             {QStringLiteral("DpiCurrentLevel"), 0},
                             {QStringLiteral("CurConfigID"), 0}};
    emit emitBattreyChange(level);
    emit emitCustomChange(status);
}

ResultMap HeadPhoneForSolvane::getFWVersion()
{
    return queryVersion(fwVersionCmd, QStringLiteral("发送读取固件版本指令失败"), QStringLiteral("读取固件版本超时"),
                        QStringLiteral("获取固件版本成功"));
}

ResultMap HeadPhoneForSolvane::getDgFWVersion()
{
    return queryVersion(dgVersionCmd, QStringLiteral("发送读取dongle版本指令失败"),
                        QStringLiteral("读取dongle版本超时"), QStringLiteral("获取dongle版本成功"));
}

// Finds the interface, sends one request and waits for its reply, all on the calling thread. With
// nothing arriving, ten reads of 500 ms can hold the caller for about 5 seconds. A failure is
// answered as a result with code "0", an explanatory text and no data.
ResultMap HeadPhoneForSolvane::queryVersion(quint8 code, const QString& writeFailText, const QString& timeoutText,
                                            const QString& successText)
{
    const auto fail = [this](const QString& text) { return getReturnResults(QStringLiteral("0"), text, QVariantMap()); };
    auto hid = std::make_unique<UHid>(nullptr, nullptr, nullptr, nullptr);
    const quint16 vid = quint16(m_deviceInfo.value(QStringLiteral("Vid")).toUInt());
    const quint16 pid = quint16(m_deviceInfo.value(QStringLiteral("Pid")).toUInt());
    QVariantList interfaces = hid->getDeviceListByUsage(vid, pid, VendorUsagePage, 0);
    // The fallback takes usage page and usage from the device record. A wireless entry wins by
    // being present, whatever its value; the other one is used only when that key is absent.
    if (interfaces.isEmpty()) {
        const QVariant page = m_deviceInfo.contains(QStringLiteral("WirelessUsage"))
            ? m_deviceInfo.value(QStringLiteral("WirelessUsage"))
            : m_deviceInfo.value(QStringLiteral("Usage"), 0);
        const QVariant usage = m_deviceInfo.contains(QStringLiteral("WirelessUsageReport"))
            ? m_deviceInfo.value(QStringLiteral("WirelessUsageReport"))
            : m_deviceInfo.value(QStringLiteral("UsageReport"), 0);
        interfaces = hid->getDeviceListByUsage(vid, pid, page.toInt(), quint16(usage.toInt()));
    }
    if (interfaces.isEmpty())
        return fail(QStringLiteral("未找到 TZ4 HID 接口"));
    const QString path = interfaces.first().toMap().value(QStringLiteral("path")).toString();
    if (path.isEmpty() || !hid->openDevicePath(path))
        return fail(QStringLiteral("打开 HID 设备失败"));
    // The bytes not listed are zero. With the firmware code the frame begins AB 47 4D 08 01 03;
    // the dongle query differs only in its sixth byte, 04.
    unsigned char request[64] = {ReportId, Magic1, Magic2, VersionRequest, 0x01, code};
    if (hid->writeRaw(request, sizeof request) != 0) {
        hid->closeDevice();
        return fail(writeFailText);
    }
    unsigned char reply[65] = {};
    for (int attempt = 0; attempt < VersionReadAttempts; ++attempt) {
        // A timeout and a report of another kind each use up one attempt. Battery reports carry
        // the same id but 0x86 at byte 3, so they are passed over here.
        if (!hid->readTimeout(reply, sizeof reply, VersionReadTimeoutMs))
            continue;
        if (reply[0] != ReportId || reply[1] != Magic1 || reply[2] != Magic2 || reply[3] != VersionReply)
            continue;
        const int length = reply[ReplyLength];
        // The reply is already in the buffer, so the device can be closed before the length is
        // judged. A bad length ends the query at once with the timeout text; no further read is
        // tried.
        hid->closeDevice();
        if (length < MinLength || length > MaxLength)
            return fail(timeoutText);
        // L - 1 bytes of text from byte 6, ended early by a zero byte.
        const char* text = reinterpret_cast<const char*>(reply + ReplyText);
        // A length of 6 spans bytes 6 to 10, for instance "1.0.3"; a zero at byte 9 would cut that
        // to "1.0". Without a zero, find stops at the end it was given.
        const int count = int(std::find(text, text + length - 1, '\0') - text);
        return getReturnResults(QStringLiteral("1"), successText,
                                QVariantMap{{QStringLiteral("Version"), QString::fromLatin1(text, count)}});
    }
    hid->closeDevice();
    return fail(timeoutText);
}
