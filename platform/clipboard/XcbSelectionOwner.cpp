#include "XcbSelectionOwner.h"

#include "PeerFileOffer.h"

#include <QByteArray>
#include <QDebug>
#include <QMetaObject>

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <vector>

namespace {
// Room for a ChangeProperty request's header (with the big-requests length).
constexpr std::uint32_t requestHeaderBytes = 64;
// A larger answer goes in parts of this size (INCR), as the conventions
// between clients suggest.
constexpr std::uint32_t incrementBytes = 256 * 1024;
// The most an answer in parts may hold.
constexpr int largestIncrementalAnswer = 64 * 1024 * 1024;

struct AtomName
{
    const char* name;
    xcb_atom_t* atom;
};

// Asks for every atom before reading the first answer: one round trip to the
// server in all, not one a name.
void internAtoms(xcb_connection_t* connection, std::initializer_list<AtomName> names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const AtomName& name : names)
        cookies.push_back(xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name.name)), name.name));
    auto cookie = cookies.begin();
    for (const AtomName& name : names) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, *cookie++, nullptr);
        *name.atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
}

void roundTrip(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
} // namespace

// What the GUI thread and the owner's thread share, behind one lock; the
// paste's answers reach the thread through it too (they hold it weakly).
struct XcbSelectionOwner::Shared
{
    struct Completion
    {
        std::uint64_t request = 0;
        bool ok = false;
        QByteArray bytes;
    };

    std::mutex mutex;
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    int wakeFd = -1;
    // Counts own() and release(); the offer wanted by the latest.
    std::uint64_t generation = 0;
    std::shared_ptr<PeerFileOffer> wanted;
    bool commanded = false;
    bool stop = false;
    bool holding = false;
    // The selection is this window's, taken at `ownedTime` for `ownedGeneration`.
    bool owning = false;
    xcb_timestamp_t ownedTime = XCB_CURRENT_TIME;
    std::uint64_t ownedGeneration = 0;
    std::vector<Completion> completions;

    ~Shared()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void wake() const
    {
        const std::uint64_t one = 1;
        const ssize_t written = ::write(wakeFd, &one, sizeof one);
        Q_UNUSED(written)
    }
};

// The owner's thread: its event loop over the X connection and the wake-up
// descriptor; only it touches the offer it answers from.
class XcbSelectionOwner::Loop
{
public:
    Loop(XcbSelectionOwner* owner, std::shared_ptr<Shared> shared)
        : owner_(owner)
        , shared_(std::move(shared))
        , connection_(shared_->connection)
    {
    }

    bool prepare();
    void run();

private:
    void handle(xcb_generic_event_t* event);
    void takeCommands();
    void onTimestamp(xcb_timestamp_t time);
    void onRequest(const xcb_selection_request_event_t& request);
    void onClear(const xcb_selection_clear_event_t& clear);
    void answer(const xcb_selection_request_event_t& request, xcb_atom_t property);
    void refuse(const xcb_selection_request_event_t& request) { answer(request, XCB_ATOM_NONE); }
    void dropOffer();
    // The answer in parts: the requester deletes each part to ask for the next.
    void beginIncrement(const xcb_selection_request_event_t& request, xcb_atom_t property, const QByteArray& bytes);
    void onPropertyDeleted(xcb_window_t window, xcb_atom_t property);
    void watchRequester(xcb_window_t window, bool watch);

    struct Increment
    {
        xcb_window_t requestor = XCB_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
        xcb_atom_t type = XCB_ATOM_NONE;
        QByteArray bytes;
        int sent = 0;
        bool ended = false;
    };

    XcbSelectionOwner* owner_;
    std::shared_ptr<Shared> shared_;
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t timestamp_ = XCB_ATOM_NONE;
    xcb_atom_t uriList_ = XCB_ATOM_NONE;
    xcb_atom_t copiedFiles_ = XCB_ATOM_NONE;
    xcb_atom_t timeProperty_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    std::uint32_t largestAnswer_ = 0;
    std::vector<Increment> increments_;
    // The offer answered from, and the time it was taken at.
    std::shared_ptr<PeerFileOffer> offer_;
    xcb_timestamp_t offerTime_ = XCB_CURRENT_TIME;
    // An offer waiting for the timestamp to take the selection with.
    std::shared_ptr<PeerFileOffer> awaiting_;
    std::uint64_t awaitingGeneration_ = 0;
    std::uint64_t nextRequest_ = 0;
    std::map<std::uint64_t, xcb_selection_request_event_t> answering_;
};

bool XcbSelectionOwner::Loop::prepare()
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen)
        return false;
    root_ = screen->root;
    shared_->window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, shared_->window, root_, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char name[] = "kbay clipboard files";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, shared_->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof name - 1, name);
    // The timestamps come from property changes on the root window.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    internAtoms(connection_, {{"CLIPBOARD", &shared_->clipboard},
                              {"TARGETS", &targets_},
                              {"TIMESTAMP", &timestamp_},
                              {"text/uri-list", &uriList_},
                              {"x-special/gnome-copied-files", &copiedFiles_},
                              {"_KBAY_CLIPBOARD_TIME", &timeProperty_},
                              {"INCR", &incr_}});
    const std::uint32_t largestRequest = xcb_get_maximum_request_length(connection_) * 4;
    largestAnswer_ = largestRequest > requestHeaderBytes ? largestRequest - requestHeaderBytes : 0;
    return shared_->clipboard != XCB_ATOM_NONE && targets_ != XCB_ATOM_NONE && uriList_ != XCB_ATOM_NONE
           && copiedFiles_ != XCB_ATOM_NONE && timeProperty_ != XCB_ATOM_NONE && incr_ != XCB_ATOM_NONE;
}

void XcbSelectionOwner::Loop::run()
{
    const int xcbFd = xcb_get_file_descriptor(connection_);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            handle(event);
            std::free(event);
        }
        if (xcb_connection_has_error(connection_)) {
            qWarning() << "Clipboard files: the X connection broke";
            break;
        }
        takeCommands();
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            if (shared_->stop)
                break;
        }
        // Replies read meanwhile may have queued events.
        if (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
            handle(event);
            std::free(event);
            continue;
        }
        xcb_flush(connection_);
        pollfd fds[2] = {{xcbFd, POLLIN, 0}, {shared_->wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            const ssize_t got = ::read(shared_->wakeFd, &count, sizeof count);
            Q_UNUSED(got)
        }
    }
    // The waiting requesters hear of it before the connection closes.
    dropOffer();
    awaiting_.reset();
    xcb_flush(connection_);
}

void XcbSelectionOwner::Loop::handle(xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == root_ && notify->atom == timeProperty_ && notify->state == XCB_PROPERTY_NEW_VALUE)
            onTimestamp(notify->time);
        else if (notify->state == XCB_PROPERTY_DELETE)
            onPropertyDeleted(notify->window, notify->atom);
        break;
    }
    case XCB_SELECTION_REQUEST:
        onRequest(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
        break;
    case XCB_SELECTION_CLEAR:
        onClear(*reinterpret_cast<const xcb_selection_clear_event_t*>(event));
        break;
    default:
        // Errors (a requester's window gone) and other events need nothing.
        break;
    }
}

void XcbSelectionOwner::Loop::takeCommands()
{
    std::vector<Shared::Completion> completions;
    std::shared_ptr<PeerFileOffer> wanted;
    std::uint64_t generation = 0;
    bool commanded = false;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        completions.swap(shared_->completions);
        commanded = shared_->commanded;
        shared_->commanded = false;
        wanted = shared_->wanted;
        generation = shared_->generation;
    }
    if (commanded) {
        if (!wanted) {
            dropOffer();
            awaiting_.reset();
        } else if (wanted != offer_ && wanted != awaiting_) {
            dropOffer();
            awaiting_ = wanted;
            awaitingGeneration_ = generation;
            // An empty append still reports a property change, with the time.
            xcb_change_property(connection_, XCB_PROP_MODE_APPEND, root_, timeProperty_, XCB_ATOM_INTEGER, 32, 0,
                                nullptr);
        }
    }
    for (const Shared::Completion& completion : completions) {
        const auto found = answering_.find(completion.request);
        if (found == answering_.end())
            continue;
        const xcb_selection_request_event_t request = found->second;
        answering_.erase(found);
        const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        if (!completion.ok) {
            refuse(request);
        } else if (std::uint32_t(completion.bytes.size()) > std::min(incrementBytes, largestAnswer_)) {
            if (completion.bytes.size() > largestIncrementalAnswer || largestAnswer_ < incrementBytes / 4) {
                qWarning() << "Clipboard files: a list of" << completion.bytes.size() << "bytes is too large; refused";
                refuse(request);
            } else {
                beginIncrement(request, property, completion.bytes);
            }
        } else {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                                std::uint32_t(completion.bytes.size()), completion.bytes.constData());
            answer(request, property);
        }
    }
}

void XcbSelectionOwner::Loop::onTimestamp(xcb_timestamp_t time)
{
    if (!awaiting_)
        return;
    std::shared_ptr<PeerFileOffer> offer = std::move(awaiting_);
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->generation != awaitingGeneration_ || shared_->wanted != offer)
            return;
        xcb_set_selection_owner(connection_, shared_->window, shared_->clipboard, time);
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, shared_->clipboard), nullptr);
        taken = reply && reply->owner == shared_->window;
        std::free(reply);
        if (taken) {
            shared_->owning = true;
            shared_->ownedTime = time;
            shared_->ownedGeneration = awaitingGeneration_;
        } else {
            shared_->holding = false;
            shared_->wanted.reset();
        }
    }
    if (!taken) {
        qWarning() << "Clipboard files: the clipboard could not be taken";
        return;
    }
    offer_ = std::move(offer);
    offerTime_ = time;
}

void XcbSelectionOwner::Loop::onRequest(const xcb_selection_request_event_t& request)
{
    const bool ours = request.owner == shared_->window && request.selection == shared_->clipboard && offer_
                      && (request.time == XCB_CURRENT_TIME || request.time >= offerTime_);
    if (!ours) {
        refuse(request);
        return;
    }
    const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    if (request.target == targets_) {
        const xcb_atom_t targets[] = {targets_, timestamp_, uriList_, copiedFiles_};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                            sizeof targets / sizeof targets[0], targets);
        answer(request, property);
    } else if (request.target == timestamp_) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &offerTime_);
        answer(request, property);
    } else if (request.target == uriList_ || request.target == copiedFiles_) {
        const std::uint64_t id = ++nextRequest_;
        answering_.emplace(id, request);
        const std::weak_ptr<Shared> shared = shared_;
        offer_->request(request.target == uriList_ ? PeerFileOffer::uriListFormat : PeerFileOffer::copiedFilesFormat,
                        [shared, id](bool ok, const QByteArray& bytes) {
                            const std::shared_ptr<Shared> alive = shared.lock();
                            if (!alive)
                                return;
                            std::lock_guard<std::mutex> lock(alive->mutex);
                            alive->completions.push_back({id, ok, bytes});
                            alive->wake();
                        });
    } else {
        refuse(request);
    }
}

void XcbSelectionOwner::Loop::onClear(const xcb_selection_clear_event_t& clear)
{
    if (clear.owner != shared_->window || clear.selection != shared_->clipboard)
        return;
    bool lost = false;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        // A clear older than the ownership held now ended an earlier one.
        if (!shared_->owning || clear.time < shared_->ownedTime)
            return;
        shared_->owning = false;
        if (shared_->holding && shared_->generation == shared_->ownedGeneration) {
            shared_->holding = false;
            shared_->wanted.reset();
            lost = true;
        }
    }
    dropOffer();
    if (lost) {
        XcbSelectionOwner* owner = owner_;
        QMetaObject::invokeMethod(owner, [owner] { emit owner->lost(); }, Qt::QueuedConnection);
    }
}

void XcbSelectionOwner::Loop::answer(const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify;
    std::memset(&notify, 0, sizeof notify);
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}

void XcbSelectionOwner::Loop::watchRequester(xcb_window_t window, bool watch)
{
    const std::uint32_t mask = watch ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

void XcbSelectionOwner::Loop::beginIncrement(const xcb_selection_request_event_t& request, xcb_atom_t property,
                                             const QByteArray& bytes)
{
    // One answer in parts per requester's property: a newer one replaces it.
    increments_.erase(std::remove_if(increments_.begin(), increments_.end(),
                                     [&](const Increment& running) {
                                         return running.requestor == request.requestor && running.property == property;
                                     }),
                      increments_.end());
    // Requesters that went away leave theirs behind: the oldest go.
    constexpr std::size_t mostIncrements = 8;
    if (increments_.size() >= mostIncrements)
        increments_.erase(increments_.begin());
    Increment increment;
    increment.requestor = request.requestor;
    increment.property = property;
    increment.type = request.target;
    increment.bytes = bytes;
    increments_.push_back(increment);
    watchRequester(request.requestor, true);
    const std::uint32_t size = std::uint32_t(bytes.size());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32, 1, &size);
    answer(request, property);
}

void XcbSelectionOwner::Loop::onPropertyDeleted(xcb_window_t window, xcb_atom_t property)
{
    const auto found = std::find_if(increments_.begin(), increments_.end(), [&](const Increment& running) {
        return running.requestor == window && running.property == property;
    });
    if (found == increments_.end())
        return;
    Increment& increment = *found;
    if (increment.ended) {
        // The empty part was taken: the answer is complete.
        const xcb_window_t requestor = increment.requestor;
        increments_.erase(found);
        if (std::none_of(increments_.cbegin(), increments_.cend(),
                         [&](const Increment& other) { return other.requestor == requestor; }))
            watchRequester(requestor, false);
        return;
    }
    const int part = std::min<int>(int(std::min(incrementBytes, largestAnswer_)), increment.bytes.size() - increment.sent);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, increment.requestor, increment.property, increment.type,
                        8, std::uint32_t(part), increment.bytes.constData() + increment.sent);
    increment.sent += part;
    // The part after the last is empty.
    increment.ended = part == 0;
}

void XcbSelectionOwner::Loop::dropOffer()
{
    for (const auto& waiting : answering_)
        refuse(waiting.second);
    answering_.clear();
    offer_.reset();
}

XcbSelectionOwner::XcbSelectionOwner(QObject* parent)
    : SelectionOwner(parent)
    , shared_(std::make_shared<Shared>())
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    shared_->connection = connection;
    shared_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    loop_ = std::make_unique<Loop>(this, shared_);
    if (shared_->wakeFd < 0 || !loop_->prepare()) {
        qWarning() << "Clipboard files: the X display offers no clipboard";
        loop_.reset();
        xcb_disconnect(connection);
        shared_->connection = nullptr;
        return;
    }
    xcb_flush(connection);
    thread_ = std::thread([this] { loop_->run(); });
}

XcbSelectionOwner::~XcbSelectionOwner()
{
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->stop = true;
            shared_->wanted.reset();
            shared_->wake();
        }
        thread_.join();
    }
    loop_.reset();
    if (shared_->connection) {
        xcb_disconnect(shared_->connection);
        shared_->connection = nullptr;
    }
}

bool XcbSelectionOwner::isConnected() const
{
    return thread_.joinable();
}

void XcbSelectionOwner::own(std::shared_ptr<PeerFileOffer> offer)
{
    if (!isConnected() || !offer)
        return;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    ++shared_->generation;
    shared_->wanted = std::move(offer);
    shared_->holding = true;
    shared_->commanded = true;
    shared_->wake();
}

void XcbSelectionOwner::release(Leave leave)
{
    if (!isConnected())
        return;
    std::shared_ptr<PeerFileOffer> freed;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        ++shared_->generation;
        freed = std::move(shared_->wanted);
        shared_->holding = false;
        shared_->commanded = true;
        if (leave == Leave::Empty && shared_->owning) {
            // Given up before anything else takes the selection: the server
            // has it before this returns.
            xcb_set_selection_owner(shared_->connection, XCB_NONE, shared_->clipboard, shared_->ownedTime);
            roundTrip(shared_->connection);
            shared_->owning = false;
        }
        // Also after the round trip, which may have read the thread's events.
        shared_->wake();
    }
}

bool XcbSelectionOwner::keepsSelection()
{
    if (!isConnected())
        return false;
    std::shared_ptr<PeerFileOffer> freed;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (!shared_->holding)
            return false;
        if (!shared_->owning)
            return true;
        xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
            shared_->connection, xcb_get_selection_owner(shared_->connection, shared_->clipboard), nullptr);
        const bool kept = reply && reply->owner == shared_->window;
        std::free(reply);
        // The round trip may have read the thread's events.
        shared_->wake();
        if (kept)
            return true;
        shared_->holding = false;
        freed = std::move(shared_->wanted);
    }
    return false;
}

bool XcbSelectionOwner::holdsOffer() const
{
    if (!isConnected())
        return false;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->holding;
}
