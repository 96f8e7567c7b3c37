#pragma once

#include <QObject>

#include <memory>

class PeerFileOffer;

// The owner of the desktop clipboard's selection for a peer's files, apart
// from the GUI toolkit's clipboard: it answers another application's requests
// off the GUI thread, the file targets only once the offer's paste (on a
// worker thread) has made the files whole. Called on the GUI thread.
class SelectionOwner : public QObject
{
    Q_OBJECT
public:
    // How release() leaves the selection.
    enum class Leave {
        // Other content is about to take the selection: left as it is.
        ToNextOwner,
        // Nothing follows: the selection is given up (no owner).
        Empty,
    };

    explicit SelectionOwner(QObject* parent = nullptr);
    ~SelectionOwner() override;

    // Takes the selection for the offer, replacing any earlier one.
    virtual void own(std::shared_ptr<PeerFileOffer> offer) = 0;
    // Frees the offer; requests from now on are refused.
    virtual void release(Leave leave) = 0;
    // An offer is held: from own() until release() or another application
    // taking the selection.
    virtual bool holdsOffer() const = 0;

signals:
    // Another application took the selection; the offer is freed.
    void lost();
};
