#pragma once
// The feature unit of the 8251 chip (and of the 017X1 chips' units other
// than unit 2): mute is required (without it the unit fails with
// STATUS_INSUFFICIENT_RESOURCES); then volume, bass, mid, treble, automatic
// gain and loudness as the generic unit makes them (a node that is not
// implemented is left out); vendor control 140 becomes a surround-headphone
// unit instead of the plain vendor switch.
#include "CUSB10FeatureUnit.h"

class CUSB8251FeatureUnit : public CUSB10FeatureUnit
{
public:
    CUSB8251FeatureUnit(IUnknown* outer, uint32_t index, const char* className = "CUSB8251FeatureUnit");

    NTSTATUS InitFeatureUnit(CHalBase* hal) override;
    const char* unitClassName() const override { return m_className; }

protected:
    // Volume to loudness, each when supported; the status of the last node made.
    NTSTATUS createControlNodes(uint32_t* nextNodeId, NTSTATUS status);
    // The surround-headphone unit of control 140: the 017X1 one or the 8251 one.
    NTSTATUS createSurroundUnit(bool chip017X1, uint32_t* nextNodeId);

private:
    const char* m_className;
};
