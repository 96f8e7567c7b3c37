/*
 * Holds the factory interface's destructor, so deleting through the base works.
 */
#include "KOLEClipboardSlotFactory.h"

KOLEClipboardSlotFactory::~KOLEClipboardSlotFactory() = default;
