#pragma once
// The chips' own descriptor units by the names the hardware classes' rows
// give (the unit prefix "410B" ... "Pelmar028X1", the feature unit's class
// name), allocated zero-filled from non-paged pool under the tag; null for a
// name without a class or when there is no memory.
#include "CUSBChipInputTerminal.h"
#include "CUSBChipOutputTerminal.h"

class CUSB10FeatureUnit;
class CUSB10SelectorUnit;

namespace ChipUnitFactory {
CUSBChipInputTerminal* inputTerminal(const char* prefix, uint32_t index, uint32_t tag);
CUSBChipOutputTerminal* outputTerminal(const char* prefix, uint32_t index, uint32_t tag);
// "CUSB8251FeatureUnit", "CSV017X1FeatureUnit", "CUSBSV028X1FeatureUnit", "CUSBDask028X1FeatureUnit".
CUSB10FeatureUnit* featureUnit(const char* className, uint32_t index, uint32_t tag);
CUSB10SelectorUnit* selector017X1(uint32_t index, uint32_t tag);
} // namespace ChipUnitFactory
