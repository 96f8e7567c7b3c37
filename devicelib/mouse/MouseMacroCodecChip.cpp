#include "MouseMacroCodec.h"

#include "MousePrivate.h"

#include <QVariantList>

using namespace MousePrivate;

// The macro coding of the Nordic-54, Nordic-52, Realtek and WCH mice.

namespace {

constexpr uint ChipEventKey = 0;
constexpr uint ChipEventMouseButton = 1;
constexpr uint ChipEventPause = 2;
constexpr uint ChipEventMovement = 3;
constexpr uint EventHorizontalWheel = 4;
constexpr uint EventVerticalWheel = 5;
// The word of a macro's closing movement or wheel step: a 1 ms pause, action bit set.
constexpr quint16 ClosingWord = 3;
constexpr int VerticalStepsByte = 8;
constexpr int HorizontalStepsByte = 9;

// One delay as the mouse keeps it: above the 15-bit range it becomes 30 s, below
// the shortest delay the shortest.
qint64 clampDelay(qint64 delay)
{
    if (delay > MouseMacroCodec::MaxDelayMs)
        return MouseMacroCodec::ClampedDelayMs;
    if (delay < MouseMacroCodec::ChipMinDelayMs)
        return MouseMacroCodec::ChipMinDelayMs;
    return delay;
}

QVariantMap pauseItem(uint delay)
{
    return {{QStringLiteral("Type"), int(ChipEventPause)}, {QStringLiteral("Delay"), delay}};
}

} // namespace

bool MouseMacroCodec::encodeChip(const QVariantMap& macro, int slotSize, QByteArray* slot)
{
    if (slotSize < HeaderSize || slotSize > ImageSize)
        return false;
    QByteArray image(slotSize, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(image.data());

    const int playType = macro.value(QStringLiteral("PlayType")).toInt();
    const bool ignoreDelay = macro.value(QStringLiteral("IgnoreDelay")).toBool();
    quint16 playWord = 0;
    if (playType == PlayRepeat)
        playWord = quint16(macro.value(QStringLiteral("CycleNumber")).toInt());
    else if (playType == PlayToggleType)
        playWord = PlayToggle;
    else if (playType == PlayWhileHeldType)
        playWord = PlayWhileHeld;
    putWord(bytes, PlayModeOffset, playWord);

    // The last record written: its offset (-1: none yet) and size.
    int last = -1;
    int lastSize = 0;
    // Whether the last record was a movement or a wheel step with no pause after it.
    bool endsWithMotion = false;
    // Places a record of `size` bytes after the last one; -1 when it does not fit.
    auto place = [&](int size) {
        const int at = last < 0 ? HeaderSize : last + lastSize;
        if (at + size > slotSize)
            return -1;
        last = at;
        lastSize = size;
        return at;
    };

    const QVariantList items = macro.value(QStringLiteral("InfoList")).toList();
    for (const QVariant& value : items) {
        const QVariantMap item = value.toMap();
        const uint type = item.value(QStringLiteral("Type")).toUInt();
        // Only a record or a pause decides how the macro ends: a dropped event
        // (a movement by 0, an unknown type) leaves the closing word as it was.
        if (type == ChipEventKey || type == ChipEventMouseButton || type == ChipEventPause)
            endsWithMotion = false;
        if (type == ChipEventKey || type == ChipEventMouseButton) {
            const int at = place(KeyRecordSize);
            if (at < 0)
                return false;
            bytes[at] = quint8(item.value(QStringLiteral("Action")).toInt());
            bytes[at + 2] = quint8(item.value(QStringLiteral("KeyCode")).toInt());
        } else if (type == ChipEventPause) {
            const qint64 delay = clampDelay(item.value(QStringLiteral("Delay")).toInt());
            if (last < 0) {
                if (ignoreDelay)
                    continue;
                const int at = place(KeyRecordSize);
                if (at < 0)
                    return false;
                putWord(bytes, at, quint16(delay << 1));
                bytes[at + 2] = PauseMarker;
                continue;
            }
            // Delays in a row add up on the record before them, capped like one
            // delay; the record's action bit stays.
            const quint16 old = word(bytes, last);
            const qint64 total =
                ignoreDelay ? ChipMinDelayMs : clampDelay(qint64(old >> 1) + delay);
            putWord(bytes, last, quint16((total << 1) | (old & 1)));
        } else if (type == ChipEventMovement) {
            const uint x = item.value(QStringLiteral("X")).toUInt();
            const uint y = item.value(QStringLiteral("Y")).toUInt();
            if ((x & 0xFFFF) == 0 && (y & 0xFFFF) == 0)
                continue;
            const int at = place(MovementRecordSize);
            if (at < 0)
                return false;
            bytes[at + 2] = MovementMarker;
            bytes[at + 3] = quint8(((x >> 4) & 0xF0) | ((y >> 8) & 0x0F));
            bytes[at + 4] = quint8(x & 0xFF);
            bytes[at + 5] = quint8(y & 0xFF);
            endsWithMotion = true;
        } else if (type == EventHorizontalWheel || type == EventVerticalWheel) {
            const int at = place(WheelRecordSize);
            if (at < 0)
                return false;
            bytes[at + 2] = WheelMarker;
            const quint8 steps = quint8(item.value(QStringLiteral("KeyCode")).toInt());
            bytes[at + (type == EventHorizontalWheel ? HorizontalStepsByte : VerticalStepsByte)] =
                steps;
            endsWithMotion = true;
        }
    }

    const int length = last < 0 ? HeaderSize : last + lastSize;
    if (endsWithMotion)
        putWord(bytes, last, ClosingWord);
    putWord(bytes, LengthOffset, quint16(length));
    *slot = image.left(length);
    return true;
}

QVariantMap MouseMacroCodec::decodeChip(const QByteArray& image, int id)
{
    const int length = image.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.constData());

    int playType = PlayRepeat;
    int cycles = 0;
    const quint16 playWord = length >= HeaderSize ? word(bytes, PlayModeOffset) : 0;
    if (playWord == PlayToggle)
        playType = PlayToggleType;
    else if (playWord == PlayWhileHeld)
        playType = PlayWhileHeldType;
    else
        cycles = playWord;

    QVariantList items;
    for (int at = HeaderSize; at + KeyRecordSize <= length;) {
        const quint8 kind = bytes[at + 2];
        const quint16 w = word(bytes, at);
        const uint delay = w >> 1;
        if (kind == WheelMarker) {
            if (at + WheelRecordSize > length)
                break;
            const qint8 horizontal = qint8(bytes[at + HorizontalStepsByte]);
            const qint8 vertical = qint8(bytes[at + VerticalStepsByte]);
            if (horizontal != 0)
                items.append(QVariantMap{{QStringLiteral("Type"), int(EventHorizontalWheel)},
                                         {QStringLiteral("KeyCode"), int(horizontal)}});
            else if (vertical != 0)
                items.append(QVariantMap{{QStringLiteral("Type"), int(EventVerticalWheel)},
                                         {QStringLiteral("KeyCode"), int(vertical)}});
            at += WheelRecordSize;
        } else if (kind == MovementMarker) {
            if (at + MovementRecordSize > length)
                break;
            const int x = signExtend12(((bytes[at + 3] & 0xF0) << 4) | bytes[at + 4]);
            const int y = signExtend12(((bytes[at + 3] & 0x0F) << 8) | bytes[at + 5]);
            items.append(QVariantMap{{QStringLiteral("Type"), int(ChipEventMovement)},
                                     {QStringLiteral("X"), x},
                                     {QStringLiteral("Y"), y}});
            at += MovementRecordSize;
        } else if (kind == PauseMarker) {
            items.append(pauseItem(delay));
            at += KeyRecordSize;
            continue;
        } else {
            const uint type =
                kind >= FirstMouseButton && kind <= LastMouseButton ? ChipEventMouseButton : ChipEventKey;
            items.append(QVariantMap{{QStringLiteral("Type"), int(type)},
                                     {QStringLiteral("KeyCode"), int(kind)},
                                     {QStringLiteral("Action"), int(w & 1)}});
            at += KeyRecordSize;
        }
        if (delay != 0)
            items.append(pauseItem(delay));
    }

    bool ignoreDelay = !items.isEmpty();
    for (const QVariant& value : items) {
        const QVariantMap item = value.toMap();
        if (item.value(QStringLiteral("Type")).toInt() == int(ChipEventPause)
            && item.value(QStringLiteral("Delay")).toUInt() != uint(ChipMinDelayMs))
            ignoreDelay = false;
    }
    return {{QStringLiteral("ID"), id},
            {QStringLiteral("PlayType"), playType},
            {QStringLiteral("CycleNumber"), cycles},
            {QStringLiteral("IgnoreDelay"), ignoreDelay},
            {QStringLiteral("InfoList"), items}};
}
