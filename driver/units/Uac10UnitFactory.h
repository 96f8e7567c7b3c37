#pragma once
// The descriptor unit of one class-specific AudioControl descriptor of a UAC
// 1.0 device (input and output terminal, mixer, selector and feature unit),
// allocated zero-filled (non-paged, tag "UAC1"), constructed with its place
// in the descriptor-unit list and initialised; out holds the creator's
// reference. A subtype without a class is STATUS_NOT_SUPPORTED; a failing
// Init leaves nothing and answers its status.
#include "CUSBUAUnit.h"

NTSTATUS CreateUac10DescriptorUnit(const uint8_t* descriptor, CHalBase* hal, uint32_t index, CUSBUAUnit** unit);

// Initialises a descriptor unit just created (the creator's reference):
// success hands that reference to out, a failing Init releases it.
NTSTATUS FinishDescriptorUnit(CUSBUAUnit* created, const uint8_t* descriptor, CHalBase* hal, CUSBUAUnit** unit);
