/*
 * Owns its own connection to the X11 server and turns raw XInput2 events of the root window into
 * signals. open connects and sets a notifier on the socket, select tells the server which kinds to
 * send, and readEvents empties the queue. Without a connection select and readEvents do nothing
 * and cursorPosition returns false, so callers may carry on after a failed open.
 */
#include "XInputEventSource.h"

#include <QDebug>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <atomic>

namespace {

// The atomic exchange lets one call per process log, whatever the thread or reason; later ones
// stay silent.
void logUnavailableOnce(const char* why)
{
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        qDebug() << "XInputEventSource: no desktop-wide input events:" << why;
}

} // namespace

XInputEventSource::XInputEventSource(QObject* parent)
    : QObject(parent)
{
}

XInputEventSource::~XInputEventSource()
{
    // The notifier watches the connection's socket, so it goes before the display closes it.
    delete m_notifier;
    if (m_display)
        XCloseDisplay(m_display);
}

bool XInputEventSource::desktopIsX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// m_display is set only once every check has passed, so a failed open leaves the object closed and
// may be repeated.
bool XInputEventSource::open()
{
    if (m_display)
        return true;
    if (!desktopIsX11()) {
        logUnavailableOnce("the desktop is not an X11 desktop");
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        logUnavailableOnce("the X11 display cannot be opened");
        return false;
    }
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &m_opcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success) {
        logUnavailableOnce("the X11 server has no XInput 2");
        XCloseDisplay(display);
        return false;
    }
    m_display = display;
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &XInputEventSource::readEvents);
    return true;
}

bool XInputEventSource::isOpen() const
{
    return m_display != nullptr;
}

// Replaces the whole selection: `kinds` combines the wanted groups, and 0 leaves every bit clear,
// which ends delivery.
void XInputEventSource::select(int kinds)
{
    if (!m_display || kinds == m_selected)
        return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (kinds & RawKeys) {
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
    }
    if (kinds & RawButtons) {
        XISetMask(bits, XI_RawButtonPress);
        XISetMask(bits, XI_RawButtonRelease);
    }
    if (kinds & RawMotion)
        XISetMask(bits, XI_RawMotion);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    // Waits until the server has handled the request; False keeps events already queued.
    XSync(m_display, False);
    m_selected = kinds;
    // The round trip may have queued events that the socket no longer announces.
    QMetaObject::invokeMethod(this, &XInputEventSource::readEvents, Qt::QueuedConnection);
}

int XInputEventSource::selected() const
{
    return m_selected;
}

// False also when the pointer is on another X screen; `position` is then left as it was.
bool XInputEventSource::cursorPosition(QPoint* position) const
{
    if (!m_display)
        return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                       &buttons))
        return false;
    *position = QPoint(rootX, rootY);
    return true;
}

void XInputEventSource::readEvents()
{
    if (!m_display)
        return;
    // Xlib can take several events off the socket in one read, and the notifier would not fire
    // again for those left in its queue.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        // XGetEventData stands last because it fetches data that must be freed; an event skipped
        // by the earlier tests has none.
        if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        const int detail = raw->detail;
        const int type = cookie->evtype;
        // Freed before any signal goes out, so the two values needed are copied first and `raw` is
        // invalid from here on.
        XFreeEventData(m_display, cookie);
        // Events still queued from a selection just removed are dropped.
        switch (type) {
        case XI_RawKeyPress:
        case XI_RawKeyRelease:
            if (m_selected & RawKeys)
                emit rawKey(detail, type == XI_RawKeyPress);
            break;
        case XI_RawButtonPress:
        case XI_RawButtonRelease:
            if (m_selected & RawButtons)
                emit rawButton(detail, type == XI_RawButtonPress);
            break;
        case XI_RawMotion:
            if (m_selected & RawMotion)
                emit rawMotion();
            break;
        default:
            break;
        }
        if (!m_display)
            return;
    }
}
