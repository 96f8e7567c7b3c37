#pragma once

#include <QObject>

// The keyboard and the mouse buttons as the macro recorder hears them, in the
// values it matches against the key-code table's Windows codes:
//  - a key: type 1, its virtual-key number, its set-1 scan code, state 1 on the
//    press and 0 on the release, and the flags (0x01 an extended key such as the
//    keypad Enter or the arrow block, 0x80 a release);
//  - a mouse button: type 2, code 1 left, 2 right, 4 middle, 8 and 16 the side
//    buttons, state 1 down and 0 up, scan code and flags 0.
// A press of a key that is already held is not delivered again. Wheel turns and
// movements are not delivered. Events arrive on the GUI thread.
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
    static constexpr int KeyUpFlag = 0x80;

    explicit InputHook(QObject* parent = nullptr);
    ~InputHook() override;

    void start();
    void stop();
    bool isActive() const;

signals:
    void keyToggleEvent(int type, int code, int scanCode, int state, int flags);

protected:
    // Called when the first listener starts and when the last one stops.
    virtual void install() = 0;
    virtual void remove() = 0;

private:
    int m_listeners = 0;
};
