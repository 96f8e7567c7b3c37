#pragma once

#include <QObject>
#include <QPoint>

class QSocketNotifier;
struct _XDisplay;

// The desktop's raw input on X11: an X connection of its own, opened on the thread
// that first calls open() and used only there, that selects XInput2 raw key,
// button and motion events on the root window. Raw events arrive whichever window
// has the focus, and motion also while the pointer is held at the screen's edge.
// The selection is made only while some kind of event is wanted. Without an X11
// display (no DISPLAY, a Wayland session, a server without XInput 2.0) nothing is
// delivered; that is logged once for the process. Nothing of the events is logged.
class XInputEventSource : public QObject
{
    Q_OBJECT
public:
    enum Kind { RawKeys = 0x1, RawButtons = 0x2, RawMotion = 0x4 };

    explicit XInputEventSource(QObject* parent = nullptr);
    ~XInputEventSource() override;

    // True on a desktop whose windows are X11 windows.
    static bool desktopIsX11();

    // Opens the connection; false without X11.
    bool open();
    bool isOpen() const;
    // Selects the raw events of the given kinds on the root window; 0 removes the
    // selection.
    void select(int kinds);
    int selected() const;
    // The pointer's position on the desktop, from the same connection.
    bool cursorPosition(QPoint* position) const;

signals:
    // `keyCode` is the X11 key code (the Linux input code + 8).
    void rawKey(int keyCode, bool down);
    // X11 button numbers: 1 left, 2 middle, 3 right, 4 to 7 the wheel, 8 and 9 the
    // side buttons.
    void rawButton(int button, bool down);
    void rawMotion();

private:
    void readEvents();

    _XDisplay* m_display = nullptr;
    int m_opcode = 0;
    int m_selected = 0;
    QSocketNotifier* m_notifier = nullptr;
};
