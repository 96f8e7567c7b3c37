/*
 * Formats firmware version numbers as text and turns the outcome of a version read into a result
 * map. The three formatters are independent of each other and of `answer`, which picks its log
 * line and message from the text set the caller passes in.
 */
#include "KeyboardChipVersion.h"

#include "BaseDevice.h"
#include "ProtocolConstants.h"

#include <QDebug>
#include <QStringList>

using namespace ProtocolConstants;

namespace {
constexpr quint32 Hundred = 100;

void logValue(const char* text, int value)
{
    qDebug().noquote().nospace() << text << value;
}
} // namespace

// The six texts after `failLog` are used without a null test, so a set has to fill them.
const KeyboardChipVersion::Texts KeyboardChipVersion::Keyboard{
    nullptr,
    "获取版本信息失败！",
    "getFWVersion TIMEOUT:",
    "获版本信息超时！",
    "getFWVersion Error! ",
    "获版本信息失败！",
    "获版本信息成功！"};

const KeyboardChipVersion::Texts KeyboardChipVersion::Receiver{
    "getDgFWVersion Fail! ",
    "获取dongle版本信息失败！",
    "getDgFWVersion TIMEOUT:",
    "获取dongle版本信息超时！",
    "getDgFWVersion Error! ",
    "获取dongle版本信息失败！",
    "获取dongle版本信息成功！"};

// An empty list gives just "V".
QString KeyboardChipVersion::dotted(std::initializer_list<int> parts)
{
    QStringList texts;
    for (int part : parts)
        texts.append(QString::number(part));
    return QStringLiteral("V") + texts.join(QLatin1Char('.'));
}

QString KeyboardChipVersion::hundreds(qint64 value)
{
    return QStringLiteral("V%1.%2").arg(value / 100).arg(value % 100);
}

QString KeyboardChipVersion::hundredsLessOne(quint32 value)
{
    // The test comes first because the subtraction is unsigned: 50 would give 0 - 1 and wrap to
    // 4294967295. 1203 gives 12 - 1, so the text is V11.3.
    const quint32 first = value < Hundred ? 0 : value / Hundred - 1;
    return QStringLiteral("V%1.%2").arg(first).arg(value % Hundred);
}

ResultMap KeyboardChipVersion::answer(BaseDevice* device, const Texts& texts, bool called,
                                      int result, int status, const QVariantMap& data,
                                      const QVariantMap& kept)
{
    const QString failed = QStringLiteral("0");
    if (!called) {
        if (texts.failLog)
            logValue(texts.failLog, result);
        // With `called` false the status is not looked at, and both `data` and `kept` are dropped.
        return device->getReturnResults(failed, QString::fromUtf8(texts.failMsg), QVariantMap());
    }
    if (status == StatusDone)
        return device->getReturnResults(QStringLiteral("1"), QString::fromUtf8(texts.successMsg),
                                        data);
    if (status == StatusBusy) {
        logValue(texts.timeoutLog, status);
        return device->getReturnResults(failed, QString::fromUtf8(texts.timeoutMsg), kept);
    }
    logValue(texts.errorLog, status);
    return device->getReturnResults(failed, QString::fromUtf8(texts.errorMsg), kept);
}
