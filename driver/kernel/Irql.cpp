/*
 * Keeps one level per thread, starting at passive; raising and lowering report a change in the
 * wrong direction to KernelChecks before the new level is stored.
 */
#include "Irql.h"

#include "KernelChecks.h"

namespace {
thread_local KIRQL currentIrql = PASSIVE_LEVEL;
}

KIRQL KeGetCurrentIrql()
{
    return currentIrql;
}

KIRQL KeRaiseIrql(KIRQL newIrql)
{
    const KIRQL old = currentIrql;
    if (newIrql < old)
        KernelChecks::violation("KeRaiseIrql to a lower level");
    currentIrql = newIrql;
    return old;
}

void KeLowerIrql(KIRQL oldIrql)
{
    if (oldIrql > currentIrql)
        KernelChecks::violation("KeLowerIrql to a higher level");
    currentIrql = oldIrql;
}
