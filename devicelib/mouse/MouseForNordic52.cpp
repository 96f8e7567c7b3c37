#include "MouseForNordic52.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "ConfigNameField.h"
#include "FactoryConfigAnswers.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;

namespace {

constexpr int MinorByte = 1;
constexpr int MajorByte = 2;

} // namespace

MouseForNordic52::MouseForNordic52(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
    m_macroNamesInMemory = false;
}

MouseForNordic52::~MouseForNordic52() = default;

ResultMap MouseForNordic52::getFWVersion()
{
    const QString noAnswer = QStringLiteral("获取版本信息失败！");
    if (!isOpen("getFWVersion"))
        return failureResult(noAnswer);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (m_protocol->getFWVersion(m_dataBuf) != 1)
        return failureResult(noAnswer);
    const quint8 status = m_dataBuf[0];
    if (status == StatusBusy) {
        qDebug().noquote().nospace() << "getFWVersion TIMEOUT:" << int(status);
        return failureResult(QStringLiteral("获版本信息超时！"));
    }
    if (status != StatusDone) {
        qDebug().noquote().nospace() << "getFWVersion Error! " << int(status);
        return failureResult(QStringLiteral("获版本信息失败！"));
    }
    // The major and the minor number in hexadecimal, without a "V".
    const QString version = QStringLiteral("%1.%2")
                                .arg(int(m_dataBuf[MajorByte]), 0, 16)
                                .arg(int(m_dataBuf[MinorByte]), 0, 16);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获版本信息成功！"),
                            QVariantMap{{QStringLiteral("Version"), version}});
}

bool MouseForNordic52::setCurConfig(int)
{
    return unsupported(QStringLiteral("setCurConfig"));
}

ResultMap MouseForNordic52::getCurConfig()
{
    return FactoryConfigAnswers::currentConfig(*this);
}

bool MouseForNordic52::setDefaultConfig(int)
{
    return unsupported(QStringLiteral("setDefaultConfig"));
}

ResultMap MouseForNordic52::getDefaultConfig()
{
    return FactoryConfigAnswers::defaultConfig(*this);
}

ResultMap MouseForNordic52::getConfigInfo()
{
    return FactoryConfigAnswers::configList(*this);
}

QString MouseForNordic52::getConfigName(int)
{
    qDebug().noquote() << "getConfigName!";
    return ConfigNameField::factoryName();
}

bool MouseForNordic52::deleteConfigInfo(int)
{
    // The factory configuration cannot go, and there is no other.
    return false;
}

ResultMap MouseForNordic52::getSupportParameterInfo()
{
    return FactoryConfigAnswers::supportParameters(*this, FactoryConfigAnswers::standardLiftOff());
}

ResultMap MouseForNordic52::getMacroInfo()
{
    return listUnnamedMacros();
}

ResultMap MouseForNordic52::getMacro(int id)
{
    return readChipMacro(id);
}

bool MouseForNordic52::setMacro(QVariantMap macro)
{
    return setUnnamedMacro(macro);
}

bool MouseForNordic52::setMacroName(int, QString)
{
    // The mouse keeps no macro names; the slot names itself.
    qDebug().noquote() << "setMacroName function is not supported!";
    return true;
}

bool MouseForNordic52::deleteMacro(int id)
{
    return deleteUnnamedMacro(id);
}
