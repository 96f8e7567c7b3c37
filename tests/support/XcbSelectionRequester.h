#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <chrono>
#include <future>
#include <xcb/xcb.h>

// Another application on the X display, over an X connection of its own: it
// asks the CLIPBOARD selection's owner for a target (ConvertSelection, then
// the property the owner wrote), each ask on a thread of its own so the
// test's thread keeps turning its loop meanwhile, and it can take the
// selection itself, as a program that copies something does. It reads an
// answer in parts (INCR) too.
class XcbSelectionRequester
{
public:
    struct Answer
    {
        // A SelectionNotify came within 60 s.
        bool answered = false;
        // It named no property: the owner refused.
        bool refused = false;
        QByteArray type;
        QByteArray bytes;
        // TARGETS: the atoms' names.
        QByteArrayList atoms;
        // It came in parts (INCR), this many with the empty last one.
        bool incremental = false;
        int parts = 0;
    };

    XcbSelectionRequester();
    ~XcbSelectionRequester();
    XcbSelectionRequester(const XcbSelectionRequester&) = delete;
    XcbSelectionRequester& operator=(const XcbSelectionRequester&) = delete;

    bool isConnected() const { return connection_ != nullptr; }
    // One ask at a time.
    std::future<Answer> ask(const QByteArray& target);
    // This window owns CLIPBOARD now (it answers nothing).
    bool takeClipboard();
    // The window owning CLIPBOARD now (XCB_NONE: nobody).
    xcb_window_t clipboardOwner();
    // Both windows were made by one X connection (their ids share its base).
    bool sameClient(xcb_window_t a, xcb_window_t b) const;

private:
    Answer convert(const QByteArray& target);
    bool waitForNewValue(xcb_atom_t property, std::chrono::steady_clock::time_point deadline);
    xcb_atom_t atom(const QByteArray& name);
    QByteArray atomName(xcb_atom_t atom);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
};
