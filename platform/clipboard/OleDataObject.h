#pragma once

#include "OleUnknown.h"

class OleFormatEnumerator;

// The clipboard content of one offer: formats, each given out on request in a
// medium.
class OleDataObject : public OleUnknown
{
public:
    virtual ole::Result GetData(const ole::FormatEtc* format, ole::StgMedium* medium) = 0;
    virtual ole::Result GetDataHere(const ole::FormatEtc* format, ole::StgMedium* medium) = 0;
    virtual ole::Result QueryGetData(const ole::FormatEtc* format) = 0;
    virtual ole::Result GetCanonicalFormatEtc(const ole::FormatEtc* format, ole::FormatEtc* canonical) = 0;
    virtual ole::Result SetData(const ole::FormatEtc* format, ole::StgMedium* medium, bool release) = 0;
    virtual ole::Result EnumFormatEtc(std::uint32_t direction, OleFormatEnumerator** enumerator) = 0;
    virtual ole::Result DAdvise(const ole::FormatEtc* format, std::uint32_t advf, OleUnknown* sink,
                                std::uint32_t* connection) = 0;
    virtual ole::Result DUnadvise(std::uint32_t connection) = 0;
    virtual ole::Result EnumDAdvise(OleUnknown** enumerator) = 0;
};
