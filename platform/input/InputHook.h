#pragma once

#include <QObject>

// The keyboard and the mouse buttons of the desktop as the layer below the macro
// recorder hears them, raw, in the values of the key-code table's Windows codes:
//  - keyMessage: KeyDown or KeyUp, with the system-key bit (SysKeyDown, SysKeyUp)
//    while an Alt key is held; the virtual-key number, the set-1 scan code and the
//    flags (0x01 an extended key such as the keypad Enter or the arrow block, 0x20
//    an Alt key held, 0x80 a release). A key the keyboard repeats comes again as a
//    KeyDown without a KeyUp between; the layer passes every one on.
//  - mouseMessage: ButtonDown or ButtonUp with the button 1 left, 2 right,
//    4 middle, 8 and 16 the side buttons; Wheel and Move with button 0.
// Messages arrive on the thread that started the layer (the GUI thread).
//
// Listeners start and stop the hook; it listens while one or more have started it
// and stops when the last of them stopped.
class InputHook : public QObject
{
    Q_OBJECT
public:
    static constexpr int KeyboardEvent = 1;
    static constexpr int MouseEvent = 2;
    static constexpr int ExtendedKeyFlag = 0x01;
    static constexpr int AltDownFlag = 0x20;
    static constexpr int KeyUpFlag = 0x80;

    enum KeyMessage { KeyDown = 0x100, KeyUp = 0x101, SysKeyDown = 0x104, SysKeyUp = 0x105 };
    static constexpr int SystemKeyBit = 0x4;
    enum MouseMessage { ButtonDown = 1, ButtonUp = 2, Wheel = 3, Move = 4 };

    explicit InputHook(QObject* parent = nullptr);
    ~InputHook() override;

    void start();
    void stop();
    bool isActive() const;
    int listeners() const;

signals:
    void keyMessage(int message, int virtualKey, int scanCode, int flags);
    void mouseMessage(int message, int button);

protected:
    // Called when the first listener starts and when the last one stops.
    virtual void install() = 0;
    virtual void remove() = 0;

private:
    int m_listeners = 0;
};
