#pragma once

#include "PeerFileOffer.h"
#include "SelectionOwner.h"

// A selection owner for tests: holds the offer in memory; a test plays the
// other application that asks for a target or takes the selection.
class FakeSelectionOwner : public SelectionOwner
{
    Q_OBJECT
public:
    explicit FakeSelectionOwner(QObject* parent = nullptr);

    void own(std::shared_ptr<PeerFileOffer> offer) override;
    void release(Leave leave) override;
    bool holdsOffer() const override;

    // Another application asks for `target`: answered as the desktop's owner
    // answers (off the caller's thread while the paste runs); refused when no
    // offer is held.
    void request(const QString& target, PeerFileOffer::Answer answer);
    // Another application took the selection.
    void takeSelection();
    std::shared_ptr<PeerFileOffer> offer() const { return offer_; }

private:
    std::shared_ptr<PeerFileOffer> offer_;
};
