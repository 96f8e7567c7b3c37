#include "CUSBChipOutputTerminal.h"

#include "CHalBase.h"
#include "CUSB410BVirtualSurroundUnit.h"
#include "CUSB410LXVirtualSurroundUnit.h"

NTSTATUS CUSBChipOutputTerminal::createDspUnit(CHalBase* hal)
{
    const uint32_t id = hal->GetUnitCount();
    CUSBVirtualSurroundUnit* surround = nullptr;
    switch (m_dsp) {
    case ChipOutputDsp::VirtualSurround410B:
        surround = new (PoolType::NonPaged, m_chipTag) CUSB410BVirtualSurroundUnit(nullptr, id);
        break;
    case ChipOutputDsp::VirtualSurround410LX:
        surround = new (PoolType::NonPaged, m_chipTag) CUSB410LXVirtualSurroundUnit(nullptr, id);
        break;
    default:
        return STATUS_SUCCESS;
    }
    // A unit that cannot be allocated is left out.
    if (!surround)
        return STATUS_SUCCESS;
    IAudioUnit* audio = surround;
    audio->AddRef();
    NTSTATUS status = surround->Init(this, hal->GetDeviceObject());
    if (NT_SUCCESS(status))
        status = registerNode(audio);
    audio->Release();
    return status;
}
