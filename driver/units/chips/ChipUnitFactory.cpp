/*
 * Turns a chip prefix or a unit class name into a new unit object, allocated from nonpaged pool
 * with the caller's tag. The lookups are chains of exact string comparisons, and a null or unknown
 * name gives a null result. The objects are only constructed here, so their initialisation is left
 * to the caller.
 */
#include "ChipUnitFactory.h"

#include "CSV017X1FeatureUnit.h"
#include "CUSB017X1InputTerminal.h"
#include "CUSB017X1OutputTerminal.h"
#include "CUSB017X1SelectorUnit.h"
#include "CUSB028X1InputTerminalUnit.h"
#include "CUSB028X1OutputTerminalUnit.h"
#include "CUSB410BInputTerminal.h"
#include "CUSB410BOutputTerminal.h"
#include "CUSB410LXInputTerminal.h"
#include "CUSB410LXOutputTerminal.h"
#include "CUSB5061InputTerminal.h"
#include "CUSB5061OutputTerminal.h"
#include "CUSB5063InputTerminal.h"
#include "CUSB5063OutputTerminal.h"
#include "CUSB5064InputTerminal.h"
#include "CUSB5064OutputTerminal.h"
#include "CUSB5248InputTerminal.h"
#include "CUSB5248OutputTerminal.h"
#include "CUSB8315InputTerminal.h"
#include "CUSB8315OutputTerminal.h"
#include "CUSBDask028X1FeatureUnit.h"
#include "CUSBPelmar028X1InputTerminalUnit.h"
#include "CUSBPelmar028X1OutputTerminalUnit.h"

#include <cstring>

namespace {
// The whole string must match, including case: "028X1" does not match "Pelmar028X1", so the order
// of the tests in the chains below does not matter.
bool is(const char* name, const char* wanted)
{
    return name && std::strcmp(name, wanted) == 0;
}
} // namespace

namespace ChipUnitFactory {
// Each terminal is created without an outer object, and index is handed to its constructor
// unchanged.
CUSBChipInputTerminal* inputTerminal(const char* prefix, uint32_t index, uint32_t tag)
{
    if (is(prefix, "410B"))
        return new (PoolType::NonPaged, tag) CUSB410BInputTerminal(nullptr, index);
    if (is(prefix, "410LX"))
        return new (PoolType::NonPaged, tag) CUSB410LXInputTerminal(nullptr, index);
    if (is(prefix, "017X1"))
        return new (PoolType::NonPaged, tag) CUSB017X1InputTerminal(nullptr, index);
    if (is(prefix, "8315"))
        return new (PoolType::NonPaged, tag) CUSB8315InputTerminal(nullptr, index);
    if (is(prefix, "5061"))
        return new (PoolType::NonPaged, tag) CUSB5061InputTerminal(nullptr, index);
    if (is(prefix, "5063"))
        return new (PoolType::NonPaged, tag) CUSB5063InputTerminal(nullptr, index);
    if (is(prefix, "5064"))
        return new (PoolType::NonPaged, tag) CUSB5064InputTerminal(nullptr, index);
    if (is(prefix, "5248"))
        return new (PoolType::NonPaged, tag) CUSB5248InputTerminal(nullptr, index);
    if (is(prefix, "028X1"))
        return new (PoolType::NonPaged, tag) CUSB028X1InputTerminalUnit(nullptr, index);
    if (is(prefix, "Pelmar028X1"))
        return new (PoolType::NonPaged, tag) CUSBPelmar028X1InputTerminalUnit(nullptr, index);
    // Null tells the caller that no input terminal class is listed for this prefix.
    return nullptr;
}

// Takes the same ten prefixes as inputTerminal. A chip that needs its own terminals in both
// directions must be added to both chains, or one of them answers null for it.
CUSBChipOutputTerminal* outputTerminal(const char* prefix, uint32_t index, uint32_t tag)
{
    if (is(prefix, "410B"))
        return new (PoolType::NonPaged, tag) CUSB410BOutputTerminal(nullptr, index);
    if (is(prefix, "410LX"))
        return new (PoolType::NonPaged, tag) CUSB410LXOutputTerminal(nullptr, index);
    if (is(prefix, "017X1"))
        return new (PoolType::NonPaged, tag) CUSB017X1OutputTerminal(nullptr, index);
    if (is(prefix, "8315"))
        return new (PoolType::NonPaged, tag) CUSB8315OutputTerminal(nullptr, index);
    if (is(prefix, "5061"))
        return new (PoolType::NonPaged, tag) CUSB5061OutputTerminal(nullptr, index);
    if (is(prefix, "5063"))
        return new (PoolType::NonPaged, tag) CUSB5063OutputTerminal(nullptr, index);
    if (is(prefix, "5064"))
        return new (PoolType::NonPaged, tag) CUSB5064OutputTerminal(nullptr, index);
    if (is(prefix, "5248"))
        return new (PoolType::NonPaged, tag) CUSB5248OutputTerminal(nullptr, index);
    if (is(prefix, "028X1"))
        return new (PoolType::NonPaged, tag) CUSB028X1OutputTerminalUnit(nullptr, index);
    // The class picked here also settles the terminal's behaviour and DSP unit: this one's
    // constructor passes Pelmar028X1 and SurroundHeadPhonePelmar, which createDspUnit later
    // switches on.
    if (is(prefix, "Pelmar028X1"))
        return new (PoolType::NonPaged, tag) CUSBPelmar028X1OutputTerminalUnit(nullptr, index);
    return nullptr;
}

// Looks up a full class name, not a chip prefix: "017X1" gives null here, "CSV017X1FeatureUnit"
// gives a unit.
CUSB10FeatureUnit* featureUnit(const char* className, uint32_t index, uint32_t tag)
{
    if (is(className, "CUSB8251FeatureUnit"))
        return new (PoolType::NonPaged, tag) CUSB8251FeatureUnit(nullptr, index);
    if (is(className, "CSV017X1FeatureUnit"))
        return new (PoolType::NonPaged, tag) CSV017X1FeatureUnit(nullptr, index);
    // The constructor's default class name applies, so unitClassName returns the same string that
    // was looked up. The Dask class below passes its own name to this base class for the same
    // result.
    if (is(className, "CUSBSV028X1FeatureUnit"))
        return new (PoolType::NonPaged, tag) CUSBSV028X1FeatureUnit(nullptr, index);
    if (is(className, "CUSBDask028X1FeatureUnit"))
        return new (PoolType::NonPaged, tag) CUSBDask028X1FeatureUnit(nullptr, index);
    return nullptr;
}

// Takes no name, so the caller must already know that the chip is a 017X1.
CUSB10SelectorUnit* selector017X1(uint32_t index, uint32_t tag)
{
    return new (PoolType::NonPaged, tag) CUSB017X1SelectorUnit(nullptr, index);
}
} // namespace ChipUnitFactory
