#pragma once

#include "OleTypes.h"

#include <QString>

class OleDataObject;

// Where a data object of virtual files goes onto the clipboard. The clipboard
// takes a reference of its own while the object is its content and releases it
// when other content replaces it.
class OleClipboard
{
public:
    virtual ~OleClipboard();

    // Readies the calling thread for the clipboard's data objects.
    virtual ole::Result initialize() = 0;
    // Makes the object the clipboard's content; CLIPBRD_E_CANT_OPEN while another
    // program holds the clipboard. A desktop whose applications paste only real
    // files gets them written below `pasteFolder` when one pastes.
    virtual ole::Result setClipboard(OleDataObject* object, const QString& pasteFolder) = 0;

    // The one a test installed, else the desktop's (over SystemClipboard).
    static OleClipboard& current();
    // nullptr restores the desktop's; the caller keeps ownership.
    static void install(OleClipboard* clipboard);
};
