/*
 * Packs a macro, held as a QVariantMap with a list of events, into the bytes of a macro slot and
 * unpacks it again. A slot has a header with its length and play mode, followed by records that
 * each start with a 16-bit word: the pause after the event, shifted left by one, with the action
 * in bit 0. Encoding walks the events once and folds each pause into the record before it;
 * decoding splits it off again as an event of its own. The overloads with a Record take the
 * minimum delay and the extra record kinds from it.
 */
#include "MouseMacroCodec.h"

#include "MousePrivate.h"

#include <QVariantList>

#include <algorithm>

using namespace MousePrivate;

namespace {

constexpr int EventKey = 0;
constexpr int EventMouseButton = 1;
constexpr int EventPause = 2;
constexpr int EventMovement = 3;
// The word a macro's closing movement carries: a 1 ms pause, action bit set.
constexpr quint16 ClosingMovementWord = 3;

QVariantMap pauseEvent(int delay)
{
    return {{QStringLiteral("Type"), EventPause}, {QStringLiteral("Delay"), delay}};
}

} // namespace

// Returns false for a slot size out of range or for events that don't fit, and leaves *slot
// untouched then. The image is built at full ImageSize, and since slotSize is no larger, the
// checks against slotSize also keep every write inside the buffer.
bool MouseMacroCodec::encode(const QVariantMap& macro, int slotSize, QByteArray* slot)
{
    if (slotSize < HeaderSize || slotSize > ImageSize)
        return false;
    QByteArray image(ImageSize, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(image.data());

    const int playType = macro.value(QStringLiteral("PlayType")).toInt();
    const bool ignoreDelay = macro.value(QStringLiteral("IgnoreDelay")).toBool();
    // The mode word holds either a repeat count or one of the two mode values, so a CycleNumber
    // has to differ from PlayToggle and PlayWhileHeld to read back as a count. An unknown play
    // type leaves 0.
    quint16 playMode = 0;
    if (playType == PlayRepeat)
        playMode = quint16(macro.value(QStringLiteral("CycleNumber")).toInt());
    else if (playType == PlayToggleType)
        playMode = PlayToggle;
    else if (playType == PlayWhileHeldType)
        playMode = PlayWhileHeld;
    putWord(bytes, PlayModeOffset, playMode);

    // p: the record that the next pause is added to (1: none yet).
    int p = 1;
    bool lastRecordIsMovement = false;
    // Whether the last event the macro keeps is a movement; dropped events (a zero
    // movement, a leading pause without delays) do not count.
    bool endsWithMovement = false;
    const QVariantList events = macro.value(QStringLiteral("InfoList")).toList();
    for (const QVariant& value : events) {
        const QVariantMap event = value.toMap();
        const uint type = event.value(QStringLiteral("Type")).toUInt();
        if (type == EventKey || type == EventMouseButton) {
            // Steps over the previous record, whose size depends on its kind. From the starting
            // value 1 this must land on HeaderSize, where decode starts, so HeaderSize has to
            // equal KeyRecordSize + 1.
            p += lastRecordIsMovement ? MovementRecordSize : KeyRecordSize;
            if (p + 2 >= slotSize)
                return false;
            // The action goes into the low byte of the record's word, and its upper bits belong to
            // the pause. Action must be 0 or 1: a 2 would read back as a pause of 1 ms.
            bytes[p] = quint8(event.value(QStringLiteral("Action")).toInt());
            bytes[p + 2] = quint8(event.value(QStringLiteral("KeyCode")).toInt());
            lastRecordIsMovement = false;
            endsWithMovement = false;
        } else if (type == EventPause) {
            uint delay = event.value(QStringLiteral("Delay")).toUInt();
            // Too long a delay is replaced by ClampedDelayMs, not by the limit it is compared
            // with. Too short a one, 0 included, is raised to the minimum.
            if (delay > uint(MaxDelayMs))
                delay = ClampedDelayMs;
            if (delay < uint(MinDelayMs))
                delay = MinDelayMs;
            if (p != 1) {
                // Pauses in a row add up on the record before them; the action bit
                // of that record stays.
                const quint16 old = word(bytes, p);
                // For a key press followed by pauses of 10 and 20 ms, the word goes from 1 to 21
                // and then to 61, which is 30 ms with the action bit still set. With IgnoreDelay
                // the total is the minimum however many pauses follow.
                const uint total = ignoreDelay
                    ? uint(MinDelayMs)
                    : std::min(uint(old >> 1) + delay, uint(MaxDelayMs));
                putWord(bytes, p, quint16((total << 1) | (old & 1)));
                endsWithMovement = false;
            } else if (!ignoreDelay) {
                // A pause before any other event has no record to join, so it gets one of its own,
                // marked by PauseMarker. Later pauses then add up on it, because p is no longer 1.
                p = HeaderSize;
                if (p + 2 >= slotSize)
                    return false;
                putWord(bytes, p, quint16(delay << 1));
                bytes[p + 2] = PauseMarker;
                endsWithMovement = false;
            }
        } else if (type == EventMovement) {
            const uint x = event.value(QStringLiteral("X")).toUInt();
            const uint y = event.value(QStringLiteral("Y")).toUInt();
            // A dropped movement leaves p alone, so a pause after it joins the record before it.
            if ((x & 0xFFFF) == 0 && (y & 0xFFFF) == 0)
                continue;
            const int q = p + (lastRecordIsMovement ? MovementRecordSize : KeyRecordSize);
            if (q + 5 >= slotSize)
                return false;
            bytes[q + 2] = MovementMarker;
            // Each axis keeps its low 12 bits, with the upper four of x and y sharing this byte.
            // An x of -1 puts F in the high half and FF in the next byte, which decode joins to
            // 0xFFF and sign-extends to -1. Values outside -2048 to 2047 lose their upper bits.
            bytes[q + 3] = quint8(((y >> 8) & 0x0F) | ((x >> 4) & 0xF0));
            bytes[q + 4] = quint8(x & 0xFF);
            bytes[q + 5] = quint8(y & 0xFF);
            p = q;
            lastRecordIsMovement = true;
            endsWithMovement = true;
        }
    }

    // p is the start of the last record, so its size must be added. Without records the slot is
    // just the header.
    int length = HeaderSize;
    if (p != 1)
        length = p + (lastRecordIsMovement ? MovementRecordSize : KeyRecordSize);
    // The word is still 0 here, since a pause would have cleared the flag. Decoding therefore
    // shows a 1 ms pause after the last movement that was not in the event list.
    if (endsWithMovement)
        putWord(bytes, p, ClosingMovementWord);
    putWord(bytes, LengthOffset, quint16(length));
    *slot = image.left(length);
    return true;
}

// The length counts the header too, as encode stored it.
int MouseMacroCodec::storedLength(const unsigned char* slotStart)
{
    return word(slotStart, LengthOffset);
}

// Takes the size of the array as the macro's length and doesn't look at the length in the header,
// so the caller must cut the slot to storedLength first.
QVariantMap MouseMacroCodec::decode(const QByteArray& slot, int id)
{
    const int length = slot.size();
    // A record that runs past the stored length reads the zeros behind it.
    QByteArray padded = slot;
    padded.append(QByteArray(MovementRecordSize, '\0'));
    const auto* bytes = reinterpret_cast<const unsigned char*>(padded.constData());

    int playType = PlayRepeat;
    int cycles = 0;
    // A slot shorter than its header reads as repeat with 0 cycles and no events.
    const quint16 playMode = length >= HeaderSize ? word(bytes, PlayModeOffset) : 0;
    if (playMode == PlayToggle)
        playType = PlayToggleType;
    else if (playMode == PlayWhileHeld)
        playType = PlayWhileHeldType;
    else
        cycles = playMode;

    QVariantList events;
    for (int o = HeaderSize; o < length;) {
        const quint8 code = bytes[o + 2];
        const quint16 w = word(bytes, o);
        const int pause = w >> 1;
        if (code == MovementMarker) {
            const int x = signExtend12(((bytes[o + 3] & 0xF0) << 4) | bytes[o + 4]);
            const int y = signExtend12(((bytes[o + 3] & 0x0F) << 8) | bytes[o + 5]);
            events.append(QVariantMap{{QStringLiteral("Type"), EventMovement},
                                      {QStringLiteral("X"), x},
                                      {QStringLiteral("Y"), y}});
            // The pause shares the record's word but is reported as an event of its own after it.
            // A pause of 0 is left out.
            if (pause != 0)
                events.append(pauseEvent(pause));
            o += MovementRecordSize;
            continue;
        }
        if (code == PauseMarker) {
            events.append(pauseEvent(pause));
            o += KeyRecordSize;
            continue;
        }
        // The slot doesn't store the event type. Encoding writes keys and buttons alike, and only
        // the range of the code tells them apart here.
        const int type =
            code >= FirstMouseButton && code <= LastMouseButton ? EventMouseButton : EventKey;
        events.append(QVariantMap{{QStringLiteral("Type"), type},
                                  {QStringLiteral("KeyCode"), int(code)},
                                  {QStringLiteral("Action"), int(w & 1)}});
        if (pause != 0)
            events.append(pauseEvent(pause));
        o += KeyRecordSize;
    }

    // The flag isn't stored either; it is inferred. It is true when there is at least one event
    // and no pause differs from the minimum, so a macro without any pause also reads as true.
    bool ignoreDelay = !events.isEmpty();
    for (const QVariant& event : events) {
        const QVariantMap map = event.toMap();
        if (map.value(QStringLiteral("Type")).toInt() == EventPause
            && map.value(QStringLiteral("Delay")).toInt() != MinDelayMs)
            ignoreDelay = false;
    }
    return {{QStringLiteral("ID"), id},
            {QStringLiteral("PlayType"), playType},
            {QStringLiteral("CycleNumber"), cycles},
            {QStringLiteral("IgnoreDelay"), ignoreDelay},
            {QStringLiteral("InfoList"), events}};
}

// ---------------------------------------------------------------------------
// Record variants

namespace {

constexpr int EventWideFirst = 4;
constexpr int EventWideSecond = 5;
// Where the code stands in the 10-byte records of the two types.
constexpr int WideFirstCodeByte = 9;
constexpr int WideSecondCodeByte = 8;

} // namespace

// Follows the same steps as the overload without a Record, but keeps the size of the last record
// in a variable, because there are three sizes. Failure again leaves *slot untouched.
bool MouseMacroCodec::encode(const QVariantMap& macro, int slotSize, const Record& record,
                             QByteArray* slot)
{
    if (slotSize < HeaderSize || slotSize > ImageSize)
        return false;
    QByteArray image(ImageSize, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(image.data());

    const int playType = macro.value(QStringLiteral("PlayType")).toInt();
    const bool ignoreDelay = macro.value(QStringLiteral("IgnoreDelay")).toBool();
    quint16 playMode = 0;
    if (playType == PlayRepeat)
        playMode = quint16(macro.value(QStringLiteral("CycleNumber")).toInt());
    else if (playType == PlayToggleType)
        playMode = PlayToggle;
    else if (playType == PlayWhileHeldType)
        playMode = PlayWhileHeld;
    putWord(bytes, PlayModeOffset, playMode);

    const uint minDelay = uint(record.minDelayMs);
    // p: the record that the next pause is added to (1: none yet), of size `size`.
    int p = 1;
    // Starts as the key record size so that the first record, placed at p + size, lands right
    // behind the header.
    int size = KeyRecordSize;
    // Whether the last event the macro keeps is a movement or a wide record with
    // no pause after it; dropped events do not count.
    bool closes = false;
    // Whether the last key or button event pressed it (action 1) rather than
    // released it.
    bool held = false;
    const QVariantList events = macro.value(QStringLiteral("InfoList")).toList();
    for (const QVariant& value : events) {
        const QVariantMap event = value.toMap();
        const uint type = event.value(QStringLiteral("Type")).toUInt();
        if (type == EventKey || type == EventMouseButton) {
            p += size;
            if (p + KeyRecordSize - 1 >= slotSize)
                return false;
            bytes[p] = quint8(event.value(QStringLiteral("Action")).toInt());
            bytes[p + 2] = quint8(event.value(QStringLiteral("KeyCode")).toInt());
            // Remembered beyond this record, because a movement after it may have to carry the
            // state in its own action bit.
            held = event.value(QStringLiteral("Action")).toInt() != 0;
            size = KeyRecordSize;
            closes = false;
        } else if (type == EventPause) {
            uint delay = event.value(QStringLiteral("Delay")).toUInt();
            if (delay > uint(MaxDelayMs))
                delay = ClampedDelayMs;
            if (delay < minDelay)
                delay = minDelay;
            if (p != 1) {
                // Pauses in a row add up on the record before them, up to the
                // largest pause a word holds; the action bit stays, or on a
                // movement tells whether a button is still held.
                const quint16 old = word(bytes, p);
                const uint total =
                    ignoreDelay ? minDelay : std::min(uint(old >> 1) + delay, uint(MaxDelayMs));
                const bool onMovement = size == MovementRecordSize;
                // With movementKeepsHeld, a press, a movement and a pause of 5 ms give the
                // movement the word (5 << 1) | 1 = 11; after a release it would be 10. Records of
                // other kinds keep their own bit.
                const uint action =
                    onMovement && record.movementKeepsHeld ? uint(held) : uint(old & 1);
                putWord(bytes, p, quint16((total << 1) | action));
                closes = false;
            } else if (!ignoreDelay) {
                p = HeaderSize;
                if (p + KeyRecordSize - 1 >= slotSize)
                    return false;
                putWord(bytes, p, quint16(delay << 1));
                bytes[p + 2] = PauseMarker;
                size = KeyRecordSize;
                closes = false;
            }
        } else if (type == EventMovement) {
            const uint x = event.value(QStringLiteral("X")).toUInt();
            const uint y = event.value(QStringLiteral("Y")).toUInt();
            if ((x & 0xFFFF) == 0 && (y & 0xFFFF) == 0)
                continue;
            const int q = p + size;
            if (q + MovementRecordSize - 1 >= slotSize)
                return false;
            bytes[q + 2] = MovementMarker;
            bytes[q + 3] = quint8(((y >> 8) & 0x0F) | ((x >> 4) & 0xF0));
            bytes[q + 4] = quint8(x & 0xFF);
            bytes[q + 5] = quint8(y & 0xFF);
            p = q;
            size = MovementRecordSize;
            // Stays set until a pause, key or button event follows, and makes the closing word
            // below go to this record.
            closes = true;
        } else if (record.wideRecords && (type == EventWideFirst || type == EventWideSecond)) {
            // Without wideRecords these events match no branch and are dropped, leaving p and size
            // as they were.
            const int q = p + size;
            if (q + WideRecordSize - 1 >= slotSize)
                return false;
            bytes[q + 2] = WideMarker;
            const quint8 code = quint8(event.value(QStringLiteral("KeyCode")).toInt());
            // The two types differ only in which byte holds the code. The other byte must stay 0,
            // since decode tells them apart by whether the last byte is zero.
            bytes[q + (type == EventWideFirst ? WideFirstCodeByte : WideSecondCodeByte)] = code;
            p = q;
            size = WideRecordSize;
            closes = true;
        }
    }

    // size always belongs to the record at p, so one sum covers every kind of last record.
    const int length = p == 1 ? HeaderSize : p + size;
    // The closing word is used for wide records as well as movements.
    if (closes)
        putWord(bytes, p, ClosingMovementWord);
    putWord(bytes, LengthOffset, quint16(length));
    *slot = image.left(length);
    return true;
}

// The Record must match the one used for encoding: without wideRecords a wide record would be read
// as a key record, and the records after it would be out of step.
QVariantMap MouseMacroCodec::decode(const QByteArray& slot, int id, const Record& record)
{
    const int length = slot.size();
    // A record that runs past the stored length reads the zeros behind it.
    QByteArray padded = slot;
    // Must cover the longest record. A wide marker read near the end makes the loop look up to
    // nine bytes past the record's start.
    padded.append(QByteArray(WideRecordSize, '\0'));
    const auto* bytes = reinterpret_cast<const unsigned char*>(padded.constData());

    int playType = PlayRepeat;
    int cycles = 0;
    const quint16 playMode = length >= HeaderSize ? word(bytes, PlayModeOffset) : 0;
    if (playMode == PlayToggle)
        playType = PlayToggleType;
    else if (playMode == PlayWhileHeld)
        playType = PlayWhileHeldType;
    else
        cycles = playMode;

    QVariantList events;
    for (int o = HeaderSize; o < length;) {
        const quint8 code = bytes[o + 2];
        const quint16 w = word(bytes, o);
        const int pause = w >> 1;
        int recordSize = KeyRecordSize;
        // Leaves the loop early, because the shared pause step at the end would report the same
        // pause twice.
        if (code == PauseMarker) {
            events.append(pauseEvent(pause));
            o += KeyRecordSize;
            continue;
        }
        if (code == MovementMarker) {
            const int x = signExtend12(((bytes[o + 3] & 0xF0) << 4) | bytes[o + 4]);
            const int y = signExtend12(((bytes[o + 3] & 0x0F) << 8) | bytes[o + 5]);
            events.append(QVariantMap{{QStringLiteral("Type"), EventMovement},
                                      {QStringLiteral("X"), x},
                                      {QStringLiteral("Y"), y}});
            recordSize = MovementRecordSize;
        } else if (record.wideRecords && code == WideMarker) {
            // Type 4 keeps its code in the last byte, type 5 one byte earlier.
            const quint8 first = bytes[o + WideFirstCodeByte];
            events.append(QVariantMap{
                {QStringLiteral("Type"), first != 0 ? EventWideFirst : EventWideSecond},
                {QStringLiteral("KeyCode"), int(first != 0 ? first : bytes[o + WideSecondCodeByte])}});
            recordSize = WideRecordSize;
        } else {
            const int type =
                code >= FirstMouseButton && code <= LastMouseButton ? EventMouseButton : EventKey;
            events.append(QVariantMap{{QStringLiteral("Type"), type},
                                      {QStringLiteral("KeyCode"), int(code)},
                                      {QStringLiteral("Action"), int(w & 1)}});
        }
        // Shared by movements, wide records and keys, whose pause stands in the same word.
        if (pause != 0)
            events.append(pauseEvent(pause));
        o += recordSize;
    }

    bool ignoreDelay = !events.isEmpty();
    for (const QVariant& event : events) {
        const QVariantMap map = event.toMap();
        // Compared with the record's own minimum, the value encode stores for every pause when
        // IgnoreDelay is set.
        if (map.value(QStringLiteral("Type")).toInt() == EventPause
            && map.value(QStringLiteral("Delay")).toInt() != record.minDelayMs)
            ignoreDelay = false;
    }
    return {{QStringLiteral("ID"), id},
            {QStringLiteral("PlayType"), playType},
            {QStringLiteral("CycleNumber"), cycles},
            {QStringLiteral("IgnoreDelay"), ignoreDelay},
            {QStringLiteral("InfoList"), events}};
}
