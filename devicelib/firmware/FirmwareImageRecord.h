#pragma once

#include <QString>

// One image of a NearLink package: where it lies in the package file, where it
// goes in the device's flash and what kind of image it is. The numbers are
// texts ("0x" and lower-case hexadecimal from a package table, decimal for a
// raw file); DataConvertor::TextToUInt reads them.
struct FirmwareImageRecord
{
    // Type 0 is a loader; type 16 is never burned; every other type is burned.
    static constexpr int LoaderType = 0;
    static constexpr int SkippedType = 16;

    QString packagePath;
    QString imageName;
    QString imageOffset;
    QString imageLength;
    QString burnAddress;
    QString burnSize;
    int imageType = 1;
};
