// KeyBoard: the roller-key records and the macros.
//
// Roller records are 16-byte key records at the configuration's base plus the
// roller's offset (RollerType 1 left, 2 right, 3 forward, 4 back, 5 click).
// Macros: 50 slots of 512 bytes from 0x10020000 in the macro-slot format the
// mice share (MouseMacroCodec), and 50 names of 16 bytes from 0x10030000. A
// stored block is followed by a closing write of count 0.

#include "KeyBoard.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "KeyBoardPrivate.h"
#include "MouseMacroCodec.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;
using namespace KeyBoardPrivate;

namespace {

constexpr int RollerTypes = 5;
constexpr int MacroNameBytes = 16;
// setMacro and getMacro both move a slot in pieces of this size, with a shorter last piece when
// the length is no multiple of it.
constexpr int MacroChunk = 24;
// deleteMacro zeroes only this much at the start of a slot; the bytes behind it keep their old
// content.
constexpr int ClearedSlotBytes = 24;
constexpr int PauseEvent = 2;
// The event kinds a keyboard slot holds: keys, mouse buttons, delays and
// movements. A wheel step (the mice's kinds 4 and 5) has no record here.
constexpr int LastStoredEvent = 3;

} // namespace

// ---------------------------------------------------------------------------
// Roller keys

bool KeyBoard::setRollerKey(QVariantMap key)
{
    // The whole record is built in memory and sent with one write, so refused input never reaches
    // the device. mapInt reads a missing entry as 0, which makes a map without RollerType fail the
    // range check below.
    const int keyType = mapInt(key, "KeyType");
    const int rollerType = mapInt(key, "RollerType");
    const QVariantMap info = key.value(QStringLiteral("KeyInfo")).toMap();
    // Without a roller offset the record would land on the configuration's
    // settings words.
    if (rollerType < 1 || rollerType > RollerTypes) {
        qDebug().noquote().nospace() << "setRollerKey: no roller " << rollerType << "; nothing written";
        return false;
    }
    unsigned char record[KeyRecordSize] = {};
    record[0] = quint8(keyType);
    auto value = [&info](const char* name) { return mapInt(info, name); };
    // Each button code becomes a bit position through m_mouseButtonIndex: codes at positions 0 and
    // 2 give 1 | 4 = 5. The mask is one byte, so a position above 7 would drop out.
    auto buttonMask = [this, &info]() {
        int mask = 0;
        for (const QVariant& code : info.value(QStringLiteral("MouseKeyList")).toList())
            mask |= 1 << m_mouseButtonIndex.value(code.toInt(), 0);
        return quint8(mask);
    };
    switch (keyType) {
    case 2:
        // This kind keeps 16 bits of the code, 0x0123 as 23 01 in bytes 1 and 2, while kinds 3 and
        // 9 keep only the low byte.
        put16(record, 1, value("KeyCode"));
        break;
    case 3:
    case 9:
        record[1] = quint8(value("KeyCode"));
        break;
    case 4:
        // The click position stores a button mask in byte 1. The four directions store two signed
        // steps in bytes 5 and 6 instead, where -1 becomes 0xFF.
        if (rollerType == RollerTypes) {
            record[1] = buttonMask();
        } else {
            record[5] = quint8(value("VerticalRoller"));
            record[6] = quint8(value("HorizontalRoller"));
        }
        break;
    case 5: {
        record[1] = buttonMask();
        // An SKeyType other than 0 or 1 stores the mask alone and leaves the bytes after it zero.
        const int sKeyType = value("SKeyType");
        if (sKeyType == 0) {
            put16(record, 3, 0xFFFF);
        } else if (sKeyType == 1) {
            record[2] = quint8(value("ClickCount"));
            put16(record, 3, value("PressTime"));
            put16(record, 5, value("RelaseTime"));
            qDebug() << "点击" << value("ClickCount") << value("PressTime") << value("RelaseTime");
        }
        break;
    }
    case 15: {
        const int x = value("X");
        const int y = value("Y");
        record[1] = 0x01;
        record[2] = 0xE0;
        put16(record, 8, 500);
        record[10] = quint8(value("mouse_key"));
        // X and Y are packed as 12-bit values: byte 11 holds the top four bits of both, bytes 12
        // and 13 the low eight. X = 300 (0x12C) and Y = -5 (0xFFB) give 1F 2C FB. Values outside
        // -2048 to 2047 lose their upper bits.
        record[11] = quint8((((x >> 8) & 0x0F) << 4) | ((y >> 8) & 0x0F));
        record[12] = quint8(x);
        record[13] = quint8(y);
        record[14] = quint8(value("verRoller"));
        break;
    }
    default:
        return true; // a roller stores no other key type
    }
    if (!hasProtocol(m_protocol, "setRollerKey"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("setRollerKey"))
        return false;
    // RollerType counts from 1 but rollerOffset takes an index from 0, so type 5 asks for index 4.
    if (writeMemory(configBaseAddress() + rollerOffset(rollerType - 1),
                    QByteArray(reinterpret_cast<const char*>(record), KeyRecordSize)))
        return true;
    logWithValue("setRollerKey Fail! ", false);
    return false;
}

// ---------------------------------------------------------------------------
// Macro names and slots

bool KeyBoard::setMacroName(int id, QString name)
{
    // Cleared before any check, so even a refused name makes the next getMacroInfo read the device
    // again.
    m_macroInfoCache.clear();
    if (name.isEmpty())
        return false;
    if (id < 0 || id >= m_maxMacroNum) {
        qDebug().noquote().nospace() << "setMacroName: no macro " << id << "; nothing written";
        return false;
    }
    if (!hasProtocol(m_protocol, "setMacroName"))
        return false;
    // The limit counts UTF-8 bytes, not characters. Shorter names are padded with zeros, which
    // overwrites what is left of a longer old name; a name of exactly 16 bytes has no terminator.
    QByteArray bytes = name.toUtf8().left(MacroNameBytes);
    bytes.append(QByteArray(MacroNameBytes - bytes.size(), '\0'));
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 address = m_macroNameAddr + quint32(MacroNameBytes * id);
    // The closing write goes to the address after the block's first byte and is sent only if the
    // name itself was written.
    if (!writeMemory(address, bytes) || !writeMemory(address + 1, QByteArray())) {
        logWithValue("setMacroName Fail! ", false);
        return false;
    }
    return true;
}

bool KeyBoard::deleteMacro(int id)
{
    m_macroInfoCache.clear();
    if (id < 0 || id >= m_maxMacroNum) {
        qDebug().noquote().nospace() << "deleteMacro: no macro " << id << "; nothing written";
        return false;
    }
    if (!hasProtocol(m_protocol, "deleteMacro"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // With the slots at 0x10020000 and the names at 0x10030000, macro 3 has its slot at 0x10020600
    // and its name at 0x10030030.
    const quint32 slot = m_macroDataAddr + quint32(m_maxMacroBufLen) * quint32(id);
    const quint32 name = m_macroNameAddr + quint32(MacroNameBytes * id);
    const struct {
        quint32 address;
        int count;
        const char* failure;
    } steps[] = {{slot, ClearedSlotBytes, "DeleteMacro Fail! "},
                 {slot + 1, 0, "DeleteMacro Fail 2! "},
                 {name, MacroNameBytes, "DeleteMacroName Fail! "},
                 {name + 1, 0, "DeleteMacroName Fail 2! "}};
    // The steps run in order and stop at the first failure without undoing earlier ones, so a
    // cleared slot can still have its name. Each step has its own log text to show how far the
    // deletion came.
    for (const auto& step : steps) {
        if (!writeMemory(step.address, QByteArray(step.count, '\0'))) {
            logWithValue(step.failure, false);
            return false;
        }
    }
    return true;
}

ResultMap KeyBoard::getMacroInfo()
{
    // Served without touching the device or the lock. The setters and deleteMacro empty this
    // cache, and an empty one counts as not filled.
    if (m_cacheEnabled && m_macroInfoCacheEnabled && !m_macroInfoCache.isEmpty())
        return m_macroInfoCache;
    const QString failMsg = QStringLiteral("获取宏信息失败！");
    if (!hasProtocol(m_protocol, "getMacroInfo"))
        return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    QMutexLocker lock(m_protocol->exchangeMutex());
    QVariantList entries;
    for (int id = 0; id < m_maxMacroNum; ++id) {
        if (!readMemory(MacroNameBytes, m_macroNameAddr + quint32(MacroNameBytes * id))) {
            logWithValue("getMacroInfo Fail! ", false);
            // The failure answer still carries the names read so far, and it is not cached.
            return getReturnResults(QStringLiteral("0"), failMsg, entries);
        }
        const unsigned char* m = memoryData();
        const char* text = reinterpret_cast<const char*>(m);
        // qstrnlen stops at 16 bytes because a full-length name has no terminator to end on.
        const QString name = QString::fromUtf8(text, int(qstrnlen(text, MacroNameBytes))).trimmed();
        // A slot is left out if it starts with the no-name byte or if its text is empty after
        // trimming, as it is once deleteMacro has zeroed it. IDs in the list can therefore have
        // gaps.
        if (m[0] != NoName && !name.isEmpty())
            entries.append(QVariantMap{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}});
    }
    const ResultMap answer =
        getReturnResults(QStringLiteral("1"), QStringLiteral("获取宏信息成功"), entries);
    if (m_cacheEnabled && m_macroInfoCacheEnabled)
        m_macroInfoCache = answer;
    return answer;
}

ResultMap KeyBoard::getMacro(int id)
{
    const QString failMsg = QStringLiteral("获取宏的详细信息失败！");
    if (id < 0 || id >= m_maxMacroNum) {
        qDebug().noquote().nospace() << "getMacro: no macro " << id;
        return failureResult(failMsg);
    }
    if (!hasProtocol(m_protocol, "getMacro"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 slot = m_macroDataAddr + quint32(m_maxMacroBufLen) * quint32(id);
    if (!readMemory(MacroChunk, slot)) {
        logWithValue("getMacro Fail! ", false);
        return failureResult(failMsg);
    }
    // The first chunk tells how long the stored macro is. The upper limit keeps the reads below
    // from running into the next slot.
    const int length = MouseMacroCodec::storedLength(memoryData());
    if (length == 0 || length > m_maxMacroBufLen)
        return failureResult(QStringLiteral("获取的宏信息不存在！"));
    // This constructor copies the chunk, so the reads that follow cannot change it.
    QByteArray bytes(reinterpret_cast<const char*>(memoryData()), MacroChunk);
    // Reads the remaining full chunks. For a length of 60 this fetches bytes 24 to 47, and the
    // block below fetches the last 12 from offset 48.
    for (int c = 1; c < length / MacroChunk; ++c) {
        if (!readMemory(MacroChunk, slot + quint32(MacroChunk * c))) {
            logWithValue("getMacro Fail! ", false);
            return failureResult(failMsg);
        }
        bytes.append(reinterpret_cast<const char*>(memoryData()), MacroChunk);
    }
    // A macro shorter than one chunk is already complete after the first read; the final
    // left(length) cuts off the surplus.
    if (length > MacroChunk && length % MacroChunk != 0) {
        const int rest = length % MacroChunk;
        if (!readMemory(quint8(rest), slot + quint32(MacroChunk * (length / MacroChunk)))) {
            logWithValue("getMacro Fail! ", false);
            return failureResult(failMsg);
        }
        bytes.append(reinterpret_cast<const char*>(memoryData()), rest);
    }
    return MouseMacroCodec::decode(bytes.left(length), id);
}

bool KeyBoard::setMacro(QVariantMap macro)
{
    const int id = mapInt(macro, "ID");
    if (id < 0 || id >= m_maxMacroNum) {
        qDebug().noquote().nospace() << "setMacro: no macro " << id << "; nothing written";
        return false;
    }
    // A negative delay counts as the shortest one.
    QVariantList events = macro.value(QStringLiteral("InfoList")).toList();
    // All events are checked before anything is sent, so one unsuitable event leaves the stored
    // macro as it was.
    for (QVariant& event : events) {
        QVariantMap map = event.toMap();
        // An event the slot cannot hold would be left out of the stored macro,
        // which would then play something else than the user saved.
        const int type = mapInt(map, "Type");
        if (type < 0 || type > LastStoredEvent) {
            qDebug().noquote().nospace() << "setMacro: macro " << id << " holds an event of kind " << type
                                         << ", which a keyboard macro cannot store; nothing written";
            return false;
        }
        if (mapInt(map, "Type") == PauseEvent && mapInt(map, "Delay") < 0) {
            map.insert(QStringLiteral("Delay"), 0);
            // toMap returned a copy, so the changed map has to be put back into the list, and the
            // list back into the macro after the loop.
            event = map;
        }
    }
    macro.insert(QStringLiteral("InfoList"), events);
    // Keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535.
    macro.insert(QStringLiteral("CycleNumber"), mapInt(macro, "CycleNumber") & 0xFFFF);
    QByteArray image;
    // Encoding comes before the first write, so a macro the codec refuses does not leave a
    // half-written slot.
    if (!MouseMacroCodec::encode(macro, m_maxMacroBufLen, &image))
        return false;
    if (!hasProtocol(m_protocol, "setMacro"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 slot = m_macroDataAddr + quint32(m_maxMacroBufLen) * quint32(id);
    // mid returns a shorter last piece: an image of 60 bytes goes out as 24, 24 and 12, and the
    // closing write then goes to slot + 60.
    for (int offset = 0; offset < image.size(); offset += MacroChunk) {
        if (!writeMemory(slot + quint32(offset), image.mid(offset, MacroChunk))) {
            logWithValue("setMacro Fail! ", false);
            return false;
        }
    }
    if (!writeMemory(slot + quint32(image.size()), QByteArray())) {
        logWithValue("setMacro Fail! ", false);
        return false;
    }
    // setMacroName locks the exchange mutex again while this method still holds it, so the mutex
    // must allow nested locking by one thread. The name comes last, after the slot is complete,
    // and its call also empties the macro list cache.
    if (!setMacroName(id, macro.value(QStringLiteral("Name")).toString())) {
        logWithValue("setMacroName Fail! ", false);
        return false;
    }
    return true;
}
