#pragma once

#include "OleDataObject.h"

#include <QAtomicInteger>
#include <QPair>
#include <QVector>

class KOLEClipboardIStream;

// The clipboard content of one peer file list: the formats in the order they
// were stored ("FileGroupDescriptorW", "AsyncFlag", "UIDisplayed",
// "Preferred DropEffect", "FileContents"), each with its medium. A
// "FileContents" request selects the entry of the list by its index and gives
// out the one stream, only while no consumer holds it (one file at a time).
class KOLEClipboardIObject : public OleDataObject
{
public:
    // One reference, the creator's.
    KOLEClipboardIObject();

    ole::Result QueryInterface(const QUuid& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    ole::Result GetData(const ole::FormatEtc* format, ole::StgMedium* medium) override;
    ole::Result GetDataHere(const ole::FormatEtc* format, ole::StgMedium* medium) override;
    ole::Result QueryGetData(const ole::FormatEtc* format) override;
    ole::Result GetCanonicalFormatEtc(const ole::FormatEtc* format, ole::FormatEtc* canonical) override;
    ole::Result SetData(const ole::FormatEtc* format, ole::StgMedium* medium, bool release) override;
    ole::Result EnumFormatEtc(std::uint32_t direction, OleFormatEnumerator** enumerator) override;
    ole::Result DAdvise(const ole::FormatEtc* format, std::uint32_t advf, OleUnknown* sink,
                        std::uint32_t* connection) override;
    ole::Result DUnadvise(std::uint32_t connection) override;
    ole::Result EnumDAdvise(OleUnknown** enumerator) override;

    // The position of the first stored entry with the format's clipboard
    // format, a medium kind in common and the same aspect; -1 for none.
    int FindFormatEtc(const ole::FormatEtc* format) const;
    ole::Result CopyMedium(ole::StgMedium* out, const ole::StgMedium* stored, const ole::FormatEtc* storedFormat,
                           const ole::FormatEtc* requestedFormat);

    // The stream of the "FileContents" entry; the entry holds its reference.
    void setStream(KOLEClipboardIStream* stream) { stream_ = stream; }
    std::uint32_t referenceCount() const { return references_.loadAcquire(); }

private:
    ~KOLEClipboardIObject() override;

    QAtomicInteger<std::uint32_t> references_{1};
    QVector<QPair<ole::FormatEtc, ole::StgMedium>> entries_;
    KOLEClipboardIStream* stream_ = nullptr;
};
