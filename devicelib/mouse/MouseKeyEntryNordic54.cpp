/*
 * Writes and reads the key entries of the Nordic-54 family, and builds the café and NearLink forms
 * from them. Each function deals with the key types whose bytes differ and hands the others to
 * encode or decode. The wheel entries depend on the key id, because one key stores its direction
 * flag inverted. Encoding and decoding must therefore agree on the id they pass; the NearLink pair
 * uses an id that matches no key for its stored wheel entries.
 */
#include "MouseKeyEntry.h"

#include "MousePrivate.h"

#include <QVariantList>

using namespace MousePrivate;

// The key entries of the Nordic-54 family.

namespace {

// The key id whose wheel direction flag is stored the other way round.
constexpr int ReversedWheelKey = WheelDownKey;
constexpr int RollerForward = 1;
constexpr int RollerBackward = 255;
constexpr quint8 WheelFiller = 0xFF;
constexpr int CombinationCodes = 3;

// Roller 255 gives flag 1 on an ordinary key and 0 on the reversed one. Every other roller value,
// a missing one included, counts as forward and gives 0 or 1 the other way round.
quint8 directionFlag(int roller, int keyId)
{
    const bool backward = roller == RollerBackward;
    return quint8(keyId == ReversedWheelKey ? !backward : backward);
}

// Undoes directionFlag and also accepts 0xFF, which reads as backward on every key. Other
// unexpected flags, such as 2, read as forward.
int rollerOf(quint8 flag, int keyId)
{
    if (keyId == ReversedWheelKey)
        return flag == 0 || flag == 0xFF ? RollerBackward : RollerForward;
    return flag == 1 || flag == 0xFF ? RollerBackward : RollerForward;
}

QVariantMap storedWheelInfo(quint8 code, int vertical, int horizontal)
{
    QVariantMap info = wheelInfo(vertical, horizontal);
    info.insert(QStringLiteral("KeyCode"), int(code));
    return info;
}

} // namespace

// Wheels, combinations and the factory type are built here. The default branch calls encode, which
// clears the entry again, so nothing may be stored in it before the switch.
MouseKeyEntry::Encoding MouseKeyEntry::encodeNordic54(int keyType, int keyId,
                                                      const QVariantMap& keyInfo,
                                                      const QHash<int, int>& modifierBits,
                                                      const QHash<int, int>& mouseButtonBits,
                                                      quint8 entry[Size])
{
    for (int i = 0; i < Size; ++i)
        entry[i] = 0;
    switch (keyType) {
    case TypeVerticalWheel:
    case TypeHorizontalWheel: {
        const bool vertical = keyType == TypeVerticalWheel;
        entry[0] = vertical ? VerticalWheel : HorizontalWheel;
        // Byte 1 is filled with FF, which decodeNordic54 doesn't mistake for the factory marker it
        // looks for first.
        entry[1] = WheelFiller;
        entry[3] = WheelFiller;
        const int roller =
            keyInfo.value(vertical ? QStringLiteral("VerticalRoller") : QStringLiteral("HorizontalRoller"))
                .toInt();
        entry[2] = directionFlag(roller, keyId);
        return Encoding::Write;
    }
    case TypeModified: {
        quint8 mask = 0;
        for (const QVariant& code : keyInfo.value(QStringLiteral("ModifyKeyList")).toList()) {
            if (modifierBits.contains(code.toInt()))
                mask |= quint8(1u << modifierBits.value(code.toInt()));
        }
        const QVariantList codes = keyInfo.value(QStringLiteral("KeyCodeList")).toList();
        // The mask decides the form, not the presence of a modifier list: if none of the listed
        // modifiers is in the table, the mask is 0 and the plain combination is written.
        if (mask != 0) {
            // Two key codes beside the mask, in p1 and p3; modifiers in the key
            // list are already in the mask.
            entry[0] = ModifiedKey;
            entry[2] = mask;
            int slot = 0;
            // Byte 2 is taken by the mask, so the codes go around it: mask 0x01 with codes 4 and 5
            // gives 02 04 01 05. A third code is dropped and a free place stays 0.
            const int places[] = {1, 3};
            for (const QVariant& code : codes) {
                if (slot == 2)
                    break;
                if (modifierBits.contains(code.toInt()))
                    continue;
                entry[places[slot++]] = quint8(code.toInt());
            }
        } else {
            // Codes are stored in list order without filtering, so 4, 5 and 6 give 0D 04 05 06.
            // Codes after the third are dropped and unused places stay 0.
            entry[0] = PlainCombination;
            for (int i = 0; i < CombinationCodes && i < codes.size(); ++i)
                entry[1 + i] = quint8(codes.at(i).toInt());
        }
        return Encoding::Write;
    }
    case TypeFactory:
        for (int i = 0; i < Size; ++i)
            entry[i] = WheelFiller;
        return Encoding::Write;
    default:
        return encode(keyType, keyInfo, modifierBits, mouseButtonBits, entry);
    }
}

// Takes the function code in keyType and returns the key type there. Codes whose layout matches
// the generic mouse fall through to decode.
QVariantMap MouseKeyEntry::decodeNordic54(int& keyType, quint8 p1, quint8 p2, quint8 p3,
                                          int keyId)
{
    if (p1 == FactoryMarker) {
        keyType = TypeFactory;
        return {};
    }
    switch (quint8(keyType)) {
    // Can't be left to decode, which reports only p3 as a key code. Here p1 is one too, and both
    // are always listed, an unused one as 0.
    case ModifiedKey: {
        keyType = TypeModified;
        QVariantList modifiers;
        for (int bit = 0; bit < MaskBits; ++bit) {
            if (p2 & (1u << bit))
                modifiers.append(ModifierBase + bit);
        }
        return {{QStringLiteral("KeyCodeList"), QVariantList{int(p1), int(p3)}},
                {QStringLiteral("ModifyKeyList"), modifiers}};
    }
    case VerticalWheel:
        keyType = TypeVerticalWheel;
        return storedWheelInfo(p2, rollerOf(p2, keyId), 0);
    case HorizontalWheel:
        keyType = TypeHorizontalWheel;
        return storedWheelInfo(p2, 0, rollerOf(p2, keyId));
    case PlainCombination: {
        keyType = TypeModified;
        QVariantList codes;
        QVariantList modifiers;
        // The conditional picks one of the two lists itself, not a copy, so append changes the
        // list that is returned. All three bytes are sorted this way, unused zeros included.
        for (quint8 code : {p1, p2, p3})
            (isModifier(code) ? modifiers : codes).append(int(code));
        return {{QStringLiteral("KeyCodeList"), codes}, {QStringLiteral("ModifyKeyList"), modifiers}};
    }
    case Wheel:
        // An unassigned entry: the wheel keys read as their wheel direction.
        switch (keyId) {
        case WheelUpKey:
            keyType = TypeVerticalWheel;
            return wheelInfo(RollerForward, 0);
        case WheelDownKey:
            keyType = TypeVerticalWheel;
            return wheelInfo(RollerBackward, 0);
        case WheelRightKey:
            keyType = TypeHorizontalWheel;
            return wheelInfo(0, RollerForward);
        case WheelLeftKey:
            keyType = TypeHorizontalWheel;
            return wheelInfo(0, RollerBackward);
        default:
            keyType = TypeDisabled;
            return {{QStringLiteral("KeyCode"), 0}};
        }
    default:
        return decode(keyType, p1, p2, p3, keyId);
    }
}

// Doesn't clear the entry itself: every branch first calls an encoder that does. The changes to
// single bytes must come after that call or they would be wiped.
MouseKeyEntry::Encoding MouseKeyEntry::encodeCafe(int keyType, int keyId,
                                                  const QVariantMap& keyInfo,
                                                  const QHash<int, int>& modifierBits,
                                                  const QHash<int, int>& mouseButtonBits,
                                                  quint8 entry[Size])
{
    switch (keyType) {
    case TypeHorizontalWheel:
        return encodeNordic54(keyType, keyId, keyInfo, modifierBits, mouseButtonBits, entry);
    case TypeModified: {
        const Encoding encoding = encode(keyType, keyInfo, modifierBits, mouseButtonBits, entry);
        const QVariantList codes = keyInfo.value(QStringLiteral("KeyCodeList")).toList();
        // Replaces the first key code, which encode has just stored, by the last one: the list 4,
        // 5 ends up as 5.
        entry[3] = codes.isEmpty() ? 0 : quint8(codes.last().toInt());
        return encoding;
    }
    case TypeDeviceFunction: {
        const Encoding encoding = encode(keyType, keyInfo, modifierBits, mouseButtonBits, entry);
        // Overwrites both the function code and the key code, so every device function gives the
        // same entry whatever its KeyCode. Through decode it reads back as a DPI function with key
        // code 3.
        entry[0] = DpiFunction;
        entry[2] = 3;
        return encoding;
    }
    default:
        return encode(keyType, keyInfo, modifierBits, mouseButtonBits, entry);
    }
}

namespace {
// A key id whose wheel flag reads and writes the usual way round.
constexpr int PlainWheelKey = -1;
} // namespace

// Needs no key id, since PlainWheelKey never matches the reversed key: roller 255 is stored as
// flag 1 on every key.
MouseKeyEntry::Encoding MouseKeyEntry::encodeNearLink(int keyType, const QVariantMap& keyInfo,
                                                      const QHash<int, int>& modifierBits,
                                                      const QHash<int, int>& mouseButtonBits,
                                                      quint8 entry[Size])
{
    return encodeNordic54(keyType, PlainWheelKey, keyInfo, modifierBits, mouseButtonBits, entry);
}

QVariantMap MouseKeyEntry::decodeNearLink(int& keyType, quint8 p1, quint8 p2, quint8 p3,
                                          int keyId)
{
    // Worked out before the call below, which overwrites keyType. Only stored wheel entries may
    // lose their key id; an all-FF entry still needs it to find its wheel direction.
    const bool storedWheel = keyType == VerticalWheel || keyType == HorizontalWheel;
    return decodeNordic54(keyType, p1, p2, p3, storedWheel ? PlainWheelKey : keyId);
}
