#include "Mouse.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "Clock.h"
#include "MouseMacroCodec.h"
#include "MousePrivate.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

// The macro slots of the chip classes: the coding of MouseMacroCodec::encodeChip
// in the slots of the memory map, and the slot handling of the mice that keep no
// macro names.

namespace {

constexpr int ConfigurationTouchCount = 4;
// After a macro write the mouse copies the slot into its working memory.
constexpr int MacroTakeOverMs = 500;

} // namespace

bool Mouse::writeChipMacroImage(const QVariantMap& macro)
{
    const int id = macro.value(QStringLiteral("ID")).toInt();
    // The slot address is computed from the number: a wild one would overwrite
    // whatever lies behind the slots.
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "setMacro: no macro slot " << id;
        return false;
    }
    QByteArray image;
    // A macro that does not fit its slot is refused before anything is sent.
    if (!MouseMacroCodec::encodeChip(macro, m_maxMacroBufLen, &image))
        return false;
    if (!isOpen("setMacro"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 slot = macroSlotAddress(id);
    for (int offset = 0; offset < image.size(); offset += MacroPiece) {
        if (!writeDeviceMemory(slot + quint32(offset), image.mid(offset, MacroPiece))) {
            logFail("setMacro Fail! ");
            return false;
        }
    }
    // The zero-length write behind the image ends the transfer.
    if (!writeDeviceMemory(slot + quint32(image.size()), QByteArray())) {
        logFail("setMacro Fail! ");
        return false;
    }
    return true;
}

ResultMap Mouse::readChipMacro(int id)
{
    const QString failMsg = QStringLiteral("获取宏的详细信息失败！");
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "getMacro: no macro slot " << id;
        return failureResult(failMsg);
    }
    if (!isOpen("getMacro"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 slot = macroSlotAddress(id);
    if (!readDeviceMemory(MacroPiece, slot)) {
        logFail("getMacro Fail! ");
        return failureResult(failMsg);
    }
    const int length = MouseMacroCodec::storedLength(m_dataBuf + ReplyDataByte);
    // Erased memory reads 0xFFFF.
    if (length == 0 || length > m_maxMacroBufLen)
        return failureResult(QStringLiteral("获取的宏信息不存在！"));
    QByteArray image(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte),
                     std::min(length, MacroPiece));
    if (length > MacroPiece) {
        const int pieces = length / MacroPiece;
        for (int k = 1; k < pieces; ++k) {
            if (!readDeviceMemory(MacroPiece, slot + quint32(MacroPiece * k))) {
                logFail("getMacro Fail! ");
                return failureResult(failMsg);
            }
            image.append(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), MacroPiece);
        }
        const int rest = length % MacroPiece;
        if (rest != 0) {
            if (!readDeviceMemory(quint8(rest), slot + quint32(MacroPiece * pieces))) {
                logFail("getMacro Fail! ");
                return failureResult(failMsg);
            }
            image.append(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), rest);
        }
    }
    return MouseMacroCodec::decodeChip(image, id);
}

bool Mouse::touchConfiguration()
{
    if (!readDeviceMemory(ConfigurationTouchCount, m_keyTableAddress))
        return false;
    const QByteArray word(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte),
                          ConfigurationTouchCount);
    return writeDeviceMemory(m_keyTableAddress, word);
}

ResultMap Mouse::listUnnamedMacros()
{
    const QString failMsg = QStringLiteral("获取宏信息失败！");
    QVariantList macros;
    if (!isOpen("getMacroInfo"))
        return getReturnResults(QStringLiteral("0"), failMsg, macros);
    QMutexLocker lock(m_protocol->exchangeMutex());
    for (int id = 0; id < m_maxMacroNum; ++id) {
        if (!readDeviceMemory(MacroPiece, macroSlotAddress(id))) {
            logFail("getMacroInfo Fail! ");
            return getReturnResults(QStringLiteral("0"), failMsg, macros);
        }
        const int length = MouseMacroCodec::storedLength(m_dataBuf + ReplyDataByte);
        if (length >= 1 && length <= m_maxMacroBufLen)
            macros.append(QVariantMap{{QStringLiteral("ID"), id},
                                      {QStringLiteral("Name"),
                                       QStringLiteral("Macro%1").arg(id + 1)}});
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取宏信息成功"), macros);
}

bool Mouse::setUnnamedMacro(const QVariantMap& macro)
{
    const int id = macro.value(QStringLiteral("ID")).toInt();
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "setMacro: no macro slot " << id;
        return false;
    }
    if (!isOpen("setMacro"))
        return false;
    // The image, its touch and the mouse's take-over are one exchange.
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!writeChipMacroImage(macro))
        return false;
    if (!setMacroName(id, macro.value(QStringLiteral("Name")).toString())) {
        qDebug().noquote().nospace() << "setMacroName Fail! " << true;
        return false;
    }
    if (!touchConfiguration()) {
        logFail("setMacro Fail! ");
        return false;
    }
    Clock::current().sleepMs(MacroTakeOverMs);
    return true;
}

bool Mouse::deleteUnnamedMacro(int id)
{
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "deleteMacro: no macro slot " << id;
        return false;
    }
    if (!isOpen("deleteMacro"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // A zero length word makes the slot read as empty.
    if (!writeDeviceMemory(macroSlotAddress(id), QByteArray(MacroPiece, '\0'))) {
        logFail("DeleteMacro Fail! ");
        return false;
    }
    if (!touchConfiguration()) {
        logFail("DeleteMacro Fail 2! ");
        return false;
    }
    return true;
}
