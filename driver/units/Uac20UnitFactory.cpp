#include "Uac20UnitFactory.h"

#include "CUSB20ClockSourceUnit.h"
#include "CUSB20FeatureUnit.h"
#include "CUSB20InputTerminalUnit.h"
#include "CUSB20OutputTerminalUnit.h"
#include "CUSB20SelectorUnit.h"
#include "CUSB20Unit.h"
#include "Uac10UnitFactory.h"

NTSTATUS CreateUac20DescriptorUnit(const uint8_t* d, CHalBase* hal, uint32_t index, CUSBUAUnit** unit)
{
    if (!d || !hal || !unit || d[0] < 3 || d[1] != UacCsInterface)
        return STATUS_INVALID_PARAMETER;
    *unit = nullptr;
    CUSBUAUnit* created = nullptr;
    switch (d[2]) {
    case UacClockSource:
        created = new (PoolType::NonPaged, Uac20UnitTag) CUSB20ClockSourceUnit(nullptr, index);
        break;
    case UacSubtypeInputTerminal:
        created = new (PoolType::NonPaged, Uac20UnitTag) CUSB20InputTerminalUnit(nullptr, index);
        break;
    case UacSubtypeOutputTerminal:
        created = new (PoolType::NonPaged, Uac20UnitTag) CUSB20OutputTerminalUnit(nullptr, index);
        break;
    case UacSubtypeMixerUnit:
    case UacExtensionUnit20:
        created = new (PoolType::NonPaged, Uac20UnitTag) CUSB20Unit(nullptr, index);
        break;
    case UacSubtypeSelectorUnit:
        created = new (PoolType::NonPaged, Uac20UnitTag) CUSB20SelectorUnit(nullptr, index);
        break;
    case UacSubtypeFeatureUnit:
        created = new (PoolType::NonPaged, Uac20UnitTag) CUSB20FeatureUnit(nullptr, index);
        break;
    default:
        return STATUS_NOT_SUPPORTED;
    }
    return FinishDescriptorUnit(created, d, hal, unit);
}
