#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QString>

// The firmware image of a WCH package folder: the folder holds exactly one
// file, a raw image (".bin") or, where the family takes it, an Intel HEX file
// (".hex"), the suffix in any case. Both WCH upgraders read their package
// through it before anything reaches the device.
class ZORVIDEVICE_EXPORT WchFirmwareImage
{
public:
    enum class Formats { BinOnly, BinOrHex };

    // The image of the folder's one file; empty when the folder is missing,
    // holds more or fewer than one file, the suffix is not taken, the file
    // cannot be read, a HEX file is broken or the image is longer than
    // `maxImageBytes` (a raw file is measured before it is read).
    static QByteArray readFolder(const QString& folder, Formats formats, int maxImageBytes);

    // The data bytes of an Intel HEX text, in address order. Every record must
    // carry a valid check byte and the length it declares; the data records
    // must follow each other without gap or overlap (an extended segment or
    // linear address record moves the address the next record must start
    // at); a record after the end-of-file record, a line that is not a record
    // or a record type the format does not define makes the text broken.
    // Blank lines are skipped. False for a broken text, `image` then empty.
    static bool parseHex(const QByteArray& text, QByteArray* image);
};
