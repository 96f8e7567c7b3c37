#include "KPerformanceCounter.h"

#include "VirtualClock.h"

int64_t KeQueryPerformanceCounter(int64_t* frequency)
{
    if (frequency)
        *frequency = PerformanceCounterFrequency;
    return VirtualClock::now();
}
