#include "FakeSelectionOwner.h"

FakeSelectionOwner::FakeSelectionOwner(QObject* parent)
    : SelectionOwner(parent)
{
}

void FakeSelectionOwner::own(std::shared_ptr<PeerFileOffer> offer)
{
    offer_ = std::move(offer);
}

void FakeSelectionOwner::release(Leave leave)
{
    Q_UNUSED(leave)
    offer_.reset();
}

bool FakeSelectionOwner::holdsOffer() const
{
    return offer_ != nullptr;
}

void FakeSelectionOwner::request(const QString& target, PeerFileOffer::Answer answer)
{
    if (!offer_) {
        answer(false, QByteArray());
        return;
    }
    offer_->request(target, std::move(answer));
}

void FakeSelectionOwner::takeSelection()
{
    if (!offer_)
        return;
    offer_.reset();
    emit lost();
}
