#include "CUSB10MixerUnit.h"

#include "CHalBase.h"
#include "CUSBMixerUnit.h"
#include "UnitMemory.h"

CUSB10MixerUnit::CUSB10MixerUnit(IUnknown* outer, uint32_t index)
    : CUSBUAUnit(outer, index)
{
}

NTSTATUS CUSB10MixerUnit::Init(const uint8_t* d, CHalBase* hal)
{
    // bNrInPins, the inputs, bNrChannels, wChannelConfig, iChannelNames, one control byte, iMixer.
    if (!descriptorFits(d, UacSubtypeMixerUnit, 5) || !hal || d[4] == 0 || d[0] < 5u + d[4] + 5u)
        return STATUS_INVALID_PARAMETER;
    return initMixer(d, hal, 4);
}

NTSTATUS CUSB10MixerUnit::initMixer(const uint8_t* d, CHalBase* hal, uint32_t pinsAt)
{
    NTSTATUS status = InitDescriptor(d, hal);
    if (!NT_SUCCESS(status))
        return status;
    status = takeInputPins(d[2], pinsAt);
    if (!NT_SUCCESS(status))
        return status;
    auto* node = new (PoolType::NonPaged, nodeTag()) CUSBMixerUnit(nullptr, hal->GetUnitCount());
    if (!node)
        return STATUS_INSUFFICIENT_RESOURCES;
    IAudioUnit* audio = static_cast<CBaseUnit*>(node);
    audio->AddRef();
    status = node->Init(this);
    if (NT_SUCCESS(status))
        status = registerNode(audio);
    audio->Release();
    if (NT_SUCCESS(status))
        LinkNodes();
    return status;
}
