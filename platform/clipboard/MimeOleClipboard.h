#pragma once

#include "OleClipboard.h"

// The virtual files on a desktop whose clipboard carries mime data (X11): the
// data object goes on SystemClipboard::current() inside an OleFileMimeData,
// which offers the files as file URLs at once and fetches them only when an
// application pastes.
class MimeOleClipboard : public OleClipboard
{
public:
    ole::Result initialize() override;
    ole::Result setClipboard(OleDataObject* object, const QString& pasteFolder) override;
};
