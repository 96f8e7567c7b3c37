#pragma once
// The descriptor unit of one class-specific AudioControl descriptor of a UAC
// 2.0 device (clock source, input and output terminal, mixer, selector,
// feature and extension unit), allocated zero-filled (non-paged, tag
// "UAC2"), constructed with its place in the descriptor-unit list and
// initialised; out holds the creator's reference. A subtype without a class
// (a clock selector or multiplier) is STATUS_NOT_SUPPORTED; a failing Init
// leaves nothing and answers its status.
#include "CUSBUAUnit.h"

constexpr uint32_t Uac20UnitTag = PoolTag("UAC2");

NTSTATUS CreateUac20DescriptorUnit(const uint8_t* descriptor, CHalBase* hal, uint32_t index, CUSBUAUnit** unit);
