/*
 * Turns the key and button events that Qt delivers to the program's windows into raw-hook
 * messages. An event filter on the application picks out the windows' events; buttons are mapped
 * right there, while keys go through keyEvent, which looks them up in one static table. That
 * lookup goes by Linux input code first and by Qt key only when the code finds no row.
 * translateKeyCode uses the same table for callers that have nothing but an X11 key code, so a
 * changed row affects them too.
 */
#include "LinuxInputHook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// X11 key codes are the Linux input codes moved up by 8.
constexpr quint32 X11KeyCodeOffset = 8;

// One physical key: its Linux input code, its set-1 scan code and extended flag,
// its virtual-key number, and for the keypad the number while Num Lock is off.
// `qtKey` and `qtOther` are the Qt keys it types (the second one shifted or, on
// the keypad, with Num Lock off); `keypad` marks the keys Qt reports with the
// keypad modifier.
struct KeyRow
{
    // Unique in the table, so a search by input code has at most one answer.
    quint16 input;
    // Not unique without `extended`: 0x1C is the main Return and, extended, the keypad's Enter.
    quint8 scan;
    bool extended;
    quint8 virtualKey;
    // 0 where Num Lock makes no difference; translate tests for that before it chooses between the
    // two numbers.
    quint8 navigationKey;
    // 0 for a key that only its input code can name, such as the right Shift: Qt's Key_Shift
    // belongs to the left one's row.
    int qtKey;
    int qtOther;
    bool keypad;
};

// Virtual-key numbers of the rows below.
enum : quint8 {
    // Letters and digits need no name, as their numbers are their character codes: the rows write
    // 'A' or '1'. Runs are counted from their first key: VkF1 + 11 = 0x7B is F12, and VkNumpad0 +
    // 7 = 0x67 is the keypad's 7.
    VkBack = 0x08, VkTab = 0x09, VkClear = 0x0C, VkReturn = 0x0D, VkPause = 0x13, VkCapital = 0x14,
    VkEscape = 0x1B, VkSpace = 0x20, VkPrior = 0x21, VkNext = 0x22, VkEnd = 0x23, VkHome = 0x24,
    VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28, VkSnapshot = 0x2C, VkInsert = 0x2D,
    VkDelete = 0x2E, VkLWin = 0x5B, VkRWin = 0x5C, VkApps = 0x5D, VkNumpad0 = 0x60, VkMultiply = 0x6A,
    VkAdd = 0x6B, VkSubtract = 0x6D, VkDecimal = 0x6E, VkDivide = 0x6F, VkF1 = 0x70, VkNumLock = 0x90,
    VkScroll = 0x91, VkLShift = 0xA0, VkRShift = 0xA1, VkLControl = 0xA2, VkRControl = 0xA3,
    VkLMenu = 0xA4, VkRMenu = 0xA5, VkVolumeMute = 0xAD, VkVolumeDown = 0xAE, VkVolumeUp = 0xAF,
    VkMediaNext = 0xB0, VkMediaPrev = 0xB1, VkMediaStop = 0xB2, VkMediaPlay = 0xB3, VkOem1 = 0xBA,
    VkOemPlus = 0xBB, VkOemComma = 0xBC, VkOemMinus = 0xBD, VkOemPeriod = 0xBE, VkOem2 = 0xBF,
    VkOem3 = 0xC0, VkOem4 = 0xDB, VkOem5 = 0xDC, VkOem6 = 0xDD, VkOem7 = 0xDE, VkOem102 = 0xE2,
};

// Gives the table and its length. The table is static, so a pointer to a row stays valid after the
// call. No two rows share both a Qt key and the keypad mark, so their order decides nothing now; a
// new row that repeats such a pair would lose to the earlier one in the search by Qt key.
const KeyRow* rows(int* count)
{
    static const KeyRow table[] = {
        {1, 0x01, false, VkEscape, 0, Qt::Key_Escape, 0, false},
        {2, 0x02, false, '1', 0, Qt::Key_1, Qt::Key_Exclam, false},
        {3, 0x03, false, '2', 0, Qt::Key_2, Qt::Key_At, false},
        {4, 0x04, false, '3', 0, Qt::Key_3, Qt::Key_NumberSign, false},
        {5, 0x05, false, '4', 0, Qt::Key_4, Qt::Key_Dollar, false},
        {6, 0x06, false, '5', 0, Qt::Key_5, Qt::Key_Percent, false},
        {7, 0x07, false, '6', 0, Qt::Key_6, Qt::Key_AsciiCircum, false},
        {8, 0x08, false, '7', 0, Qt::Key_7, Qt::Key_Ampersand, false},
        {9, 0x09, false, '8', 0, Qt::Key_8, Qt::Key_Asterisk, false},
        {10, 0x0A, false, '9', 0, Qt::Key_9, Qt::Key_ParenLeft, false},
        {11, 0x0B, false, '0', 0, Qt::Key_0, Qt::Key_ParenRight, false},
        {12, 0x0C, false, VkOemMinus, 0, Qt::Key_Minus, Qt::Key_Underscore, false},
        {13, 0x0D, false, VkOemPlus, 0, Qt::Key_Equal, Qt::Key_Plus, false},
        {14, 0x0E, false, VkBack, 0, Qt::Key_Backspace, 0, false},
        {15, 0x0F, false, VkTab, 0, Qt::Key_Tab, Qt::Key_Backtab, false},
        {16, 0x10, false, 'Q', 0, Qt::Key_Q, 0, false},
        {17, 0x11, false, 'W', 0, Qt::Key_W, 0, false},
        {18, 0x12, false, 'E', 0, Qt::Key_E, 0, false},
        {19, 0x13, false, 'R', 0, Qt::Key_R, 0, false},
        {20, 0x14, false, 'T', 0, Qt::Key_T, 0, false},
        {21, 0x15, false, 'Y', 0, Qt::Key_Y, 0, false},
        {22, 0x16, false, 'U', 0, Qt::Key_U, 0, false},
        {23, 0x17, false, 'I', 0, Qt::Key_I, 0, false},
        {24, 0x18, false, 'O', 0, Qt::Key_O, 0, false},
        {25, 0x19, false, 'P', 0, Qt::Key_P, 0, false},
        {26, 0x1A, false, VkOem4, 0, Qt::Key_BracketLeft, Qt::Key_BraceLeft, false},
        {27, 0x1B, false, VkOem6, 0, Qt::Key_BracketRight, Qt::Key_BraceRight, false},
        {28, 0x1C, false, VkReturn, 0, Qt::Key_Return, 0, false},
        {29, 0x1D, false, VkLControl, 0, Qt::Key_Control, 0, false},
        {30, 0x1E, false, 'A', 0, Qt::Key_A, 0, false},
        {31, 0x1F, false, 'S', 0, Qt::Key_S, 0, false},
        {32, 0x20, false, 'D', 0, Qt::Key_D, 0, false},
        {33, 0x21, false, 'F', 0, Qt::Key_F, 0, false},
        {34, 0x22, false, 'G', 0, Qt::Key_G, 0, false},
        {35, 0x23, false, 'H', 0, Qt::Key_H, 0, false},
        {36, 0x24, false, 'J', 0, Qt::Key_J, 0, false},
        {37, 0x25, false, 'K', 0, Qt::Key_K, 0, false},
        {38, 0x26, false, 'L', 0, Qt::Key_L, 0, false},
        {39, 0x27, false, VkOem1, 0, Qt::Key_Semicolon, Qt::Key_Colon, false},
        {40, 0x28, false, VkOem7, 0, Qt::Key_Apostrophe, Qt::Key_QuoteDbl, false},
        {41, 0x29, false, VkOem3, 0, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde, false},
        {42, 0x2A, false, VkLShift, 0, Qt::Key_Shift, 0, false},
        {43, 0x2B, false, VkOem5, 0, Qt::Key_Backslash, Qt::Key_Bar, false},
        {44, 0x2C, false, 'Z', 0, Qt::Key_Z, 0, false},
        {45, 0x2D, false, 'X', 0, Qt::Key_X, 0, false},
        {46, 0x2E, false, 'C', 0, Qt::Key_C, 0, false},
        {47, 0x2F, false, 'V', 0, Qt::Key_V, 0, false},
        {48, 0x30, false, 'B', 0, Qt::Key_B, 0, false},
        {49, 0x31, false, 'N', 0, Qt::Key_N, 0, false},
        {50, 0x32, false, 'M', 0, Qt::Key_M, 0, false},
        {51, 0x33, false, VkOemComma, 0, Qt::Key_Comma, Qt::Key_Less, false},
        {52, 0x34, false, VkOemPeriod, 0, Qt::Key_Period, Qt::Key_Greater, false},
        {53, 0x35, false, VkOem2, 0, Qt::Key_Slash, Qt::Key_Question, false},
        {54, 0x36, false, VkRShift, 0, 0, 0, false},
        {55, 0x37, false, VkMultiply, 0, Qt::Key_Asterisk, 0, true},
        {56, 0x38, false, VkLMenu, 0, Qt::Key_Alt, 0, false},
        {57, 0x39, false, VkSpace, 0, Qt::Key_Space, 0, false},
        {58, 0x3A, false, VkCapital, 0, Qt::Key_CapsLock, 0, false},
        {59, 0x3B, false, VkF1, 0, Qt::Key_F1, 0, false},
        {60, 0x3C, false, VkF1 + 1, 0, Qt::Key_F2, 0, false},
        {61, 0x3D, false, VkF1 + 2, 0, Qt::Key_F3, 0, false},
        {62, 0x3E, false, VkF1 + 3, 0, Qt::Key_F4, 0, false},
        {63, 0x3F, false, VkF1 + 4, 0, Qt::Key_F5, 0, false},
        {64, 0x40, false, VkF1 + 5, 0, Qt::Key_F6, 0, false},
        {65, 0x41, false, VkF1 + 6, 0, Qt::Key_F7, 0, false},
        {66, 0x42, false, VkF1 + 7, 0, Qt::Key_F8, 0, false},
        {67, 0x43, false, VkF1 + 8, 0, Qt::Key_F9, 0, false},
        {68, 0x44, false, VkF1 + 9, 0, Qt::Key_F10, 0, false},
        {69, 0x45, true, VkNumLock, 0, Qt::Key_NumLock, 0, false},
        {70, 0x46, false, VkScroll, 0, Qt::Key_ScrollLock, 0, false},
        {71, 0x47, false, VkNumpad0 + 7, VkHome, Qt::Key_7, Qt::Key_Home, true},
        {72, 0x48, false, VkNumpad0 + 8, VkUp, Qt::Key_8, Qt::Key_Up, true},
        {73, 0x49, false, VkNumpad0 + 9, VkPrior, Qt::Key_9, Qt::Key_PageUp, true},
        {74, 0x4A, false, VkSubtract, 0, Qt::Key_Minus, 0, true},
        {75, 0x4B, false, VkNumpad0 + 4, VkLeft, Qt::Key_4, Qt::Key_Left, true},
        {76, 0x4C, false, VkNumpad0 + 5, VkClear, Qt::Key_5, Qt::Key_Clear, true},
        {77, 0x4D, false, VkNumpad0 + 6, VkRight, Qt::Key_6, Qt::Key_Right, true},
        {78, 0x4E, false, VkAdd, 0, Qt::Key_Plus, 0, true},
        {79, 0x4F, false, VkNumpad0 + 1, VkEnd, Qt::Key_1, Qt::Key_End, true},
        {80, 0x50, false, VkNumpad0 + 2, VkDown, Qt::Key_2, Qt::Key_Down, true},
        {81, 0x51, false, VkNumpad0 + 3, VkNext, Qt::Key_3, Qt::Key_PageDown, true},
        {82, 0x52, false, VkNumpad0, VkInsert, Qt::Key_0, Qt::Key_Insert, true},
        {83, 0x53, false, VkDecimal, VkDelete, Qt::Key_Period, Qt::Key_Delete, true},
        {86, 0x56, false, VkOem102, 0, 0, 0, false},
        {87, 0x57, false, VkF1 + 10, 0, Qt::Key_F11, 0, false},
        {88, 0x58, false, VkF1 + 11, 0, Qt::Key_F12, 0, false},
        {96, 0x1C, true, VkReturn, 0, Qt::Key_Enter, 0, true},
        {97, 0x1D, true, VkRControl, 0, 0, 0, false},
        {98, 0x35, true, VkDivide, 0, Qt::Key_Slash, 0, true},
        {99, 0x37, true, VkSnapshot, 0, Qt::Key_Print, 0, false},
        {100, 0x38, true, VkRMenu, 0, Qt::Key_AltGr, 0, false},
        {102, 0x47, true, VkHome, 0, Qt::Key_Home, 0, false},
        {103, 0x48, true, VkUp, 0, Qt::Key_Up, 0, false},
        {104, 0x49, true, VkPrior, 0, Qt::Key_PageUp, 0, false},
        {105, 0x4B, true, VkLeft, 0, Qt::Key_Left, 0, false},
        {106, 0x4D, true, VkRight, 0, Qt::Key_Right, 0, false},
        {107, 0x4F, true, VkEnd, 0, Qt::Key_End, 0, false},
        {108, 0x50, true, VkDown, 0, Qt::Key_Down, 0, false},
        {109, 0x51, true, VkNext, 0, Qt::Key_PageDown, 0, false},
        {110, 0x52, true, VkInsert, 0, Qt::Key_Insert, 0, false},
        {111, 0x53, true, VkDelete, 0, Qt::Key_Delete, 0, false},
        {113, 0x20, true, VkVolumeMute, 0, Qt::Key_VolumeMute, 0, false},
        {114, 0x2E, true, VkVolumeDown, 0, Qt::Key_VolumeDown, 0, false},
        {115, 0x30, true, VkVolumeUp, 0, Qt::Key_VolumeUp, 0, false},
        {119, 0x45, false, VkPause, 0, Qt::Key_Pause, 0, false},
        {125, 0x5B, true, VkLWin, 0, Qt::Key_Super_L, Qt::Key_Meta, false},
        {126, 0x5C, true, VkRWin, 0, Qt::Key_Super_R, 0, false},
        {127, 0x5D, true, VkApps, 0, Qt::Key_Menu, 0, false},
        {163, 0x19, true, VkMediaNext, 0, Qt::Key_MediaNext, 0, false},
        {164, 0x22, true, VkMediaPlay, 0, Qt::Key_MediaPlay, Qt::Key_MediaTogglePlayPause, false},
        {165, 0x10, true, VkMediaPrev, 0, Qt::Key_MediaPrevious, 0, false},
        {166, 0x24, true, VkMediaStop, 0, Qt::Key_MediaStop, 0, false},
    };
    *count = int(sizeof(table) / sizeof(table[0]));
    return table;
}

} // namespace

// The filter has to come off here: once the base destructor runs, this class's remove can no
// longer be reached, and listeners may still be counted.
LinuxInputHook::~LinuxInputHook()
{
    if (m_installed)
        remove();
}

// Takes the offset off and searches the rows by input code. Key code 38 becomes input code 30, the
// row of 'A' with scan code 0x1E. `key` is written only when a row is found; on false it keeps
// what the caller had in it.
bool LinuxInputHook::translateKeyCode(quint32 keyCode, Key* key)
{
    // Keeps the unsigned subtraction below from wrapping around to a huge number; code 8 itself
    // would give input code 0, which no row has.
    if (keyCode <= X11KeyCodeOffset)
        return false;
    int count = 0;
    const KeyRow* table = rows(&count);
    const quint32 input = keyCode - X11KeyCodeOffset;
    for (int i = 0; i < count; ++i) {
        const KeyRow& row = table[i];
        if (row.input != input)
            continue;
        // The raw key says nothing of Num Lock: the keypad gives its digits.
        key->virtualKey = row.virtualKey;
        key->scanCode = row.scan;
        key->extended = row.extended;
        return true;
    }
    return false;
}

// Finds the row in up to two searches, then picks the virtual key. Without a native code, Key_Home
// with the keypad modifier finds the row of the keypad's 7; since that row's first Qt key is
// Key_7, the result is VkHome (0x24) with scan code 0x47, not extended. Key_Home without the
// modifier finds the separate Home key: the same two numbers, but extended. On false `key` is
// untouched.
bool LinuxInputHook::translate(int qtKey, bool keypad, quint32 nativeScanCode, Key* key)
{
    int count = 0;
    const KeyRow* table = rows(&count);
    const KeyRow* found = nullptr;
    // A native code of 0, meaning none, skips this search. A code that has no row leaves `found`
    // null, and the Qt key gets its turn.
    if (nativeScanCode > X11KeyCodeOffset) {
        const quint32 input = nativeScanCode - X11KeyCodeOffset;
        // `!found` ends the loop at the first hit and also keeps the second search from starting
        // after one.
        for (int i = 0; i < count && !found; ++i) {
            if (table[i].input == input)
                found = &table[i];
        }
    }
    // Without the platform's key code the Qt key names it; its keypad modifier
    // tells the keypad's keys from the main block's.
    for (int i = 0; i < count && !found; ++i) {
        const KeyRow& row = table[i];
        // The test for 0 matters because unused columns hold 0: without it an event with no Qt key
        // and no keypad modifier would match the very first row, Escape, through its empty second
        // column.
        if (row.keypad == keypad && qtKey != 0 && (row.qtKey == qtKey || row.qtOther == qtKey))
            found = &row;
    }
    if (!found)
        return false;
    key->scanCode = found->scan;
    key->extended = found->extended;
    // A keypad key types its digit with Num Lock on and moves with it off.
    key->virtualKey = found->navigationKey != 0 && qtKey != found->qtKey ? found->navigationKey
                                                                         : found->virtualKey;
    return true;
}

// Called by the base class for the first listener. Without an application object there is nothing
// to filter, so m_installed stays false and remove has nothing to undo.
void LinuxInputHook::install()
{
    if (m_installed || !QCoreApplication::instance())
        return;
    // A filter on the application sees the events of all objects on its thread before they get
    // them, which is why eventFilter has to narrow them down itself.
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

// May run after the application object is gone, from the destructor for instance; then there is no
// filter left to take off and only the flag is cleared.
void LinuxInputHook::remove()
{
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_installed = false;
}

// Returns false on every path, so each event still goes on to its receiver: the hook listens and
// takes nothing away. Messages are emitted from inside the filter, so directly connected slots run
// before the window handles the event.
bool LinuxInputHook::eventFilter(QObject* watched, QEvent* event)
{
    // A window hands its events on to its items; only the window's copy counts.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        keyEvent(static_cast<QKeyEvent*>(event), true);
        break;
    case QEvent::KeyRelease:
        keyEvent(static_cast<QKeyEvent*>(event), false);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Stays 0 for a button that has no number in the hook's set; such a press or release sends
        // no message.
        int code = 0;
        switch (mouse->button()) {
        case Qt::LeftButton: code = 1; break;
        case Qt::RightButton: code = 2; break;
        case Qt::MiddleButton: code = 4; break;
        case Qt::BackButton: code = 8; break;
        case Qt::ForwardButton: code = 16; break;
        default: break;
        }
        if (code != 0)
            emit mouseMessage(event->type() == QEvent::MouseButtonPress ? ButtonDown : ButtonUp, code);
        break;
    }
    default:
        break;
    }
    return false;
}

// Builds one message from one Qt event. With Alt held, pressing the right arrow of the arrow block
// gives message 0x104 and flags 0x01 | 0x20 = 0x21; its release gives 0x105 and 0x21 | 0x80 =
// 0xA1.
void LinuxInputHook::keyEvent(const QKeyEvent* event, bool down)
{
    // Qt reports the keyboard's repeat as a release and a press: a raw hook sees
    // only the presses.
    if (event->isAutoRepeat() && !down)
        return;
    // A key without a row ends here and sends nothing, as its numbers would be made up.
    Key key;
    if (!translate(event->key(), event->modifiers().testFlag(Qt::KeypadModifier), event->nativeScanCode(), &key))
        return;
    // Taken from the event's own modifiers, so no Alt state has to be kept from one event to the
    // next.
    const bool system = event->modifiers().testFlag(Qt::AltModifier);
    const int flags = (key.extended ? ExtendedKeyFlag : 0) | (system ? AltDownFlag : 0) | (down ? 0 : KeyUpFlag);
    // Setting the bit is enough to reach the system-key messages: 0x100 | 0x4 = 0x104 and 0x101 |
    // 0x4 = 0x105.
    const int message = (down ? KeyDown : KeyUp) | (system ? SystemKeyBit : 0);
    emit keyMessage(message, key.virtualKey, key.scanCode, flags);
}
