// KeyBoard: the 16-byte key records of the key layers and the rollers, their
// decoding and encoding, and the per-layer key caches.
//
// Record byte 0 is the key type (0 disabled, 1 key or combination, 2 consumer
// key, 3 system key, 4 mouse action, 5 mouse button with click pattern, 6 and 7
// vertical and horizontal scroll, 8 macro, 9 keyboard function, 10 "MT", 11
// "TGL", 12 "DKS", 13 "RS", 14 "SOCD"); bytes 1 to 15 depend on the type.

#include "KeyBoard.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "KeyBoardPrivate.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

using namespace BaseDevicePrivate;
using namespace KeyBoardPrivate;

namespace {

// Highest type that parseKeyInfo has a case for and writeKey stores. RollerCodeType lies one above
// it, so a key request with type 15 writes nothing.
constexpr int MaxKeyType = 14;
constexpr int FnFunction = 1;
// The keyboard function that carries a parameter: byte 2 of its record holds Index. For the other
// functions byte 2 is written as 0 and no Index is reported.
constexpr int IndexedFunction = 36;
constexpr int DksSlots = 4;
// A roller record of type RollerCodeType has its code in byte 14. getRollerKeyInfoList decodes it
// itself, because parseKeyInfo has no case for 15 and would return an empty map.
constexpr int RollerRecordKeyCode = 14;
constexpr int RollerCodeType = 15;

// Indexed by roller number while getRollerKeyInfoList walks the records, so the table needs at
// least RollerKeys names.
const char* const RollerNames[] = {"LeftRoller", "RightRoller", "ForwardRoller", "BackRoller",
                                   "ClickRoller"};
// Indexed by layer when writeKey stores an Fn key, so it needs one text for each of the KeyLayers
// layers.
const char* const FnLayerFailures[] = {"setKey Fail Layout 1 FN! ", "setKey Fail Layout 2 FN! ",
                                       "setKey Fail Layout 3 FN!", "setKey Fail Layout 4 FN!"};
// The index is the bit number in a slot's byte: PositionOnePress is bit 0, PositionFourRelease bit
// 7. Decoding and encoding share the table, so reordering it changes the meaning of records
// already on the keyboard.
const char* const DksPositions[] = {"PositionOnePress",   "PositionOneRelease",
                                    "PositionTwoPress",   "PositionTwoRelease",
                                    "PositionThreePress", "PositionThreeRelease",
                                    "PositionFourPress",  "PositionFourRelease"};

// Keeps the uchar type inside the QVariant, where QVariant(int) would hold an int. Code that goes
// through toInt(), as keyMaskOf does, gets the same number from both.
QVariant byteValue(int value)
{
    return QVariant::fromValue(static_cast<uchar>(value));
}

// Extends the sign of a 12-bit two's complement value. Bit 11 is the sign: 0x7FF stays 2047, 0x800
// becomes -2048 and 0xFFB becomes 4091 - 4096 = -5. The argument must already be limited to 12
// bits.
int twelveBitSigned(int value)
{
    return (value & 0x800) ? value - 0x1000 : value;
}

} // namespace

// ---------------------------------------------------------------------------
// Decoding

QVariantMap KeyBoard::parseKeyInfo(int keyType, const unsigned char* data)
{
    // byte(k) is record byte k.
    auto byte = [data](int k) { return int(data[k - 1]); };
    auto word = [data](int k) { return int(le16(data + k - 1)); };
    // Turns a mask into codes, lowest bit first: mask 0x05 yields m_modifierCodes[0] and [2]. Key
    // combinations ask for ints, click and long-press actions for bytes.
    auto modifierCodes = [this](int mask, bool asBytes) {
        QVariantList codes;
        for (int bit = 0; bit < 8; ++bit) {
            if (mask & (1 << bit))
                codes.append(asBytes ? byteValue(m_modifierCodes[bit]) : QVariant(int(m_modifierCodes[bit])));
        }
        return codes;
    };
    // Bits 0 to 4 stand for the five buttons. Higher bits are ignored, so a mask of 0xE0 gives an
    // empty list.
    auto mouseCodes = [this](int mask) {
        QVariantList codes;
        for (int bit = 0; bit < 5; ++bit) {
            if (mask & (1 << bit))
                codes.append(byteValue(m_mouseButtonCodes[bit]));
        }
        return codes;
    };
    // Decodes the three-byte action that starts at record byte "first", the counterpart of
    // putAction. The first byte decides how the other two are read: one key code, a modifier mask
    // and a key code, or a 16-bit code with the low byte first, so 0x34, 0x12 is 0x1234. For
    // another SKeyType no KeyCode is returned.
    auto action = [&](int first) {
        const int s = byte(first);
        const int p = byte(first + 1);
        const int q = byte(first + 2);
        QVariantMap map{{QStringLiteral("SKeyType"), s}};
        if (s == 0 || s == 3 || s == 4)
            map.insert(QStringLiteral("KeyCode"), p);
        else if (s == 1) {
            map.insert(QStringLiteral("ModifyKeyList"), modifierCodes(p, true));
            map.insert(QStringLiteral("KeyCode"), q);
        } else if (s == 2)
            map.insert(QStringLiteral("KeyCode"), p + 256 * q);
        return map;
    };

    QVariantMap info;
    // A type above 14 falls to default and gives an empty map. The layouts here and in writeKey
    // depend on each other: moving a field in one alone makes keys read back wrongly.
    switch (keyType) {
    case 0:
        info.insert(QStringLiteral("KeyCode"), 0);
        break;
    case 1: {
        // A count beyond the record's 13 key codes would read past the record.
        const int count = std::min(byte(1), int(MaxKeyCodes));
        QVariantList keyCodes;
        for (int i = 0; i < count; ++i)
            keyCodes.append(byte(3 + i));
        const QVariantList modifiers = modifierCodes(byte(2), false);
        // SKeyType 1 marks a combination, that is two or more key codes or at least one modifier.
        // A single plain key, or no key at all, gives 0.
        int sKeyType = (count >= 2 || !modifiers.isEmpty()) ? 1 : 0;
        // A lone modifier reads back as a plain key.
        if (keyCodes.isEmpty() && modifiers.size() == 1) {
            // A record that starts 1, 0, 0x04 has no key codes and one modifier bit, so the code
            // of bit 2 is returned in both lists. writeKey recognises that pair and stores the
            // same record again.
            sKeyType = 0;
            keyCodes = modifiers;
        }
        info.insert(QStringLiteral("SKeyType"), sKeyType);
        info.insert(QStringLiteral("KeyCodeList"), keyCodes);
        info.insert(QStringLiteral("ModifyKeyList"), modifiers);
        break;
    }
    case 2:
        info.insert(QStringLiteral("KeyCode"), word(1));
        break;
    case 3:
        info.insert(QStringLiteral("KeyCode"), byte(1));
        break;
    case 4:
        info.insert(QStringLiteral("MouseKeyList"), mouseCodes(byte(1)));
        // The high nibble of byte 2 holds the upper four bits of X, the low nibble those of Y;
        // bytes 3 and 4 hold the lower eight. With bytes 2 to 4 = 0xF0, 0xFB, 0x0A, X is 0xFFB =
        // -5 and Y is 10.
        info.insert(QStringLiteral("X"), twelveBitSigned(((byte(2) >> 4) << 8) | byte(3)));
        info.insert(QStringLiteral("Y"), twelveBitSigned(((byte(2) & 0x0F) << 8) | byte(4)));
        info.insert(QStringLiteral("VerticalRoller"), byte(5));
        info.insert(QStringLiteral("HorizontalRoller"), byte(6));
        break;
    case 5: {
        const QVariantList buttons = mouseCodes(byte(1));
        // Without a button bit there is no list and no timing to report, just SKeyType 2.
        if (buttons.isEmpty()) {
            info.insert(QStringLiteral("SKeyType"), 2);
            break;
        }
        info.insert(QStringLiteral("MouseKeyList"), buttons);
        const int clicks = byte(2);
        const int time = word(3);
        // The click count decides first: a non-zero count means a click pattern with its two
        // times. With a count of 0 the time word is a marker, 0xFFFF for SKeyType 0 and 0 for
        // SKeyType 2; for another value SKeyType is left out of the map.
        if (clicks != 0) {
            info.insert(QStringLiteral("SKeyType"), 1);
            info.insert(QStringLiteral("ClickCount"), clicks);
            info.insert(QStringLiteral("PressTime"), time);
            info.insert(QStringLiteral("RelaseTime"), word(5));
        } else if (time == 0xFFFF) {
            info.insert(QStringLiteral("SKeyType"), 0);
        } else if (time == 0) {
            info.insert(QStringLiteral("SKeyType"), 2);
        }
        break;
    }
    case 6:
    case 7:
        info.insert(QStringLiteral("SKeyType"), byte(1));
        info.insert(QStringLiteral("ScrollGrids"), byte(2));
        info.insert(QStringLiteral("TimeInterval"), byte(3));
        break;
    case 8: {
        const int cycle = word(1);
        // Two values of the cycle word are markers, not counts. CycleNumber still returns the raw
        // word, so a marker shows up there as 65534 or 65535.
        info.insert(QStringLiteral("SKeyType"), cycle == 0xFFFE ? 2 : cycle == 0xFFFF ? 3 : 1);
        info.insert(QStringLiteral("MacroID"), byte(3));
        info.insert(QStringLiteral("CycleNumber"), cycle);
        break;
    }
    case 9: {
        const int function = byte(1);
        // Functions 24 to 26 are reported as KeyCode 0 rather than by their own number.
        if (function >= 24 && function <= 26)
            info.insert(QStringLiteral("KeyCode"), 0);
        else
            info.insert(QStringLiteral("KeyCode"), function);
        if (function == IndexedFunction)
            info.insert(QStringLiteral("Index"), byte(2));
        break;
    }
    case 10:
    case 11:
        // Both types share one layout: the interval in bytes 1 and 2, the click action in bytes 3
        // to 5, the long-press action in bytes 6 to 8.
        info.insert(QStringLiteral("TimeInterval"), word(1));
        info.insert(QStringLiteral("SingleClick"), action(3));
        info.insert(QStringLiteral("LongPress"), action(6));
        break;
    case 12: {
        quint64 points = 0;
        // Bytes 1 to 6 form one 48-bit number, low byte first, that packs four 12-bit points.
        // Going from byte 6 down to byte 1 leaves byte 1 in the lowest place. If the record's
        // points start 0x34, 0x12, 0x56, PressOne is 0x234 and PressTwo is 0x561.
        for (int i = 5; i >= 0; --i)
            points = (points << 8) | quint64(byte(1 + i));
        info.insert(QStringLiteral("PressOne"), int(points & 0xFFF));
        info.insert(QStringLiteral("PressTwo"), int((points >> 12) & 0xFFF));
        info.insert(QStringLiteral("ReleaseOne"), int((points >> 24) & 0xFFF));
        info.insert(QStringLiteral("ReleaseTwo"), int((points >> 36) & 0xFFF));
        QVariantList dksEntries;
        for (int slot = 0; slot < DksSlots; ++slot) {
            // Bytes 7 to 10 hold the position bits of slots 0 to 3, bytes 11 to 14 their key
            // codes. A value of 0x81 sets PositionOnePress and PositionFourRelease to 1 and the
            // other six to 0.
            const int bits = byte(7 + slot);
            QVariantMap entry{{QStringLiteral("KeyID"), slot},
                              {QStringLiteral("KeyCode"), byte(11 + slot)}};
            for (int bit = 0; bit < 8; ++bit)
                entry.insert(QLatin1String(DksPositions[bit]), (bits >> bit) & 1);
            dksEntries.append(entry);
        }
        info.insert(QStringLiteral("KeyList"), dksEntries);
        break;
    }
    case 13:
        info.insert(QStringLiteral("RapidTrigger"), byte(1));
        // The other key is stored as row and column and rebuilt into one number: row 2, column 5
        // is 2 * KeysPerRow + 5. writeKey splits it again with / and %, so both sides need the
        // same KeysPerRow.
        info.insert(QStringLiteral("CorrelationKeyID"), byte(2) * KeysPerRow + byte(3));
        info.insert(QStringLiteral("KeyType"), byte(4));
        info.insert(QStringLiteral("KeyCode"), word(5));
        info.insert(QStringLiteral("TriggerValue"), word(7));
        break;
    case 14:
        info.insert(QStringLiteral("ModeType"), byte(1));
        info.insert(QStringLiteral("RapidTrigger"), byte(2));
        info.insert(QStringLiteral("BottomTogetherTrigger"), byte(3));
        info.insert(QStringLiteral("CorrelationKeyID"), byte(4) * KeysPerRow + byte(5));
        info.insert(QStringLiteral("KeyType"), byte(6));
        info.insert(QStringLiteral("KeyCode"), word(7));
        info.insert(QStringLiteral("PriorityTrigger"), byte(9));
        info.insert(QStringLiteral("TriggerValue"), word(10));
        break;
    default:
        break;
    }
    return info;
}

// ---------------------------------------------------------------------------
// Reads

ResultMap KeyBoard::getKeyInfoList(QVariantList keyIds, int layer)
{
    const QString failMsg = QStringLiteral("获取矩阵键值信息失败！");
    const QVariantList none;
    // No table is defined for another layer, and a key outside the layer's
    // table would be read from the next one.
    if (layer < 0 || layer >= KeyLayers) {
        qDebug().noquote().nospace() << "getKeyInfoList: no key layer " << layer;
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    }
    for (const QVariant& id : keyIds) {
        if (id.toInt() < 0 || id.toInt() >= KeyTableRecords) {
            qDebug().noquote().nospace() << "getKeyInfoList: no key " << id.toInt();
            return getReturnResults(QStringLiteral("0"), failMsg, none);
        }
    }
    if (!hasProtocol(m_protocol, "getKeyInfoList"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    // Held until the return, so that other threads taking this mutex cannot change the id list,
    // the cache or the bytes behind memoryData() in the middle of the read. The mutex must be
    // recursive: setKey calls this method with it already locked.
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Remembered for setKey, which rereads a layer without a cache using the ids of the last
    // request, whichever layer that was for. The layer's cache is emptied before the first read,
    // so after a failure it stays empty and the next setKey reads again.
    m_keyIdList = keyIds;
    m_keyInfoCache[layer].clear();
    if (!ensureConfiguration("getKeyInfoList"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    QVariantList entries;
    for (int i = 0; i < keyIds.size(); ++i) {
        const int k = keyIds.at(i).toInt();
        // A layer table is an array of 16-byte records, so key 5 starts at offset 80. One failed
        // read abandons the whole list.
        if (!readMemory(KeyRecordSize, keyLayerAddress(layer) + quint32(KeyRecordSize * k))) {
            logWithValue("getKeyInfoList Fail! ", false);
            return getReturnResults(QStringLiteral("0"), failMsg, none);
        }
        unsigned char record[KeyRecordSize];
        std::memcpy(record, memoryData(), sizeof record);
        // ID is the position in the request, KeyID the key's place in the layer table. With keyIds
        // 7 and 3, key 3 gets ID 1, and setKey needs that ID to find the cached entry.
        entries.append(QVariantMap{{QStringLiteral("ID"), i},
                                   {QStringLiteral("KeyID"), k},
                                   {QStringLiteral("KeyType"), int(record[0])},
                                   {QStringLiteral("KeyInfo"), parseKeyInfo(record[0], record + 1)}});
    }
    // Stored once every key has been read. Even with an empty DataList the map itself is not
    // empty, so setKey takes the layer as read.
    m_keyInfoCache[layer] = QVariantMap{{QStringLiteral("state"), QStringLiteral("1")},
                                        {QStringLiteral("DataList"), entries}};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取矩阵键值信息成功！"), entries);
}

ResultMap KeyBoard::getRollerKeyInfoList()
{
    const QVariantList none;
    if (!hasProtocol(m_protocol, "getRollerKeyInfoList"))
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取旋钮按键列表信息失败！"),
                                none);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("getRollerKeyInfoList"))
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取旋钮按键列表信息失败！"),
                                none);
    QVariantList rollers;
    for (int roller = 0; roller < RollerKeys; ++roller) {
        // A roller that cannot be read is logged and left out, and the call still reports success.
        // The list can then be shorter than RollerKeys, so KeyName, not the position, tells which
        // roller an entry belongs to.
        if (!readMemory(KeyRecordSize, configBaseAddress() + rollerOffset(roller))) {
            qDebug().noquote().nospace() << "getRollerInfo Fail!" << RollerNames[roller];
            continue;
        }
        m_rollerKeysRead = true;
        unsigned char record[KeyRecordSize];
        std::memcpy(record, memoryData(), sizeof record);
        const int type = record[0];
        const QVariantMap info = type == RollerCodeType
            ? QVariantMap{{QStringLiteral("sKeyCode"), int(record[RollerRecordKeyCode])}}
            : parseKeyInfo(type, record + 1);
        rollers.append(QVariantMap{{QStringLiteral("KeyType"), type},
                                   {QStringLiteral("KeyName"), QLatin1String(RollerNames[roller])},
                                   {QStringLiteral("KeyInfo"), info},
                                   {QStringLiteral("keyRollerType"), m_rollerKeysRead}});
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取矩阵键值信息成功！"), rollers);
}

// ---------------------------------------------------------------------------
// Encoding and writes

namespace {

// Builds the masks that modifierCodes and mouseCodes take apart: each code is looked up for its
// bit number and the bits are ORed, so order and duplicates do not matter. Codes with bits 0 and 2
// give 0x05; an empty list gives 0.
int keyMaskOf(const QVariantList& codes, const QHash<int, int>& bits)
{
    int mask = 0;
    for (const QVariant& code : codes)
        mask |= 1 << bits.value(code.toInt(), 0);
    return mask;
}

// Fills record bytes 3..5 or 6..8 with a click or long-press action.
void putAction(unsigned char* record, int first, const QVariantMap& action,
               const QHash<int, int>& modifierBits)
{
    // The branches must agree with the action lambda in parseKeyInfo. Bytes the chosen form does
    // not use are left alone; writeKey passes a zeroed record, so they go out as 0.
    const int s = action.value(QStringLiteral("SKeyType")).toInt();
    const int keyCode = action.value(QStringLiteral("KeyCode")).toInt();
    record[first] = quint8(s);
    if (s == 0 || s == 3 || s == 4) {
        record[first + 1] = quint8(keyCode);
    } else if (s == 2) {
        put16(record, first + 1, keyCode);
    } else {
        record[first + 1] =
            quint8(keyMaskOf(action.value(QStringLiteral("ModifyKeyList")).toList(), modifierBits));
        record[first + 2] = quint8(keyCode);
    }
}

} // namespace

// Encodes and writes one key; false with a log line when the request cannot be
// stored or a write fails.
bool KeyBoard::writeKey(const QVariantMap& key)
{
    // Layer, key id, DKS slots and the number of key codes are not checked here: setKey and
    // setKeyNotCache run keyRequestFits first, without which a write could land outside the record
    // or the table. The caller must also hold the exchange mutex and have called
    // ensureConfiguration.
    const int keyId = key.value(QStringLiteral("KeyID")).toInt();
    const int layer = key.value(QStringLiteral("LayoutID")).toInt();
    const int type = key.value(QStringLiteral("KeyType")).toInt();
    const QVariantMap info = key.value(QStringLiteral("KeyInfo")).toMap();
    if (type < 0 || type > MaxKeyType)
        return true; // nothing of that type is stored

    // Zeroed because all 16 bytes are sent whatever the type, and bytes the type does not use must
    // not carry leftovers.
    unsigned char record[KeyRecordSize] = {};
    record[0] = quint8(type);
    // A missing field converts to 0, so an incomplete request still makes a full record.
    auto value = [&info](const char* name) { return info.value(QLatin1String(name)).toInt(); };
    switch (type) {
    case 1: {
        const QVariantList keyCodes = info.value(QStringLiteral("KeyCodeList")).toList();
        const QVariantList modifiers = info.value(QStringLiteral("ModifyKeyList")).toList();
        record[1] = quint8(keyCodes.size());
        record[2] = quint8(keyMaskOf(modifiers, m_modifierIndex));
        // Codes start at byte 3, so 13 of them end exactly at byte 15. keyRequestFits enforces
        // that limit before this loop runs.
        for (int i = 0; i < keyCodes.size(); ++i)
            record[3 + i] = quint8(keyCodes.at(i).toInt());
        // -1 stands for "not exactly one key code" and rules out the lone-modifier form below.
        const int only = keyCodes.size() == 1 ? keyCodes.first().toInt() : -1;
        // The keyboard reads a lone modifier back with that modifier in both
        // lists: written back as read, it stays the lone modifier.
        const bool loneModifier = modifiers.isEmpty()
            || (modifiers.size() == 1 && modifiers.first().toInt() == only);
        // If the code has bit 2 in m_modifierIndex, the record becomes type 1, count 0, mask 0x04.
        // The same code next to a different modifier stays a combination with count 1.
        if (loneModifier && m_modifierIndex.contains(only)) {
            // A modifier assigned as a plain key is stored as that modifier alone.
            record[1] = 0;
            record[3] = 0;
            record[2] = quint8(1 << m_modifierIndex.value(only));
        }
        break;
    }
    case 2:
        put16(record, 1, value("KeyCode"));
        break;
    case 3:
        record[1] = quint8(value("KeyCode"));
        break;
    case 4: {
        const int x = value("X");
        const int y = value("Y");
        record[1] = quint8(keyMaskOf(info.value(QStringLiteral("MouseKeyList")).toList(),
                                  m_mouseButtonIndex));
        // The nibbles carry bits 8 to 11, the casts below keep the low eight bits. X = -5 gives
        // high nibble 0xF and byte 3 = 0xFB, which twelveBitSigned turns back into -5. Values from
        // -2048 to 2047 survive the round trip.
        record[2] = quint8((((x >> 8) & 0x0F) << 4) | ((y >> 8) & 0x0F));
        record[3] = quint8(x);
        record[4] = quint8(y);
        record[5] = quint8(value("VerticalRoller"));
        record[6] = quint8(value("HorizontalRoller"));
        break;
    }
    case 5: {
        record[1] = quint8(keyMaskOf(info.value(QStringLiteral("MouseKeyList")).toList(),
                                  m_mouseButtonIndex));
        // SKeyType 0 is marked by 0xFFFF in the time word, SKeyType 2 by leaving count and times
        // at 0. Byte 2 stays 0 in both, which is how parseKeyInfo tells them from a click pattern.
        const int sKeyType = value("SKeyType");
        if (sKeyType == 0) {
            put16(record, 3, 0xFFFF);
        } else if (sKeyType == 1) {
            record[2] = quint8(value("ClickCount"));
            put16(record, 3, value("PressTime"));
            put16(record, 5, value("RelaseTime"));
        }
        break;
    }
    case 6:
    case 7:
        record[1] = quint8(value("SKeyType"));
        record[2] = quint8(value("ScrollGrids"));
        put16(record, 3, value("TimeInterval"));
        break;
    case 8: {
        const int sKeyType = value("SKeyType");
        // SKeyType 1 stores the caller's count, 2 the marker 0xFFFE and any other value 0xFFFF. A
        // count equal to a marker reads back as that marker's SKeyType.
        put16(record, 1, sKeyType == 1 ? value("CycleNumber") : sKeyType == 2 ? 0xFFFE : 0xFFFF);
        record[3] = quint8(value("MacroID"));
        break;
    }
    case 9: {
        // Masked before the comparisons, so the function tested below is the one the byte really
        // holds.
        const int function = value("KeyCode") & 0xFF;
        record[1] = quint8(function);
        if (function == IndexedFunction)
            record[2] = quint8(value("Index"));
        if (function == FnFunction) {
            // Fn is the same key on every layer.
            for (int target = 0; target < KeyLayers; ++target) {
                // The same record goes to the key's place in every layer, so LayoutID plays no
                // part. The loop stops at the first failed write, with the layers before it
                // already changed.
                if (!writeMemory(keyLayerAddress(target) + quint32(KeyRecordSize * keyId),
                                 QByteArray(reinterpret_cast<const char*>(record), KeyRecordSize))) {
                    logWithValue(FnLayerFailures[target], false);
                    return false;
                }
            }
            return true;
        }
        break;
    }
    case 10:
    case 11:
        put16(record, 1, value("TimeInterval"));
        putAction(record, 3, info.value(QStringLiteral("SingleClick")).toMap(), m_modifierIndex);
        putAction(record, 6, info.value(QStringLiteral("LongPress")).toMap(), m_modifierIndex);
        break;
    case 12: {
        // Packs the points in the order parseKeyInfo unpacks them. Each value is cut to 12 bits
        // first, so that a larger one cannot spill into its neighbour: 0x1234 is stored as 0x234.
        const quint64 points = quint64(value("PressOne") & 0xFFF)
            | (quint64(value("PressTwo") & 0xFFF) << 12)
            | (quint64(value("ReleaseOne") & 0xFFF) << 24)
            | (quint64(value("ReleaseTwo") & 0xFFF) << 36);
        for (int i = 0; i < 6; ++i)
            record[1 + i] = quint8(points >> (8 * i));
        // Elements are placed by their KeyID, not by their order in the list. Slots missing from
        // the list stay 0, and of two elements for one slot the later wins.
        for (const QVariant& element : info.value(QStringLiteral("KeyList")).toList()) {
            const QVariantMap slot = element.toMap();
            const int s = slot.value(QStringLiteral("KeyID")).toInt();
            int bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                bits |= (slot.value(QLatin1String(DksPositions[bit])).toInt() & 1) << bit;
            record[7 + s] = quint8(bits);
            record[11 + s] = quint8(slot.value(QStringLiteral("KeyCode")).toInt());
        }
        break;
    }
    case 13: {
        const int correlated = value("CorrelationKeyID");
        record[1] = quint8(value("RapidTrigger"));
        record[2] = quint8(correlated / KeysPerRow);
        record[3] = quint8(correlated % KeysPerRow);
        record[4] = quint8(value("KeyType"));
        put16(record, 5, value("KeyCode"));
        put16(record, 7, value("TriggerValue"));
        break;
    }
    case 14: {
        const int correlated = value("CorrelationKeyID");
        record[1] = quint8(value("ModeType"));
        record[2] = quint8(value("RapidTrigger"));
        record[3] = quint8(value("BottomTogetherTrigger"));
        record[4] = quint8(correlated / KeysPerRow);
        record[5] = quint8(correlated % KeysPerRow);
        record[6] = quint8(value("KeyType"));
        put16(record, 7, value("KeyCode"));
        record[9] = quint8(value("PriorityTrigger"));
        put16(record, 10, value("TriggerValue"));
        break;
    }
    default:
        break;
    }
    if (writeMemory(keyLayerAddress(layer) + quint32(KeyRecordSize * keyId),
                    QByteArray(reinterpret_cast<const char*>(record), KeyRecordSize)))
        return true;
    const char* text = type == 12 ? "setKey DKS Fail! "
        : type == 13              ? "setKey RS Fail! "
        : type == 14              ? "setKey SOCD Fail! "
                                  : "setKey Fail! ";
    logWithValue(text, false);
    return false;
}

namespace {

// What a key request may ask: a layer 0 to 3, a key of the layer's table, DKS
// slots 0 to 3, at most 13 key codes. Anything else has no place in a record.
bool keyRequestFits(const QVariantMap& key, int tableRecords, int maxKeyCodes, const char* operation)
{
    const int keyId = key.value(QStringLiteral("KeyID")).toInt();
    const int layer = key.value(QStringLiteral("LayoutID")).toInt();
    const int type = key.value(QStringLiteral("KeyType")).toInt();
    const QVariantMap info = key.value(QStringLiteral("KeyInfo")).toMap();
    QString problem;
    // Layer and key form the write address; the number of key codes and the DKS slots index into
    // the record itself. If several DKS slots are out of range, the log names the last one.
    if (layer < 0 || layer >= KeyBoard::KeyLayers)
        problem = QStringLiteral("no key layer %1").arg(layer);
    else if (keyId < 0 || keyId >= tableRecords)
        problem = QStringLiteral("no key %1").arg(keyId);
    else if (type == 1 && info.value(QStringLiteral("KeyCodeList")).toList().size() > maxKeyCodes)
        problem = QStringLiteral("more than %1 key codes").arg(maxKeyCodes);
    else if (type == 12) {
        for (const QVariant& element : info.value(QStringLiteral("KeyList")).toList()) {
            const int slot = element.toMap().value(QStringLiteral("KeyID")).toInt();
            if (slot < 0 || slot >= DksSlots)
                problem = QStringLiteral("no DKS slot %1").arg(slot);
        }
    }
    if (problem.isEmpty())
        return true;
    qDebug().noquote().nospace() << operation << ": " << problem << "; nothing written";
    return false;
}

} // namespace

// Writes one key and updates the layer's cache. LayoutID and KeyID say where the record goes, ID
// which cached entry describes it. The cache is changed after the write has succeeded, so a
// refused or failed request leaves the cached entry as it was.
bool KeyBoard::setKey(QVariantMap key)
{
    if (!keyRequestFits(key, KeyTableRecords, MaxKeyCodes, "setKey"))
        return false;
    if (!hasProtocol(m_protocol, "setKey"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("setKey"))
        return false;
    const int position = key.value(QStringLiteral("ID")).toInt();
    const int layer = key.value(QStringLiteral("LayoutID")).toInt();
    // The layer has not been read yet, or its last read failed, so it is read with the remembered
    // id list. An empty id list gives an empty DataList, and the position check below then refuses
    // the request.
    if (m_keyInfoCache[layer].isEmpty()) {
        const ResultMap read = getKeyInfoList(m_keyIdList, layer);
        if (read.value(QStringLiteral("code")).toInt() == 0)
            return false;
    }
    QVariantList entries = m_keyInfoCache[layer].value(QStringLiteral("DataList")).toList();
    // "ID" names the entry to update: outside the cached list it names none.
    if (position < 0 || position >= entries.size()) {
        qDebug().noquote().nospace() << "setKey: no entry " << position
                                     << " in the key list of layer " << layer << "; nothing written";
        return false;
    }
    if (!writeKey(key))
        return false;
    // The entry is a copy, so it is put back into the list and the list back into the cache. ID
    // and KeyID stay as read; KeyInfo is kept as the caller sent it, not decoded from the record.
    QVariantMap entry = entries.at(position).toMap();
    entry.insert(QStringLiteral("KeyType"), key.value(QStringLiteral("KeyType")).toInt());
    entry.insert(QStringLiteral("KeyInfo"), key.value(QStringLiteral("KeyInfo")).toMap());
    entries[position] = entry;
    m_keyInfoCache[layer].insert(QStringLiteral("DataList"), entries);
    return true;
}

// Runs the same checks and the same write as setKey but needs no ID and leaves m_keyInfoCache
// alone. A layer cached earlier therefore keeps its entry until it is read again or changed
// through setKey.
bool KeyBoard::setKeyNotCache(QVariantMap key)
{
    if (!keyRequestFits(key, KeyTableRecords, MaxKeyCodes, "setKeyNotCache"))
        return false;
    if (!hasProtocol(m_protocol, "setKeyNotCache"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("setKeyNotCache"))
        return false;
    return writeKey(key);
}
