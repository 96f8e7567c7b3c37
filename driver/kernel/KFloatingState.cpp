/*
 * Saves, changes and restores the calling thread's rounding mode and, where MXCSR exists, that
 * whole control register.
 */
#include "KFloatingState.h"

#include "KernelChecks.h"

#include <cfenv>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define KBAY_HAVE_MXCSR 1
#endif

namespace {
#ifdef KBAY_HAVE_MXCSR
constexpr uint32_t flushToZero = 0x8000;      // FTZ
constexpr uint32_t denormalsAreZero = 0x0040; // DAZ
constexpr uint32_t roundingBits = 0x6000;
#endif
} // namespace

NTSTATUS KeSaveFloatingPointState(KFloatingSaveState* state)
{
    if (!state)
        return STATUS_INVALID_PARAMETER;
#ifdef KBAY_HAVE_MXCSR
    state->control = _mm_getcsr();
#endif
    state->rounding = std::fegetround();
    state->saved = true;
    return STATUS_SUCCESS;
}

NTSTATUS KeRestoreFloatingPointState(KFloatingSaveState* state)
{
    if (!state || !state->saved) {
        KernelChecks::violation("floating-point state restored without a save");
        return STATUS_INVALID_PARAMETER;
    }
#ifdef KBAY_HAVE_MXCSR
    _mm_setcsr(state->control);
#endif
    std::fesetround(state->rounding);
    // One save pays for one restore; a second restore without a new save is a violation.
    state->saved = false;
    return STATUS_SUCCESS;
}

void KeSetFlushToZero()
{
    std::fesetround(FE_TONEAREST);
#ifdef KBAY_HAVE_MXCSR
    // Only the rounding and denormal bits change: 0x7F80 loses 0x6000 and gains 0x8040, which
    // gives 0x9FC0.
    _mm_setcsr((_mm_getcsr() & ~roundingBits) | flushToZero | denormalsAreZero);
#endif
}

bool KeFlushToZeroEnabled()
{
#ifdef KBAY_HAVE_MXCSR
    // Looks at FTZ alone, not at DAZ.
    return (_mm_getcsr() & flushToZero) != 0;
#else
    return false;
#endif
}
