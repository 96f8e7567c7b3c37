/*
 * Translates between key functions, held as a key type plus a QVariantMap, and the 4-byte entries
 * of a mouse's key table. The encode functions clear the entry, fill it and return an Encoding,
 * which the caller checks before it uses the bytes. The decode functions get byte 0 through
 * keyType and replace it with the key type they find. The Telink pair handles the codes that
 * differ on those mice and passes the others to encode and decode. Nothing is kept between calls.
 */
#include "MouseKeyEntry.h"

#include "MousePrivate.h"

#include <QVariantList>

using namespace MousePrivate;

namespace {

// The wheel directions of the key ids: 9 and 10 the vertical wheel, 11 and 12 the
// horizontal one; 1 is up or right, 255 down or left.
constexpr int WheelForward = 1;
constexpr int WheelBackward = 255;

// Looks up the bit of each code and ORs the bits together, so duplicates change nothing. Codes
// mapped to bits 0 and 2 give 0x05. The cast to quint8 drops a bit above 7.
quint8 maskOf(const QVariantList& codes, const QHash<int, int>& bits)
{
    quint8 mask = 0;
    for (const QVariant& code : codes)
        mask |= quint8(1u << bits.value(code.toInt(), 0));
    return mask;
}

// Only the first code of the list fits the entry. A missing or empty list gives 0, so a keyboard
// function without codes is still written, with key code 0.
quint8 firstCode(const QVariantMap& keyInfo)
{
    const QVariantList codes = keyInfo.value(QStringLiteral("KeyCodeList")).toList();
    return codes.isEmpty() ? 0 : quint8(codes.first().toInt());
}

} // namespace

// The entry is cleared before the key type is looked at, so it is all zeros after Skip and Refuse
// too. Zeros are themselves a keyboard entry with code 0, so the bytes may be used only when the
// result is Write. Byte 1 stays 0 except in the all-FF entries, because decode takes a 1 there for
// the factory marker.
MouseKeyEntry::Encoding MouseKeyEntry::encode(int keyType, const QVariantMap& keyInfo,
                                              const QHash<int, int>& modifierBits,
                                              const QHash<int, int>& mouseButtonBits,
                                              quint8 entry[Size])
{
    for (int i = 0; i < Size; ++i)
        entry[i] = 0;
    const int keyCode = keyInfo.value(QStringLiteral("KeyCode")).toInt();
    switch (keyType) {
    case TypeDisabled:
        entry[0] = Disabled;
        return Encoding::Write;
    case TypeKeyboard:
        entry[0] = KeyboardKey;
        entry[2] = firstCode(keyInfo);
        return Encoding::Write;
    // The consumer code is the one 16-bit parameter, stored high byte first: 0x0192 becomes 01 in
    // byte 2 and 92 in byte 3, and decode rebuilds it as 1 * 256 + 146 = 402.
    case TypeConsumer:
        entry[0] = ConsumerKey;
        entry[2] = quint8(keyCode >> 8);
        entry[3] = quint8(keyCode);
        return Encoding::Write;
    case TypeMouse:
        entry[0] = MouseButtons;
        entry[2] = maskOf(keyInfo.value(QStringLiteral("MouseKeyList")).toList(), mouseButtonBits);
        return Encoding::Write;
    // These three types share one entry without a direction. The roller values of keyInfo are not
    // stored; decode takes the direction from the key id.
    case TypeVerticalWheel:
    case TypeHorizontalWheel:
    case TypeFactory:
        for (int i = 0; i < Size; ++i)
            entry[i] = Wheel;
        return Encoding::Write;
    // Only the low byte of the macro id is stored, so ids above 255 don't survive.
    case TypeMacro:
        entry[0] = Macro;
        entry[2] = quint8(keyInfo.value(QStringLiteral("MacroID")).toInt());
        return Encoding::Write;
    // One key code beside the mask: mask 0x05 with key code 4 is stored as 02 00 05 04.
    case TypeModified:
        entry[0] = ModifiedKey;
        entry[2] = maskOf(keyInfo.value(QStringLiteral("ModifyKeyList")).toList(), modifierBits);
        entry[3] = firstCode(keyInfo);
        return Encoding::Write;
    case TypeDpi:
        entry[0] = DpiFunction;
        entry[2] = quint8(keyCode);
        return Encoding::Write;
    case TypeButtonFunction:
        entry[0] = ButtonFunction;
        entry[2] = quint8(keyCode);
        return Encoding::Write;
    case TypeDeviceFunction:
        entry[0] = DeviceFunction;
        entry[2] = quint8(keyCode);
        return Encoding::Write;
    case TypeMultiMacro:
        return Encoding::Refuse;
    default:
        return Encoding::Skip;
    }
}

// keyType works both ways: it comes in as the function code of byte 0 and goes out as a key type.
// Callers that still need the raw code must keep a copy.
QVariantMap MouseKeyEntry::decode(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId)
{
    // Tested before the function code, so the marker wins whatever byte 0 says.
    if (p1 == FactoryMarker) {
        keyType = TypeFactory;
        return {};
    }
    // Only the low byte is compared, so a keyType of -1 also matches 0xFF.
    switch (quint8(keyType)) {
    case Disabled:
        keyType = TypeDisabled;
        return {{QStringLiteral("KeyCode"), 0}};
    // Both codes read as a keyboard key, although encode writes only 0x00. An entry of four zeros
    // is therefore key code 0 and not a disabled key.
    case KeyboardKey:
    case KeyboardKeyAlt:
        keyType = TypeKeyboard;
        return {{QStringLiteral("KeyCodeList"), QVariantList{int(p2)}}};
    case ModifiedKey: {
        keyType = TypeModified;
        QVariantList modifiers;
        // Turns the mask back into codes, lowest bit first: 0x05 gives ModifierBase and
        // ModifierBase + 2.
        for (int bit = 0; bit < MaskBits; ++bit) {
            if (p2 & (1u << bit))
                modifiers.append(ModifierBase + bit);
        }
        return {{QStringLiteral("KeyCodeList"), QVariantList{int(p3)}},
                {QStringLiteral("ModifyKeyList"), modifiers}};
    }
    case MouseButtons: {
        keyType = TypeMouse;
        // Only the lowest button of the mask is reported; an empty mask reads as
        // the left button, and bits 5 to 7 keep their raw code.
        int bit = 0;
        // Mask 0x06 stops at bit 1 and gives MouseButtonBase + 1; bit 2 is not reported. The bound
        // is tested first, which ends the loop on an empty mask.
        while (bit < MaskBits && !(p2 & (1u << bit)))
            ++bit;
        if (bit == MaskBits)
            bit = 0;
        return {{QStringLiteral("MouseKeyList"), QVariantList{MouseButtonBase + bit}}};
    }
    case ConsumerKey:
        keyType = TypeConsumer;
        return {{QStringLiteral("KeyCode"), int(p2) * 256 + int(p3)}};
    case Macro:
        keyType = TypeMacro;
        return {{QStringLiteral("MacroID"), int(p2)}};
    case DpiFunction:
        keyType = TypeDpi;
        return {{QStringLiteral("KeyCode"), int(p2)}};
    case ButtonFunction:
        keyType = TypeButtonFunction;
        return {{QStringLiteral("KeyCode"), int(p2)}};
    case DeviceFunction:
        keyType = TypeDeviceFunction;
        return {{QStringLiteral("KeyCode"), int(p2)}};
    // An all-FF entry says nothing about direction, so the key id decides, and on a key that is
    // not a wheel direction it reads as disabled.
    case Wheel:
        switch (keyId) {
        case WheelUpKey:
            keyType = TypeVerticalWheel;
            return wheelInfo(WheelForward, 0);
        case WheelDownKey:
            keyType = TypeVerticalWheel;
            return wheelInfo(WheelBackward, 0);
        case WheelRightKey:
            keyType = TypeHorizontalWheel;
            return wheelInfo(0, WheelForward);
        case WheelLeftKey:
            keyType = TypeHorizontalWheel;
            return wheelInfo(0, WheelBackward);
        default:
            keyType = TypeDisabled;
            return {{QStringLiteral("KeyCode"), 0}};
        }
    default:
        // An unknown function code is reported as the key type itself.
        return {};
    }
}

// ---------------------------------------------------------------------------
// Telink key entries

namespace {

// The wheel directions of the Telink key ids.
constexpr int TelinkWheelRightKey = 7;
constexpr int TelinkWheelLeftKey = 8;
constexpr int TelinkWheelUpKey = 9;
constexpr int TelinkWheelDownKey = 10;
// Byte 2 of the wheel entries: 1 forward and 2 back for the vertical wheel,
// 2 right and 1 left for the horizontal one; byte 3 of the horizontal entry is FF.
constexpr quint8 TelinkWheelForward = 1;
constexpr quint8 TelinkWheelBack = 2;
constexpr quint8 TelinkWheelRight = 2;
constexpr quint8 TelinkWheelLeft = 1;
constexpr quint8 TelinkHorizontalTail = 0xFF;
// The button function "fire" (key code 2) and the entry the Telink mouse keeps
// for it: the left button with its repeat flag.
constexpr int FireButtonCode = 2;
constexpr quint8 FireEntryButtons = 0x01;
constexpr quint8 FireEntryRepeat = 0x01;

// Adds the stored direction byte as KeyCode, so the caller sees both the raw value and the roller
// values made from it.
QVariantMap telinkWheelInfo(int keyCode, int vertical, int horizontal)
{
    QVariantMap info = wheelInfo(vertical, horizontal);
    info.insert(QStringLiteral("KeyCode"), keyCode);
    return info;
}

// Called by decodeTelink after the factory marker has been ruled out, so a p1 other than 0 is
// never 1 here. The cases narrow down from parameters that can't be a wheel code, to a plain
// disabled entry, to the wheel codes.
QVariantMap decodeNearLink21EDisabled(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId)
{
    // A disabled entry with parameters is the wheel the factory put on key ids 7
    // and 8 (byte 2: 1, 2 or 8); anything else it holds has nothing to show.
    if (p1 != 0) {
        // The type is set but the map stays empty, so callers must cope with a horizontal wheel
        // that has no roller values.
        keyType = MouseKeyEntry::TypeHorizontalWheel;
        return {};
    }
    if (p2 == 0 && p3 == 0) {
        keyType = MouseKeyEntry::TypeDisabled;
        return {{QStringLiteral("KeyCode"), 0}};
    }
    const bool wheelCode = p2 == 1 || p2 == 2 || p2 == 8;
    if (wheelCode && p3 == 0) {
        // The key id alone sets the direction; p2 is only passed on as KeyCode. The same bytes on
        // another key read as disabled.
        if (keyId == TelinkWheelRightKey || keyId == TelinkWheelLeftKey) {
            keyType = MouseKeyEntry::TypeHorizontalWheel;
            return telinkWheelInfo(p2, 0, keyId == TelinkWheelRightKey ? WheelBackward : WheelForward);
        }
        keyType = MouseKeyEntry::TypeDisabled;
        return {{QStringLiteral("KeyCode"), 0}};
    }
    keyType = MouseKeyEntry::TypeHorizontalWheel;
    return {};
}

} // namespace

// Handles the entries whose form differs on the Telink mice and leaves the shared ones to encode.
// As there, the entry is cleared first and may be used only after Write.
MouseKeyEntry::Encoding MouseKeyEntry::encodeTelink(int keyType, const QVariantMap& keyInfo,
                                                    const QHash<int, int>& modifierBits,
                                                    const QHash<int, int>& mouseButtonBits,
                                                    TelinkKeys keys, quint8 entry[Size])
{
    for (int i = 0; i < Size; ++i)
        entry[i] = 0;
    const int keyCode = keyInfo.value(QStringLiteral("KeyCode")).toInt();
    switch (keyType) {
    case TypeDisabled:
        entry[0] = Disabled;
        return Encoding::Write;
    case TypeKeyboard:
        // Keyboard keys must go out as 0x01 here, because decodeTelink doesn't read 0x00 as a
        // keyboard key.
        entry[0] = KeyboardKeyAlt;
        entry[2] = firstCode(keyInfo);
        return Encoding::Write;
    case TypeVerticalWheel:
        entry[0] = TelinkVerticalWheel;
        // Any value but 1 counts as back, a missing one included.
        entry[2] = keyInfo.value(QStringLiteral("VerticalRoller")).toInt() == WheelForward
            ? TelinkWheelForward
            : TelinkWheelBack;
        return Encoding::Write;
    case TypeHorizontalWheel:
        entry[0] = TelinkHorizontalWheel;
        // The bytes run opposite to the vertical wheel: roller value 1 is stored as 2 here and as
        // 1 there.
        entry[2] = keyInfo.value(QStringLiteral("HorizontalRoller")).toInt() == WheelForward
            ? TelinkWheelRight
            : TelinkWheelLeft;
        if (keys != TelinkKeys::NearLink21E)
            entry[3] = TelinkHorizontalTail;
        return Encoding::Write;
    case TypeButtonFunction:
        // The code is compared as the single byte that would be stored. On the AI mouse the same
        // function takes the ordinary form 09 00 02 00.
        if (keys != TelinkKeys::Ai && quint8(keyCode) == FireButtonCode) {
            entry[0] = MouseButtons;
            entry[2] = FireEntryButtons;
            entry[3] = FireEntryRepeat;
            return Encoding::Write;
        }
        entry[0] = ButtonFunction;
        entry[2] = quint8(keyCode);
        return Encoding::Write;
    case TypeAiFunction:
        if (keys != TelinkKeys::Ai)
            return Encoding::Skip;
        entry[0] = TelinkAiFunction;
        entry[2] = quint8(keyInfo.value(QStringLiteral("Type")).toInt());
        entry[3] = quint8(keyInfo.value(QStringLiteral("SubType")).toInt());
        return Encoding::Write;
    case TypeFactory:
        for (int i = 0; i < Size; ++i)
            entry[i] = Wheel;
        return Encoding::Write;
    case TypeConsumer:
    case TypeMouse:
    case TypeMacro:
    case TypeModified:
    case TypeDpi:
    case TypeDeviceFunction:
    case TypeMultiMacro:
        // The entries the generic mouse shares with the Telink mice.
        return encode(keyType, keyInfo, modifierBits, mouseButtonBits, entry);
    default:
        return Encoding::Skip;
    }
}

// As in decode, keyType brings in the function code and takes out the key type. The keys argument
// must be the one the entry was encoded with, since the fire, AI and disabled entries read
// differently by mouse.
QVariantMap MouseKeyEntry::decodeTelink(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId,
                                        TelinkKeys keys)
{
    if (p1 == FactoryMarker) {
        keyType = TypeFactory;
        return {};
    }
    switch (quint8(keyType)) {
    case KeyboardKey:
        // Not a Telink entry: reported under its raw code with nothing to show.
        return {};
    case Disabled:
        if (keys == TelinkKeys::NearLink21E)
            return decodeNearLink21EDisabled(keyType, p1, p2, p3, keyId);
        return decode(keyType, p1, p2, p3, keyId);
    case MouseButtons:
        // Byte 3 alone tells fire from the left button: 03 00 01 01 is fire, while 03 00 01 00
        // goes on to decode as a mouse button.
        if (keys != TelinkKeys::Ai && p2 == FireEntryButtons && p3 == FireEntryRepeat) {
            keyType = TypeButtonFunction;
            return {{QStringLiteral("KeyCode"), FireButtonCode}};
        }
        return decode(keyType, p1, p2, p3, keyId);
    // Any direction byte but 1 reads as back: 0B 00 02 00 gives KeyCode 2 and a vertical roller of
    // 255.
    case TelinkVerticalWheel:
        keyType = TypeVerticalWheel;
        return telinkWheelInfo(p2, p2 == TelinkWheelForward ? WheelForward : WheelBackward, 0);
    case TelinkHorizontalWheel:
        keyType = TypeHorizontalWheel;
        return telinkWheelInfo(p2, 0, p2 == TelinkWheelRight ? WheelForward : WheelBackward);
    case TelinkAiFunction:
        // keyType keeps the raw 0x0D here, the same outcome as for an unknown code.
        if (keys != TelinkKeys::Ai)
            return {};
        keyType = TypeAiFunction;
        return {{QStringLiteral("Type"), int(p2)}, {QStringLiteral("SubType"), int(p3)}};
    // Must be handled before the fallback to decode, which would compare the key id with the
    // generic mouse's wheel keys instead of the Telink ones.
    case Wheel:
        switch (keyId) {
        case TelinkWheelRightKey:
            keyType = TypeHorizontalWheel;
            return wheelInfo(0, WheelForward);
        case TelinkWheelLeftKey:
            keyType = TypeHorizontalWheel;
            return wheelInfo(0, WheelBackward);
        case TelinkWheelUpKey:
            keyType = TypeVerticalWheel;
            return wheelInfo(WheelForward, 0);
        case TelinkWheelDownKey:
            keyType = TypeVerticalWheel;
            return wheelInfo(WheelBackward, 0);
        default:
            keyType = TypeDisabled;
            return {{QStringLiteral("KeyCode"), 0}};
        }
    default:
        // Disabled, keyboard (0x01), combination, consumer, macro and the DPI,
        // button and device functions read as on the generic mouse; an unknown
        // code keeps its raw value.
        return decode(keyType, p1, p2, p3, keyId);
    }
}
