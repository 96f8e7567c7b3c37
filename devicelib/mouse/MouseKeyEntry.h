#pragma once

#include "ZorviDeviceGlobal.h"

#include <QHash>
#include <QVariantMap>

// One 4-byte entry of a mouse's key table: byte 0 the function code, bytes 1 to 3
// its parameters. Shared by the generic mouse and the chip classes whose key
// tables use the same entries.
class ZORVIDEVICE_EXPORT MouseKeyEntry
{
public:
    static constexpr int Size = 4;
    // The key table holds 15 entries, key ids 0 to 14.
    static constexpr int TableEntries = 15;
    static constexpr int TableSize = Size * TableEntries;

    // Function codes of byte 0.
    static constexpr quint8 KeyboardKey = 0x00;
    static constexpr quint8 KeyboardKeyAlt = 0x01;
    static constexpr quint8 ModifiedKey = 0x02;
    static constexpr quint8 MouseButtons = 0x03;
    static constexpr quint8 ConsumerKey = 0x04;
    static constexpr quint8 Macro = 0x05;
    static constexpr quint8 Disabled = 0x07;
    static constexpr quint8 DpiFunction = 0x08;
    static constexpr quint8 ButtonFunction = 0x09;
    static constexpr quint8 DeviceFunction = 0x0A;
    static constexpr quint8 Wheel = 0xFF;
    // Byte 1 of an entry the factory reserved for its own function.
    static constexpr quint8 FactoryMarker = 0x01;

    // Key types of the device API.
    static constexpr int TypeDisabled = 0;
    static constexpr int TypeKeyboard = 1;
    static constexpr int TypeConsumer = 2;
    static constexpr int TypeMouse = 4;
    static constexpr int TypeVerticalWheel = 6;
    static constexpr int TypeHorizontalWheel = 7;
    static constexpr int TypeMacro = 8;
    static constexpr int TypeModified = 15;
    static constexpr int TypeDpi = 50;
    static constexpr int TypeButtonFunction = 51;
    static constexpr int TypeDeviceFunction = 52;
    static constexpr int TypeFactory = 53;
    static constexpr int TypeMultiMacro = 54;

    enum class Encoding {
        Write,   // the entry is filled and must be written
        Skip,    // a key type the mouse keeps no entry for: nothing to write
        Refuse,  // a multi-macro binding, which this key table cannot hold
    };

    // The key entries of the Telink mice: the keyboard key under code 0x01, the
    // wheels as entries of their own (0x0B vertical, 0x0C horizontal), the fire
    // button as the left button with its repeat flag (03 00 01 01) and, on the AI
    // mouse, the AI functions (0x0D, Type and SubType), where the fire button is
    // an ordinary button function. Key ids 0 to 10; an erased entry (FF FF FF FF)
    // of key ids 7 to 10 reads as the wheel direction that key is.
    // The NearLink 21E mouse ("LW760 NL") adds key id 11, keeps its horizontal
    // wheel entry with a zero last byte, and reads a disabled entry (0x07) whose
    // byte 2 is 1, 2 or 8 on key ids 7 and 8 as the horizontal wheel.
    enum class TelinkKeys { Standard, Ai, NearLink21E };
    static constexpr int TelinkKeyCount = 11;
    static constexpr int NearLink21EKeyCount = 12;
    static constexpr quint8 TelinkVerticalWheel = 0x0B;
    static constexpr quint8 TelinkHorizontalWheel = 0x0C;
    static constexpr quint8 TelinkAiFunction = 0x0D;
    static constexpr int TypeAiFunction = 55;
    static bool isTelinkKeyId(int keyId) { return keyId >= 0 && keyId < TelinkKeyCount; }
    static Encoding encodeTelink(int keyType, const QVariantMap& keyInfo,
                                 const QHash<int, int>& modifierBits,
                                 const QHash<int, int>& mouseButtonBits, TelinkKeys keys,
                                 quint8 entry[Size]);
    static QVariantMap decodeTelink(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId,
                                    TelinkKeys keys);

    static bool isKeyId(int keyId) { return keyId >= 0 && keyId < TableEntries; }

    // Fills `entry` for a key function ("KeyType" and its "KeyInfo"). The bit of a
    // modifier or mouse-button code comes from the given tables; a code that a
    // table lacks counts as bit 0.
    static Encoding encode(int keyType, const QVariantMap& keyInfo,
                           const QHash<int, int>& modifierBits,
                           const QHash<int, int>& mouseButtonBits, quint8 entry[Size]);
    // Decodes an entry; see Mouse::parseKeyInfo.
    static QVariantMap decode(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId);

    // The entries of the Nordic-54 family (and the WCH mice), which add three
    // function codes to the ones above:
    //   0x0B vertical wheel   FF, direction flag, FF
    //   0x0C horizontal wheel FF, direction flag, FF
    //   0x0D combination without modifiers: up to three key codes
    // and keep two key codes beside the modifier mask of 0x02 (p1 and p3). The
    // direction flag is 1 for the GUI's roller value 255 and 0 otherwise, the
    // other way round on key id 10. A modifier code outside the table is
    // ignored, not counted as bit 0. Key type 53 is written as FF FF FF FF.
    static constexpr quint8 VerticalWheel = 0x0B;
    static constexpr quint8 HorizontalWheel = 0x0C;
    static constexpr quint8 PlainCombination = 0x0D;
    static Encoding encodeNordic54(int keyType, int keyId, const QVariantMap& keyInfo,
                                   const QHash<int, int>& modifierBits,
                                   const QHash<int, int>& mouseButtonBits, quint8 entry[Size]);
    static QVariantMap decodeNordic54(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId);

    // The entries that the internet-café mice of chip type 9 write: those above,
    // except that the vertical wheel is FF FF FF FF, the horizontal wheel is the
    // Nordic-54 form (0C FF flag FF), a combination keeps the modifier mask and
    // the last key code (02 00 mask code) and the device function is 08 00 03 00.
    static Encoding encodeCafe(int keyType, int keyId, const QVariantMap& keyInfo,
                               const QHash<int, int>& modifierBits,
                               const QHash<int, int>& mouseButtonBits, quint8 entry[Size]);

    // The entries of the NearLink mouse (key ids 0 to 13): the Nordic-54 forms,
    // with the wheel direction flag the same way round on every key.
    static constexpr int NearLinkKeyCount = 14;
    static bool isNearLinkKeyId(int keyId) { return keyId >= 0 && keyId < NearLinkKeyCount; }
    static Encoding encodeNearLink(int keyType, const QVariantMap& keyInfo,
                                   const QHash<int, int>& modifierBits,
                                   const QHash<int, int>& mouseButtonBits, quint8 entry[Size]);
    static QVariantMap decodeNearLink(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId);
};
