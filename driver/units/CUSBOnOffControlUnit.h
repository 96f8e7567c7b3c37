#pragma once
// The on/off node of a feature unit on the node base of its kind (the
// automatic gain control, kind 6, and the vendor on/off control, kind 18):
// one byte per channel entry, master included, started from the stored bytes
// without asking the device, every change sent with SET_CUR and kept in
// "Unit<id>_<type, space-padded>_<channel>".
#include "CBooleanBaseUnit.h"

class IFeatureUnit;

template <typename Base>
class CUSBOnOffControlUnit : public Base
{
public:
    CUSBOnOffControlUnit(IUnknown* outer, uint32_t unitId);

    NTSTATUS Init(IAudioUnit* featureUnit, uint32_t control, KDeviceObject* settingsDevice);

    // IBooleanUnit: the request's status; the cache and the setting change only on success.
    NTSTATUS SetState(uint32_t channel, uint8_t state) override;
    NTSTATUS NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject) override;
    // Sends every state again; success even when the device refuses one, so
    // that the restore of the other units goes on.
    NTSTATUS Restore() override;
    NTSTATUS Update() override;
    void ownerGone() override { m_featureIf = nullptr; }

private:
    void saveState(uint32_t channel, uint8_t state);

    IFeatureUnit* m_featureIf = nullptr; // the owning feature unit, not referenced
    KDeviceObject* m_settingsDevice = nullptr;
    uint32_t m_control = 7;
    char m_prefix[20] = {};
};
