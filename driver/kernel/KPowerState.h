#pragma once
// Device power states: D0 (full power, 1) to D3 (off, 4).
#include <cstdint>

using DevicePowerState = uint32_t;
constexpr DevicePowerState PowerDeviceUnspecified = 0;
constexpr DevicePowerState PowerDeviceD0 = 1;
constexpr DevicePowerState PowerDeviceD1 = 2;
constexpr DevicePowerState PowerDeviceD2 = 3;
constexpr DevicePowerState PowerDeviceD3 = 4;
