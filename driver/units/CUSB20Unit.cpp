#include "CUSB20Unit.h"

CUSB20Unit::CUSB20Unit(IUnknown* outer, uint32_t index)
    : CUSB10MixerUnit(outer, index)
{
}

NTSTATUS CUSB20Unit::Init(const uint8_t* d, CHalBase* hal)
{
    if (!d || !hal || d[0] < 5 || d[1] != UacCsInterface
        || (d[2] != UacSubtypeMixerUnit && d[2] != UacExtensionUnit20))
        return STATUS_INVALID_PARAMETER;
    const uint32_t pinsAt = d[2] == UacSubtypeMixerUnit ? 4 : 6;
    if (d[0] <= pinsAt || d[pinsAt] == 0 || d[0] < pinsAt + 1u + d[pinsAt])
        return STATUS_INVALID_PARAMETER;
    return initMixer(d, hal, pinsAt);
}
