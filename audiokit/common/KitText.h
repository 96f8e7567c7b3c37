#pragma once

#include "KitCommonGlobal.h"

#include <QString>

// The text helpers that the kit's registry, service and device code share.
class KITCOMMON_EXPORT KitText
{
public:
    // The system's text for an error code without its line end; empty for a
    // code the system has no text for.
    static QString systemErrorText(int code);
    // printf-style wide formatting into a new string; empty when the text
    // would be empty or cannot be formatted.
    static QString formatWString(const wchar_t* format, ...);
    static QString toLowerCopy(const QString& text);
    static QString toUpperCopy(const QString& text);
    // Each character of `text` found in `characters` becomes `replacement`.
    static QString replaceChars(const QString& text, const QString& characters, const QString& replacement);
    // The nine characters a file name cannot hold (< > : " / \ | ? *) become "_".
    static QString toSafeFileName(const QString& text);
};
