#include "XcbSelectionRequester.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>

XcbSelectionRequester::XcbSelectionRequester()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

XcbSelectionRequester::~XcbSelectionRequester()
{
    if (connection_)
        xcb_disconnect(connection_);
}

xcb_atom_t XcbSelectionRequester::atom(const QByteArray& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

QByteArray XcbSelectionRequester::atomName(xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr);
    QByteArray name;
    if (reply)
        name = QByteArray(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}

std::future<XcbSelectionRequester::Answer> XcbSelectionRequester::ask(const QByteArray& target)
{
    return std::async(std::launch::async, [this, target] { return convert(target); });
}

XcbSelectionRequester::Answer XcbSelectionRequester::convert(const QByteArray& target)
{
    Answer answer;
    if (!connection_)
        return answer;
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t targetAtom = atom(target);
    const xcb_atom_t property = atom("KBAY_TEST_PASTE");
    xcb_convert_selection(connection_, window_, clipboard, targetAtom, property, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    xcb_selection_notify_event_t notify{};
    bool notified = false;
    while (!notified && std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                notify = *reinterpret_cast<xcb_selection_notify_event_t*>(event);
                notified = notify.requestor == window_ && notify.target == targetAtom;
            }
            std::free(event);
            if (notified)
                break;
        }
        if (notified || xcb_connection_has_error(connection_))
            break;
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&fd, 1, 100);
    }
    if (!notified)
        return answer;
    answer.answered = true;
    if (notify.property == XCB_ATOM_NONE) {
        answer.refused = true;
        return answer;
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 1, window_, notify.property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 24),
        nullptr);
    if (!reply) {
        answer.refused = true;
        return answer;
    }
    answer.type = atomName(reply->type);
    const int length = xcb_get_property_value_length(reply);
    answer.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    if (answer.type == "INCR") {
        // The answer in parts: each part deleted asks for the next, an empty
        // one ends it.
        std::free(reply);
        answer.incremental = true;
        answer.bytes.clear();
        answer.type.clear();
        for (;;) {
            if (!waitForNewValue(notify.property, deadline)) {
                answer.answered = false;
                return answer;
            }
            xcb_get_property_reply_t* part = xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 1, window_, notify.property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 24),
                nullptr);
            if (!part) {
                answer.refused = true;
                return answer;
            }
            const int partLength = xcb_get_property_value_length(part);
            if (answer.type.isEmpty())
                answer.type = atomName(part->type);
            answer.bytes += QByteArray(static_cast<const char*>(xcb_get_property_value(part)), partLength);
            ++answer.parts;
            std::free(part);
            if (partLength == 0)
                return answer;
        }
    }
    if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < length / 4; ++i)
            answer.atoms.append(atomName(atoms[i]));
    }
    std::free(reply);
    return answer;
}

bool XcbSelectionRequester::waitForNewValue(xcb_atom_t property, std::chrono::steady_clock::time_point deadline)
{
    while (std::chrono::steady_clock::now() < deadline && !xcb_connection_has_error(connection_)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const bool newValue = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
                                  && reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == property
                                  && reinterpret_cast<xcb_property_notify_event_t*>(event)->state
                                         == XCB_PROPERTY_NEW_VALUE;
            std::free(event);
            if (newValue)
                return true;
        }
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&fd, 1, 100);
    }
    return false;
}

bool XcbSelectionRequester::takeClipboard()
{
    if (!connection_)
        return false;
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    xcb_set_selection_owner(connection_, window_, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard), nullptr);
    const bool taken = reply && reply->owner == window_;
    std::free(reply);
    return taken;
}

xcb_window_t XcbSelectionRequester::clipboardOwner()
{
    if (!connection_)
        return XCB_NONE;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atom("CLIPBOARD")), nullptr);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    std::free(reply);
    return owner;
}

bool XcbSelectionRequester::sameClient(xcb_window_t a, xcb_window_t b) const
{
    if (!connection_)
        return false;
    const uint32_t mask = xcb_get_setup(connection_)->resource_id_mask;
    return (a & ~mask) == (b & ~mask);
}
