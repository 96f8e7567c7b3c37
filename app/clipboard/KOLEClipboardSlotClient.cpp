/*
 * Gives the client interface's virtual destructor its one out-of-line definition.
 */
#include "KOLEClipboardSlotClient.h"

KOLEClipboardSlotClient::~KOLEClipboardSlotClient() = default;
