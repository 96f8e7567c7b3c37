/*
 * Creates the DSP unit that the terminal's m_dsp asks for and registers it with that terminal as a
 * node. The choice takes two switches because the surround-headphone units and the
 * virtual-surround units need different Init arguments, each wrapped in its own lambda. Both ways
 * end in one helper, which initialises the unit, registers it on success and hands the status
 * back.
 */
#include "CUSBChipOutputTerminal.h"

#include "CHalBase.h"
#include "IFeatureUnit.h"
#include "CUSB410BVirtualSurroundUnit.h"
#include "CUSB410LXVirtualSurroundUnit.h"
#include "CUSB8315SurroundHeadPhoneUnit.h"
#include "CUSBPelmar028X1SurroundHeadPhoneUnit.h"

namespace {
// Registers a DSP unit the terminal initialised with status; a unit that
// could not be allocated is left out.
template <typename Unit, typename InitUnit> NTSTATUS addDspUnit(Unit* unit, InitUnit init, CUSBChipOutputTerminal* owner)
{
    if (!unit)
        return STATUS_SUCCESS;
    IAudioUnit* audio = static_cast<CBaseUnit*>(unit);
    // Holds the unit through init and registration. The Release below gives this reference back on
    // success and on failure alike, so afterwards only references taken by others keep the unit.
    audio->AddRef();
    NTSTATUS status = init(unit);
    if (NT_SUCCESS(status))
        status = owner->registerDspNode(audio);
    audio->Release();
    return status;
}
} // namespace

NTSTATUS CUSBChipOutputTerminal::createDspUnit(CHalBase* hal)
{
    // Taken before the unit is created: with 12 units counted so far, the new one gets id 12.
    const uint32_t id = hal->GetUnitCount();
    KDeviceObject* settings = hal->GetDeviceObject();
    auto surroundHeadPhone = [this, settings](CUSB8315SurroundHeadPhoneUnit* unit) {
        return unit->Init(this, UacControlVendorSwitch, settings);
    };
    switch (m_dsp) {
    case ChipOutputDsp::SurroundHeadPhone8315:
        return addDspUnit(new (PoolType::NonPaged, m_chipTag) CUSB8315SurroundHeadPhoneUnit(nullptr, id),
            surroundHeadPhone, this);
    case ChipOutputDsp::SurroundHeadPhone028X1:
        return addDspUnit(new (PoolType::NonPaged, m_chipTag) CUSB028X1SurroundHeadPhoneUnit(nullptr, id),
            surroundHeadPhone, this);
    case ChipOutputDsp::SurroundHeadPhonePelmar:
        return addDspUnit(new (PoolType::NonPaged, m_chipTag) CUSBPelmar028X1SurroundHeadPhoneUnit(nullptr, id),
            surroundHeadPhone, this);
    // The two virtual-surround kinds and None go on to the second switch.
    default:
        break;
    }
    auto virtualSurround = [this, settings](CUSBVirtualSurroundUnit* unit) { return unit->Init(this, settings); };
    CUSBVirtualSurroundUnit* surround = nullptr;
    switch (m_dsp) {
    case ChipOutputDsp::VirtualSurround410B:
        surround = new (PoolType::NonPaged, m_chipTag) CUSB410BVirtualSurroundUnit(nullptr, id);
        break;
    case ChipOutputDsp::VirtualSurround410LX:
        surround = new (PoolType::NonPaged, m_chipTag) CUSB410LXVirtualSurroundUnit(nullptr, id);
        break;
    default:
        // None ends here; a terminal without a DSP unit is no error.
        return STATUS_SUCCESS;
    }
    return addDspUnit(surround, virtualSurround, this);
}
