#pragma once
// The interrupt request level of the calling thread. Driver code at passive
// level may wait and touch paged memory; at dispatch level (a held spin lock,
// a DPC, a timer routine) it may do neither.
#include <cstdint>

using KIRQL = uint8_t;

constexpr KIRQL PASSIVE_LEVEL = 0;
constexpr KIRQL APC_LEVEL = 1;
constexpr KIRQL DISPATCH_LEVEL = 2;

KIRQL KeGetCurrentIrql();
// Raises the thread's level to newIrql (never lower than now) and returns the old one.
KIRQL KeRaiseIrql(KIRQL newIrql);
// Returns to a level that an earlier raise handed back.
void KeLowerIrql(KIRQL oldIrql);
