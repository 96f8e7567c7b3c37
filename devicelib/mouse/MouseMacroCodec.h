#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QVariantMap>

// The stored form of one macro slot, shared by every mouse whose slots use it:
//   offset 0: total length L, header included (16-bit little-endian; 0: empty)
//   offset 2: play mode: 0xFFFE toggle, 0xFFFF while held, else the repeat count
//   offset 4: event records, back to back, each opening with a 16-bit word
//             W = pause after the event in ms x 2 + action (1 press, 0 release):
//     key       W, key code (keyboard usage or mouse button 0xF0 to 0xF4)
//     pause     W, 0   - only at offset 4: a pause before the first event
//     movement  W, 0xF7, X bits 8-11 | Y bits 8-11, X bits 0-7, Y bits 0-7
//               (X and Y signed 12-bit)
// A pause is not a record of its own: it is added to the word of the record
// before it. A macro ending with a movement gives that record W = 3.
class ZORVIDEVICE_EXPORT MouseMacroCodec
{
public:
    // The largest slot any mouse has.
    static constexpr int ImageSize = 4096;
    static constexpr int HeaderSize = 4;
    static constexpr int LengthOffset = 0;
    static constexpr int PlayModeOffset = 2;
    static constexpr quint16 PlayToggle = 0xFFFE;
    static constexpr quint16 PlayWhileHeld = 0xFFFF;
    static constexpr quint8 MovementMarker = 0xF7;
    static constexpr quint8 PauseMarker = 0x00;
    static constexpr int KeyRecordSize = 3;
    static constexpr int MovementRecordSize = 6;
    static constexpr int MinDelayMs = 25;
    static constexpr int MaxDelayMs = 32767;
    static constexpr int ClampedDelayMs = 30000;

    // The record variants of the chip families. `minDelayMs` is the shortest
    // pause a record keeps, and the pause every event gets when the macro ignores
    // its delays. With `wideRecords` the page's event types 4 and 5 have records
    // of 10 bytes: W, 0xF8, then for type 4 six zero bytes and the code, for
    // type 5 five zero bytes, the code and a zero byte; they close a macro like a
    // movement. With `movementKeepsHeld` the pause after a movement sets the
    // action bit of the movement's word while the last key or button of the
    // macro is still held (pressed with no release after it), so the mouse moves
    // with the button down (a drag). The Telink mice: 2 ms and the wide records;
    // the NearLink 21E also keeps the held button on its movements.
    struct Record
    {
        int minDelayMs = MinDelayMs;
        bool wideRecords = false;
        bool movementKeepsHeld = false;
    };
    static constexpr quint8 WideMarker = 0xF8;
    static constexpr int WideRecordSize = 10;
    static Record telinkRecord() { return Record{2, true, false}; }
    static Record nearLink21ERecord() { return Record{2, true, true}; }
    static bool encode(const QVariantMap& macro, int slotSize, const Record& record,
                       QByteArray* slot);
    static QVariantMap decode(const QByteArray& slot, int id, const Record& record);

    // The bytes of the slot for a macro map ("PlayType", "CycleNumber",
    // "IgnoreDelay", "InfoList"); false when the macro does not fit `slotSize`
    // bytes or the slot size is outside 4 to 4096.
    static bool encode(const QVariantMap& macro, int slotSize, QByteArray* slot);

    // The total length stored at the start of a slot.
    static int storedLength(const unsigned char* slotStart);
    // The macro map of a slot's first L bytes: "ID", "PlayType", "CycleNumber",
    // "IgnoreDelay" and "InfoList".
    static QVariantMap decode(const QByteArray& slot, int id);

    // The coding of the Nordic-54, Nordic-52, Realtek and WCH mice. It differs
    // from the one above in its shortest delay (2 ms) and in one more record:
    //     wheel     W, 0xF8, five zero bytes, vertical steps, horizontal steps
    //               (signed bytes; one of the two is 0)
    // A macro ending with a movement or a wheel step gives that record W = 3.
    // Every record must fit the slot; on reading, every record must fit the
    // stored length, and a record that does not ends the list.
    static constexpr int ChipMinDelayMs = 2;
    static constexpr quint8 WheelMarker = 0xF8;
    static constexpr int WheelRecordSize = 10;
    static bool encodeChip(const QVariantMap& macro, int slotSize, QByteArray* slot);
    // The macro map of a stored image (its first L bytes); "Delay" values are
    // unsigned.
    static QVariantMap decodeChip(const QByteArray& image, int id);
};
