/*
 * Defines the file server interface's virtual destructor, its only out-of-line member.
 */
#include "KOLEClipboardSlotServer.h"

KOLEClipboardSlotServer::~KOLEClipboardSlotServer() = default;
