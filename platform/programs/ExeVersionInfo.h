#pragma once

#include <QString>

// The version block of a Windows program (.exe, .dll): read from the resource
// section of its PE image, every offset and length checked against the file.
// A file that is no PE image, or one without a version block, gives "".
class ExeVersionInfo
{
public:
    enum class Lookup {
        // The string table of the first language in \VarFileInfo\Translation.
        FirstTranslation,
        // US English with Unicode (040904b0) first, then each listed language.
        EnglishThenTranslations,
    };

    static QString productName(const QString& path, Lookup lookup = Lookup::FirstTranslation);
    // The same on the bytes of an image.
    static QString productNameOf(const QByteArray& image, Lookup lookup = Lookup::FirstTranslation);
};
