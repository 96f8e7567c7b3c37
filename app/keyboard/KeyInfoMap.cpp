/*
 * Turns a function type code and its chosen-function entry into the "KeyInfo" map that a key write
 * carries. buildKeyInfo() switches on the type and reads the entry's fields; the interval and the
 * pair settings come in as arguments, so nothing is kept between calls. hasKeyInfo() switches on
 * the same codes to tell whether a write carries such a map, so a new type has to be considered in
 * both switches.
 */
#include "KeyInfoMap.h"

#include "VariantMaps.h"

#include <QVariantList>

using namespace VariantMaps;

namespace {
// The nested key record that ModTap and Toggle hold twice: one code, with a modifier list that is
// empty but present.
QVariantMap singleKey(int code)
{
    return {{QStringLiteral("SKeyType"), 0}, {QStringLiteral("KeyCode"), code},
            {QStringLiteral("ModifyKeyList"), QVariantList()}};
}

// The eight travel-point flags of a dynamic-keystroke slot, in the record's spelling.
const char* const PositionFields[] = {"PositionOnePress",   "PositionOneRelease",  "PositionTwoPress",
                                      "PositionTwoRelease", "PositionThreePress",  "PositionThreeRelease",
                                      "PositionFourPress",  "PositionFourRelease"};
} // namespace

// Macros count here although buildKeyInfo() returns an empty map for them, so an empty result does
// not by itself mean that a write goes without "KeyInfo".
bool KeyInfoMap::hasKeyInfo(int type)
{
    switch (type) {
    case KeyboardKey:
    case Multimedia:
    case SystemControl:
    case MouseAction:
    case MacroFunction:
    case KeyboardFunction:
    case ModTap:
    case Toggle:
    case DynamicKeystroke:
    case RapidTriggerPair:
    case OpposingDirections:
        return true;
    default:
        return false;
    }
}

QVariantMap KeyInfoMap::buildKeyInfo(int type, const QVariantMap& entry, int interval, const KeyPairSettings& pairs)
{
    const int code = intOf(entry, "code");
    switch (type) {
    case KeyboardKey:
        return {{QStringLiteral("SKeyType"), 0}, {QStringLiteral("KeyCodeList"), QVariantList{code}},
                {QStringLiteral("ModifyKeyList"), QVariantList()}};
    case Multimedia:
    case SystemControl:
    case KeyboardFunction: {
        QVariantMap info{{QStringLiteral("KeyCode"), code}};
        // Code 36 is the one code that also carries an index, read from the entry's
        // "profileIndex"; the check covers all three types that share this case.
        if (code == 36)
            info.insert(QStringLiteral("Index"), intOf(entry, "profileIndex"));
        return info;
    }
    case MouseAction:
        return {{QStringLiteral("MouseKeyList"), QVariantList{code}}, {QStringLiteral("X"), 0},
                {QStringLiteral("Y"), 0}, {QStringLiteral("VerticalRoller"), 0},
                {QStringLiteral("HorizontalRoller"), 0}};
    case ModTap:
        return {{QStringLiteral("TimeInterval"), interval},
                {QStringLiteral("SingleClick"), singleKey(intOf(entry.value("click").toMap(), "code"))},
                {QStringLiteral("LongPress"), singleKey(intOf(entry.value("longPress").toMap(), "code"))}};
    case Toggle: {
        // One click map serves as both halves, so a short and a long press carry the same key, and
        // a "longPress" in the entry is not read.
        const QVariantMap click = singleKey(intOf(entry.value("click").toMap(), "code"));
        return {{QStringLiteral("TimeInterval"), interval}, {QStringLiteral("SingleClick"), click},
                {QStringLiteral("LongPress"), click}};
    }
    case DynamicKeystroke: {
        QVariantList keySlots;
        for (int i = 1; i <= 4; ++i) {
            const QString slotName = QString::number(i);
            // A slot left out is skipped without renumbering the rest: an entry with "1" and "3"
            // gives two list items, with KeyID 0 and 2.
            if (!entry.contains(slotName))
                continue;
            const QVariantMap source = entry.value(slotName).toMap();
            QVariantMap slot{{QStringLiteral("KeyID"), i - 1}, {QStringLiteral("KeyCode"), intOf(source, "code")}};
            for (const char* field : PositionFields) {
                // The entry spells the flags with a small first letter: "PositionOnePress" is read
                // from "positionOnePress" and stored under the capital form. A missing flag
                // becomes 0.
                QString lower = QString::fromLatin1(field);
                lower[0] = lower.at(0).toLower();
                slot.insert(QString::fromLatin1(field), source.value(lower).toInt());
            }
            keySlots.append(slot);
        }
        return {{QStringLiteral("PressOne"), 20}, {QStringLiteral("PressTwo"), 330},
                {QStringLiteral("ReleaseOne"), 330}, {QStringLiteral("ReleaseTwo"), 20},
                {QStringLiteral("KeyList"), keySlots}};
    }
    case RapidTriggerPair:
        return {{QStringLiteral("CorrelationKeyID"), intOf(entry, "correlationKeyID")},
                {QStringLiteral("KeyType"), intOf(entry, "keyType")},
                {QStringLiteral("KeyCode"), intOf(entry, "keyCode")},
                {QStringLiteral("RapidTrigger"), pairs.rsQuickTrigger ? 1 : 0},
                {QStringLiteral("TriggerValue"), pairs.rsActuationHeight}};
    case OpposingDirections:
        // The entry supplies the partner key and the priority; mode, trigger flags and height come
        // from the pair settings.
        return {{QStringLiteral("ModeType"), pairs.socdMode},
                {QStringLiteral("RapidTrigger"), pairs.socdQuickTrigger ? 1 : 0},
                {QStringLiteral("BottomTogetherTrigger"), pairs.simultaneousTrigger ? 1 : 0},
                {QStringLiteral("CorrelationKeyID"), intOf(entry, "correlationKeyID")},
                {QStringLiteral("KeyType"), intOf(entry, "keyType")},
                {QStringLiteral("KeyCode"), intOf(entry, "keyCode")},
                {QStringLiteral("PriorityTrigger"), intOf(entry, "priorityTrigger")},
                {QStringLiteral("TriggerValue"), pairs.socdActuationHeight}};
    default:
        return {};
    }
}
