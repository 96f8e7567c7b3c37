#include "BaseScreen.h"

#include "BaseProtocol.h"
#include "ScreenDataToDevice.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <cstring>

namespace {

// Screen command codes (byte 1 of a screen command).
constexpr quint8 IntervalTime = 0x03;
constexpr quint8 TestMode = 0x05;
constexpr quint8 ScreenLight = 0x06;
constexpr quint8 SetBackground = 0x08;
constexpr quint8 SetPlayOrder = 0x09;
constexpr quint8 GetPlayOrder = 0x0A;
constexpr quint8 SetImageName = 0x0B;
constexpr quint8 GetImageName = 0x0C;
constexpr quint8 DeleteImage = 0x0E;
constexpr quint8 GetBackground = 0x10;
constexpr quint8 UpdateMode = 0x11;
constexpr quint8 EndUpdate = 0x13;
constexpr quint8 GetVersion = 0x14;
constexpr quint8 GetBootFlag = 0x17;
constexpr quint8 GetScreenLight = 0x18;
constexpr quint8 Replacement = 0x19;
constexpr quint8 SetCvtTime = 0x1A;
constexpr quint8 GetCvtTime = 0x1B;

// The screen's answer begins at reply byte 4.
constexpr int AnswerByte = 4;
constexpr int NameBytes = 16;
constexpr int NameFieldBytes = 24;
constexpr int PlayOrderIds = 16;
constexpr int CvtTimeCount = 8;
constexpr int CvtTimeEnd = 0x00FF;
// The length bytes of these two commands are fixed by the screen's firmware,
// not the number of bytes that follow them.
constexpr quint8 PlayOrderLength = 0x11;
constexpr quint8 ImageNameLength = 0x12;
constexpr int PlayOrderSent = 19;
constexpr int ImageNameSent = 27;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v & 0xFF));
    return result;
}

} // namespace

std::shared_ptr<BaseScreen> BaseScreen::create(BaseProtocol* protocol, const QString& deviceName,
                                               const QString& connectType)
{
    // The last holder may be the request worker: a QObject is deleted on its
    // own thread, where its queued completions arrive.
    return std::shared_ptr<BaseScreen>(new BaseScreen(protocol, deviceName, connectType, nullptr),
                                       [](BaseScreen* screen) {
                                           if (QThread::currentThread() == screen->thread())
                                               delete screen;
                                           else
                                               screen->deleteLater();
                                       });
}

BaseScreen::BaseScreen(BaseProtocol* protocol, const QString& deviceName,
                       const QString& connectType, QObject* parent)
    : QObject(parent)
    , protocol(protocol)
    , uploadThread(new ScreenDataToDevice(deviceName, connectType, nullptr))
{
    connect(uploadThread, &ScreenDataToDevice::signalUpdateFailed, this,
            &BaseScreen::signalUpdateFailed);
}

BaseScreen::~BaseScreen()
{
    // The worker would otherwise keep running and polling after its screen is
    // gone; an upload in progress ends at its next frame.
    uploadThread->stop();
    delete uploadThread;
}

void BaseScreen::detachProtocol()
{
    QMutexLocker use(&protocolLock);
    protocol = nullptr;
}

ResultMap BaseScreen::getReturnResults(QString code, QString msg, QVariantList data)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg},
            {QStringLiteral("DataList"), data}};
}

ResultMap BaseScreen::getReturnResults(QString code, QString msg, QVariantMap data)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg},
            {QStringLiteral("DataMap"), data}};
}

bool BaseScreen::exchange(int length)
{
    return protocol && protocol->transLCDData(commandBuffer, uint8_t(length));
}

bool BaseScreen::setter(const QByteArray& command, const char* name)
{
    QMutexLocker use(&protocolLock);
    if (!protocol)
        return false;
    QMutexLocker lock(protocol->exchangeMutex());
    std::memset(commandBuffer, 0, sizeof commandBuffer);
    std::memcpy(commandBuffer, command.constData(), size_t(command.size()));
    const bool result = exchange(command.size());
    if (!result)
        qDebug().noquote() << QLatin1String(name) + QStringLiteral(" Fail! ");
    return result;
}

bool BaseScreen::sendPictureInfo(QString path, unsigned int pictureId)
{
    disconnect(uploadThread, &ScreenDataToDevice::signalUpdateCompleted, this, nullptr);
    connect(uploadThread, &ScreenDataToDevice::signalUpdateCompleted, this,
            [this] { emit signalUpdateCompleted(); });
    uploadThread->start(QThread::InheritPriority);
    return uploadThread->loadPicture(path, int(pictureId));
}

bool BaseScreen::setIntervalTime(int value)
{
    return setter(bytes({0x02, IntervalTime, value * 10}), "setIntervalTime");
}

bool BaseScreen::inTestMode()
{
    return setter(bytes({0x01, TestMode}), "inTestMode");
}

bool BaseScreen::setScreenLight(int brightness)
{
    return setter(bytes({0x02, ScreenLight, brightness}), "setScreenLight");
}

int BaseScreen::getScreenLight()
{
    QMutexLocker use(&protocolLock);
    if (!protocol)
        return 0;
    QMutexLocker lock(protocol->exchangeMutex());
    std::memset(commandBuffer, 0, sizeof commandBuffer);
    commandBuffer[0] = 0x01;
    commandBuffer[1] = GetScreenLight;
    // A refused or lost answer is no brightness: 0, never a stale byte.
    if (!exchange(2))
        return 0;
    qDebug() << "getScreenLight success! ";
    return commandBuffer[AnswerByte];
}

bool BaseScreen::setHomeBackground(int index)
{
    return setter(bytes({0x02, SetBackground, index}), "setHomeBackground");
}

ResultMap BaseScreen::getHomeBackground()
{
    QMutexLocker use(&protocolLock);
    const QString fail = QString::fromUtf8("获取背景参数失败！");
    if (!protocol)
        return getReturnResults(QStringLiteral("0"), fail, QVariantList());
    QMutexLocker lock(protocol->exchangeMutex());
    std::memset(commandBuffer, 0, sizeof commandBuffer);
    commandBuffer[0] = 0x01;
    commandBuffer[1] = GetBackground;
    if (!exchange(2))
        return getReturnResults(QStringLiteral("0"), fail, QVariantList());
    return getReturnResults(
        QStringLiteral("1"), QString::fromUtf8("获取背景参数成功"),
        QVariantList{QVariantMap{{QStringLiteral("background"), int(commandBuffer[AnswerByte])}}});
}

ResultMap BaseScreen::getPlayOrder()
{
    QMutexLocker use(&protocolLock);
    const QString fail = QString::fromUtf8("获取播放列表失败！");
    if (!protocol)
        return getReturnResults(QStringLiteral("0"), fail, QVariantList());
    QMutexLocker lock(protocol->exchangeMutex());
    std::memset(commandBuffer, 0, sizeof commandBuffer);
    commandBuffer[0] = 0x01;
    commandBuffer[1] = GetPlayOrder;
    if (!exchange(2)) {
        qDebug() << "getPlayOrder Fail! " << false;
        return getReturnResults(QStringLiteral("0"), fail, QVariantList());
    }
    QVariantList list;
    const int count = commandBuffer[AnswerByte];
    const int room = int(sizeof commandBuffer) - (AnswerByte + 1);
    for (int i = 0; i < count && i < room && commandBuffer[AnswerByte + 1 + i] != 0xFF; ++i)
        list.append(QVariantMap{{QStringLiteral("ID"), i},
                                {QStringLiteral("ImgID"), int(commandBuffer[AnswerByte + 1 + i])}});
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8("获取播放列表成功"), list);
}

bool BaseScreen::setPlayOrder(QVariantList order, int count)
{
    QMutexLocker use(&protocolLock);
    if (order.isEmpty() || !protocol)
        return false;
    QMutexLocker lock(protocol->exchangeMutex());
    std::memset(commandBuffer, 0xFF, sizeof commandBuffer);
    commandBuffer[0] = PlayOrderLength;
    commandBuffer[1] = SetPlayOrder;
    commandBuffer[2] = quint8(count & 0xFF);
    for (int i = 0; i < order.size() && i < PlayOrderIds; ++i)
        commandBuffer[3 + i] =
            quint8(order.at(i).toMap().value(QStringLiteral("ImgID")).toUInt() & 0xFF);
    const bool result = exchange(PlayOrderSent);
    if (!result)
        qDebug() << "setPlayOrder Fail! ";
    return result;
}

bool BaseScreen::setImageName(int slot, QString name)
{
    const QByteArray utf8 = name.toUtf8().left(NameFieldBytes);
    QByteArray command = bytes({ImageNameLength, SetImageName, slot}) + utf8;
    command.append(QByteArray(ImageNameSent - command.size(), '\0'));
    return setter(command, "setImageName");
}

ResultMap BaseScreen::getImageName()
{
    QMutexLocker use(&protocolLock);
    QVariantList list;
    if (!protocol)
        return getReturnResults(QStringLiteral("0"), QString::fromUtf8("获取图片名称失败！"), list);
    QMutexLocker lock(protocol->exchangeMutex());
    for (int slot = 0; slot < pictureSlotCount; ++slot) {
        std::memset(commandBuffer, 0, sizeof commandBuffer);
        commandBuffer[0] = 0x02;
        commandBuffer[1] = GetImageName;
        commandBuffer[2] = quint8(slot);
        if (!exchange(3)) {
            qDebug() << "getImageName Fail! slot" << slot;
            return getReturnResults(QStringLiteral("0"), QString::fromUtf8("获取图片名称失败！"), list);
        }
        const char* field = reinterpret_cast<const char*>(commandBuffer + AnswerByte);
        const int length = int(qstrnlen(field, NameBytes));
        const QString name = QString::fromUtf8(field, length).trimmed();
        if (!name.isEmpty() && commandBuffer[AnswerByte] != 0xFF)
            list.append(QVariantMap{{QStringLiteral("ID"), slot}, {QStringLiteral("Name"), name}});
    }
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8("获取图片名称成功"), list);
}

bool BaseScreen::deleteImage(int slot)
{
    return setter(bytes({0x02, DeleteImage, slot}), "deleteImage");
}

bool BaseScreen::setReplacement()
{
    return setter(bytes({0x02, Replacement, 0x01}), "setReplacement");
}

ResultMap BaseScreen::getScreenCvtTime()
{
    QMutexLocker use(&protocolLock);
    const QString fail = QString::fromUtf8("获取界面时间参数失败！");
    if (!protocol)
        return getReturnResults(QStringLiteral("0"), fail, QVariantList());
    QMutexLocker lock(protocol->exchangeMutex());
    std::memset(commandBuffer, 0, sizeof commandBuffer);
    commandBuffer[0] = 0x01;
    commandBuffer[1] = GetCvtTime;
    if (!exchange(2)) {
        qDebug() << "getScreenCvtTime Fail! " << false;
        return getReturnResults(QStringLiteral("0"), fail, QVariantList());
    }
    QVariantList list;
    for (int i = 0; i < CvtTimeCount; ++i) {
        const int time =
            commandBuffer[AnswerByte + 2 * i] | (commandBuffer[AnswerByte + 2 * i + 1] << 8);
        if (time == CvtTimeEnd)
            break;
        list.append(QVariantMap{{QStringLiteral("ID"), i}, {QStringLiteral("Time"), time}});
    }
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8("获取界面时间参数成功"), list);
}

bool BaseScreen::setScreenCvtTime(int index, int time)
{
    return setter(bytes({0x04, SetCvtTime, index, time, time >> 8}), "setScreenCvtTime");
}

bool BaseScreen::inScreenUpdateMode()
{
    return setter(bytes({0x02, UpdateMode, 0x01}), "inScreenUpdateMode");
}

ResultMap BaseScreen::getScreenVersion()
{
    QMutexLocker use(&protocolLock);
    const QString fail = QString::fromUtf8("获取版本信息失败！");
    if (!protocol)
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    QMutexLocker lock(protocol->exchangeMutex());
    std::memset(commandBuffer, 0, sizeof commandBuffer);
    commandBuffer[0] = 0x01;
    commandBuffer[1] = GetVersion;
    if (!exchange(2))
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    const QString version = QStringLiteral("V%1.%2")
                                .arg(commandBuffer[AnswerByte + 1])
                                .arg(commandBuffer[AnswerByte]);
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8("获版本信息成功！"),
                            QVariantMap{{QStringLiteral("Version"), version}});
}

ResultMap BaseScreen::getScreenIsBootloader()
{
    QMutexLocker use(&protocolLock);
    const QString fail = QString::fromUtf8("获取boot标志失败！");
    if (!protocol)
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    QMutexLocker lock(protocol->exchangeMutex());
    std::memset(commandBuffer, 0, sizeof commandBuffer);
    commandBuffer[0] = 0x01;
    commandBuffer[1] = GetBootFlag;
    if (!exchange(2))
        return getReturnResults(QStringLiteral("0"), fail, QVariantMap());
    return getReturnResults(
        QStringLiteral("1"), QString::fromUtf8("获boot标志成功！"),
        QVariantMap{{QStringLiteral("isRestore"), commandBuffer[AnswerByte] == 0 ? 0 : 1}});
}

bool BaseScreen::setScreenSelfTest()
{
    return setter(bytes({0x01, TestMode}), "setScreenSelfTest");
}

bool BaseScreen::setLightTest()
{
    QMutexLocker use(&protocolLock);
    return protocol && protocol->inDgWorkModeTest();
}

bool BaseScreen::endScreenUpdate()
{
    return setter(bytes({0x01, EndUpdate}), "endScreenUpdate");
}
