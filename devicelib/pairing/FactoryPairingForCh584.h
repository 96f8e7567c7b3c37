#pragma once

#include "FactoryPairingFor54.h"

// Production-line pairing of the CH584 mice and keyboards: the nRF54-class
// procedure unchanged, with the family's model lists. It has no meta-object of
// its own, so the tool sees it as FactoryPairingFor54.
class ZORVIDEVICE_EXPORT FactoryPairingForCh584 : public FactoryPairingFor54
{
public:
    explicit FactoryPairingForCh584(QObject* parent = nullptr);
    ~FactoryPairingForCh584() override;

    QStringList extractCh584MosueModels();
    QStringList extractCh584KeyboardModels();
};
