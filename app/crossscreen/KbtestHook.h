#pragma once

#include <QList>
#include <QObject>

class InputHook;

// The one event source behind the program's keyboard and mouse-button hook: it
// turns the hook's raw messages into one event per key press or release and per
// button press or release, and every ListenHandler relays them. A key already in
// the pressed-key list is the keyboard's repeat and is not reported again; its
// release is reported even when its press was never seen. The list outlives the
// listeners: a key held while listening stopped is still held when it starts again.
// Wheel turns and movements give nothing.
//
// Events: type 1 a key (virtual key, set-1 scan code, state 1 pressed 0 released,
// the hook's flags), type 2 a mouse button (1, 2, 4, 8, 16; scan code and flags 0).
class KbtestHook : public QObject
{
    Q_OBJECT
public:
    // The event source of `hook`, made on first use and owned by the hook.
    static KbtestHook* of(InputHook* hook);

    QList<int> pressedKeys() const;

signals:
    void keyEvent(int type, int code, int scanCode, int state, int flags);
    // Declared for the listeners that name it; the buttons come through keyEvent.
    void mouseEvent(int type, Qt::MouseButton button, int scanCode, int state, int flags);

private:
    explicit KbtestHook(InputHook* hook);
    void keyMessage(int message, int virtualKey, int scanCode, int flags);
    void mouseMessage(int message, int button);

    QList<int> m_pressed;
};
