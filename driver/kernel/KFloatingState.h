#pragma once
// The processor's floating-point control state around driver code that
// computes in float at dispatch level (KeSaveFloatingPointState and
// KeRestoreFloatingPointState): saving keeps the caller's rounding mode and
// denormal handling, the driver then sets flush-to-zero (denormal results and
// inputs become zero, so a decaying filter tail never runs the slow path)
// with rounding to nearest, and restoring puts the caller's state back.
#include "NtStatus.h"

#include <cstdint>

struct KFloatingSaveState
{
    uint32_t control = 0;
    int rounding = 0;
    bool saved = false;
};

NTSTATUS KeSaveFloatingPointState(KFloatingSaveState* state);
NTSTATUS KeRestoreFloatingPointState(KFloatingSaveState* state);
// Flush-to-zero and denormals-are-zero on, rounding to nearest.
void KeSetFlushToZero();
// Whether the calling thread computes with flush-to-zero now.
bool KeFlushToZeroEnabled();
