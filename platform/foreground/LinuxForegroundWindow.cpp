/*
 * Asks the X server over one xcb connection which window is active, whether it is full screen, and
 * what its title and process are. The connection is opened at the first query and kept, and
 * m_mutex guards it together with the cached active window. Property change events on the root
 * window mark that cache stale, so repeated polls need no round trip to the server. Two static
 * helpers read the same facts from xprop's text output instead.
 */
#include "LinuxForegroundWindow.h"

#include "ProcessProgram.h"

#include <QDebug>
#include <QMutexLocker>
#include <QRegularExpression>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// Filled once by connection(), together with m_connection; code that uses it must first have seen
// a connection.
struct LinuxForegroundWindow::Atoms
{
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = 0;
    xcb_atom_t wmName = 0;
    xcb_atom_t utf8String = 0;
    xcb_atom_t wmPid = 0;
    xcb_atom_t wmState = 0;
    xcb_atom_t fullScreen = 0;
};

namespace {
// A window title longer than this is cut: the profiles compare names, not essays.
constexpr quint32 titleLimitWords = 1024;

// xcb allocates replies with malloc, so they need free() and not delete.
struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

// The 0 asks the server to create a name it does not know yet, so XCB_ATOM_NONE comes back only
// when the request failed.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Blocks for the server's reply. The length counts 32-bit words, so titleLimitWords allows 4096
// bytes. A property of another type comes back with no value, which firstCardinal() and bytesOf()
// turn into 0 and an empty array.
PropertyReply property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                       quint32 lengthWords)
{
    if (!window || name == XCB_ATOM_NONE)
        return {};
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, name, type, 0, lengthWords);
    xcb_generic_error_t* error = nullptr;
    PropertyReply reply(xcb_get_property_reply(connection, cookie, &error));
    std::free(error); // a window that went away meanwhile: no property
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return reply;
}

quint32 firstCardinal(const PropertyReply& reply)
{
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
}

QByteArray bytesOf(const PropertyReply& reply)
{
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}
} // namespace

LinuxForegroundWindow::LinuxForegroundWindow() = default;

LinuxForegroundWindow::~LinuxForegroundWindow()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    delete m_atoms;
}

// Call with m_mutex held. The first call decides for good: after a failure each later call returns
// null without trying again.
xcb_connection_t* LinuxForegroundWindow::connection() const
{
    if (m_tried)
        return m_connection;
    m_tried = true;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qInfo() << "foreground window: no X11 display (DISPLAY unset"
                << (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? ")" : ", a Wayland session)")
                << "- no program is followed";
        return nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect() returns an object even when it fails, and that object must still be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        qInfo() << "foreground window: the X11 display" << qgetenv("DISPLAY")
                << "does not answer - no program is followed";
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen the display name selects: for ":0.1" screenNumber is 1 and the loop
    // advances once.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    auto atoms = new Atoms;
    atoms->root = screens.rem ? screens.data->root : 0;
    atoms->activeWindow = internAtom(connection, "_NET_ACTIVE_WINDOW");
    atoms->wmName = internAtom(connection, "_NET_WM_NAME");
    atoms->utf8String = internAtom(connection, "UTF8_STRING");
    atoms->wmPid = internAtom(connection, "_NET_WM_PID");
    atoms->wmState = internAtom(connection, "_NET_WM_STATE");
    atoms->fullScreen = internAtom(connection, "_NET_WM_STATE_FULLSCREEN");
    // The root tells of every change of its properties, the active window's too.
    const quint32 events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Selected before activeWindowLocked() first reads the property, so a change after that read
    // is sure to send an event.
    xcb_change_window_attributes(connection, atoms->root, XCB_CW_EVENT_MASK, &events);
    // xcb buffers requests; without the flush the selection might not reach the server yet.
    xcb_flush(connection);
    m_connection = connection;
    m_atoms = atoms;
    return m_connection;
}

// Call with m_mutex held. Waiting events are drained without blocking, and the property is read
// again only if one of them reported a change.
quint32 LinuxForegroundWindow::activeWindowLocked() const
{
    xcb_connection_t* link = connection();
    if (!link)
        return 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(link)) {
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->window == m_atoms->root && change->atom == m_atoms->activeWindow)
                m_activeKnown = false;
        }
        std::free(event);
    }
    // A broken connection delivers no more events, so the cached id would stay forever; 0 is
    // reported instead.
    if (xcb_connection_has_error(link)) {
        m_active = 0;
        return 0;
    }
    if (!m_activeKnown) {
        m_active = firstCardinal(property(link, m_atoms->root, m_atoms->activeWindow, XCB_ATOM_WINDOW, 1));
        m_activeKnown = true;
    }
    return m_active;
}

bool LinuxForegroundWindow::isFullScreen() const
{
    QMutexLocker lock(&m_mutex);
    const quint32 window = activeWindowLocked();
    if (!window)
        return false;
    // Reads up to 64 states, one 32-bit atom each.
    const PropertyReply state = property(m_connection, window, m_atoms->wmState, XCB_ATOM_ATOM, 64);
    if (!state || state->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
    // The length is in bytes: 12 bytes are 3 atoms.
    const int count = xcb_get_property_value_length(state.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == m_atoms->fullScreen)
            return true;
    }
    return false;
}

quint64 LinuxForegroundWindow::activeWindowId() const
{
    QMutexLocker lock(&m_mutex);
    return activeWindowLocked();
}

ForegroundWindow::Window LinuxForegroundWindow::window(quint64 id) const
{
    Window result;
    {
        // The lock ends before the program lookup, which needs only the pid, so other threads'
        // queries do not wait for it.
        QMutexLocker lock(&m_mutex);
        // X window ids have 32 bits; a larger value would be cut to the id of some other window.
        if (!id || id > 0xFFFFFFFFu || !connection())
            return result;
        const auto window = xcb_window_t(id);
        result.id = window;
        const QByteArray name = bytesOf(property(m_connection, window, m_atoms->wmName, m_atoms->utf8String,
                                                 titleLimitWords));
        // Windows without a UTF-8 title fall back to the older WM_NAME, whose STRING type is
        // Latin-1.
        result.title = name.isEmpty()
            ? QString::fromLatin1(bytesOf(property(m_connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                                                   titleLimitWords)))
            : QString::fromUtf8(name);
        result.pid = firstCardinal(property(m_connection, window, m_atoms->wmPid, XCB_ATOM_CARDINAL, 1));
    }
    result.executable = ProcessProgram::ofProcess(result.pid);
    return result;
}

// Works on text alone, without a connection. The sample below gives "0x1a00003"; "0x0", meaning no
// window, and text without an id give an empty string.
QString LinuxForegroundWindow::activeWindowId(const QString& xpropRootOutput)
{
    // "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x1a00003"; only a hexadecimal id
    // is taken.
    static const QRegularExpression pattern(QStringLiteral("#\\s*(0x[0-9a-fA-F]{1,8})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(xpropRootOutput.trimmed());
    if (!match.hasMatch() || match.captured(1) == QLatin1String("0x0"))
        return {};
    return match.captured(1);
}

bool LinuxForegroundWindow::stateIsFullScreen(const QString& xpropStateOutput)
{
    // A plain search is enough, as the state may stand anywhere in the list xprop prints.
    return xpropStateOutput.contains(QLatin1String("_NET_WM_STATE_FULLSCREEN"));
}
