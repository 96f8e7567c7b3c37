#pragma once

#include "OleClipboard.h"

// The virtual files on a desktop whose clipboard carries mime data (X11): the
// data object goes on SystemClipboard::current() as a peer's files
// (SystemClipboard::offerPeerFiles), offered as file URLs at once and fetched
// on a worker thread only when an application pastes.
class MimeOleClipboard : public OleClipboard
{
public:
    ole::Result initialize() override;
    ole::Result setClipboard(OleDataObject* object, const QString& pasteFolder) override;
};
