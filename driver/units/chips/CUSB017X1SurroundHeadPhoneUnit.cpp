#include "CUSB017X1SurroundHeadPhoneUnit.h"

#include "CSurroundHeadPhone.h"
#include "IFeatureUnit.h"

NTSTATUS CUSB017X1SurroundHeadPhoneUnit::SetSwitch(uint8_t value)
{
    if (IAudioUnit* owner = ownerUnit()) {
        void* answered = nullptr;
        if (NT_SUCCESS(owner->QueryInterface(IID_IFeatureUnit, &answered))) {
            // The device hears the switch too; its refusal does not stop the switch.
            static_cast<IFeatureUnit*>(answered)->SetBoolValue(UacControlVendorSwitch, 0, value);
            static_cast<IFeatureUnit*>(answered)->Release();
        }
    }
    return CUSB8251SurroundHeadPhoneUnit::SetSwitch(value);
}

void CUSB017X1SurroundHeadPhoneUnit::prepareCore(CSurroundHeadPhone* core)
{
    core->SetRoomHrtfMode(0);
    core->SetHrtfMode(0);
}

int32_t CUSB017X1SurroundHeadPhoneUnit::initialVariant()
{
    const int32_t variant = surround()->GetHrtfVariant();
    return variant == 0 && surround()->GetCoreFlag() == 1 ? 2 : variant;
}

void CUSB017X1SurroundHeadPhoneUnit::applyVariant(int32_t variant)
{
    if (variant < 0 || variant > 2)
        return;
    const int on = variant == 2 ? 0 : variant;
    if (surround()->GetRoomHrtfVariant() != on)
        surround()->SetRoomHrtfVariant(on);
    if (surround()->GetHrtfVariant() != on)
        surround()->SetHrtfVariant(on);
    surround()->SetCoreFlag(0);
    m_params[1] = on;
}
