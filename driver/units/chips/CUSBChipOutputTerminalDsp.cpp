#include "CUSBChipOutputTerminal.h"

#include "CHalBase.h"

NTSTATUS CUSBChipOutputTerminal::createDspUnit(CHalBase*)
{
    return STATUS_SUCCESS;
}
