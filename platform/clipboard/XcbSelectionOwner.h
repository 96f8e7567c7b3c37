#pragma once

#include "SelectionOwner.h"

#include <memory>
#include <thread>

// The CLIPBOARD selection of the X display owned on an X connection and a
// thread of its own, apart from Qt's: a window of its own owns the selection
// for the offer, TARGETS and TIMESTAMP are answered at once, text/uri-list and
// the copied-files target once the offer's paste has made the files whole
// (the paste on a worker thread; several requests during one paste wait for
// it), a failed paste with property None. An answer over 256 KiB (or over one
// request the server takes) goes in parts (INCR), one over 64 MiB is refused.
// The selection is taken with
// the time of a property change on the root window, which Qt's connection sees
// too, so Qt's next clipboard change is not older than this ownership. Another
// application taking the selection (SelectionClear) frees the offer.
class XcbSelectionOwner : public SelectionOwner
{
    Q_OBJECT
public:
    explicit XcbSelectionOwner(QObject* parent = nullptr);
    ~XcbSelectionOwner() override;

    // The display could be opened; nothing is owned otherwise.
    bool isConnected() const;

    void own(std::shared_ptr<PeerFileOffer> offer) override;
    void release(Leave leave) override;
    bool holdsOffer() const override;
    // Asks the display whether the offer still owns the selection (a round
    // trip): when another application has taken it, the offer is freed here
    // and false returned, before the owner's thread hears of it. True while
    // the selection is being taken.
    bool keepsSelection();

private:
    struct Shared;
    class Loop;

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Loop> loop_;
    std::thread thread_;
};
