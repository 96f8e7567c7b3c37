#pragma once
// The performance counter: the virtual clock's ticks, 10,000,000 a second.
#include <cstdint>

constexpr int64_t PerformanceCounterFrequency = 10000000;

// The counter now; the frequency into *frequency when given.
int64_t KeQueryPerformanceCounter(int64_t* frequency);
