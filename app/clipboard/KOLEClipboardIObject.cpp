#include "KOLEClipboardIObject.h"

#include "KOLEClipboardIStream.h"
#include "KOLEClipboardTrace.h"
#include "OleFormatEnumerator.h"

KOLEClipboardIObject::KOLEClipboardIObject()
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::KIObject"));
}

KOLEClipboardIObject::~KOLEClipboardIObject()
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::~KIObject"));
    for (auto& entry : entries_)
        ole::releaseStgMedium(&entry.second);
}

ole::Result KOLEClipboardIObject::QueryInterface(const QUuid& iid, void** object)
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::QueryInterface"));
    return answerInterface(static_cast<OleDataObject*>(this), ole::iidDataObject(), iid, object);
}

std::uint32_t KOLEClipboardIObject::AddRef()
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::AddRef: %1").arg(references_.loadAcquire()));
    return ++references_;
}

std::uint32_t KOLEClipboardIObject::Release()
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::Release: %1").arg(references_.loadAcquire()));
    const std::uint32_t count = --references_;
    if (count == 0)
        delete this;
    return count;
}

int KOLEClipboardIObject::FindFormatEtc(const ole::FormatEtc* format) const
{
    KOLEClipboardTrace::line(QStringLiteral("FindFormatEtc"));
    if (!format)
        return -1;
    for (int i = 0; i < entries_.size(); ++i) {
        const ole::FormatEtc& stored = entries_.at(i).first;
        if (stored.cfFormat == format->cfFormat && (stored.tymed & format->tymed) != 0
            && stored.dwAspect == format->dwAspect)
            return i;
    }
    return -1;
}

ole::Result KOLEClipboardIObject::GetData(const ole::FormatEtc* format, ole::StgMedium* medium)
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::GetData pformatetcIn->cfFormat:%1 index: %2")
                                 .arg(format ? format->cfFormat : 0)
                                 .arg(format ? format->lindex : 0));
    if (!medium)
        return ole::E_INVALIDARG;
    const int found = FindFormatEtc(format);
    if (found < 0)
        return ole::DV_E_FORMATETC;
    return CopyMedium(medium, &entries_.at(found).second, &entries_.at(found).first, format);
}

ole::Result KOLEClipboardIObject::GetDataHere(const ole::FormatEtc* format, ole::StgMedium* medium)
{
    Q_UNUSED(format)
    Q_UNUSED(medium)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::GetDataHere"));
    return ole::E_NOTIMPL;
}

ole::Result KOLEClipboardIObject::QueryGetData(const ole::FormatEtc* format)
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::QueryGetData"));
    if (!format)
        return ole::E_INVALIDARG;
    return FindFormatEtc(format) >= 0 ? ole::S_OK : ole::DV_E_FORMATETC;
}

ole::Result KOLEClipboardIObject::GetCanonicalFormatEtc(const ole::FormatEtc* format, ole::FormatEtc* canonical)
{
    Q_UNUSED(format)
    Q_UNUSED(canonical)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::GetCanonicalFormatEtc"));
    return ole::E_NOTIMPL;
}

ole::Result KOLEClipboardIObject::SetData(const ole::FormatEtc* format, ole::StgMedium* medium, bool release)
{
    KOLEClipboardTrace::line(
        QStringLiteral("KOLEClipboardIObject::SetData pformatetcIn->cfFormat:%1").arg(format ? format->cfFormat : 0));
    if (!format || !medium || medium->tymed != format->tymed)
        return ole::E_INVALIDARG;
    ole::StgMedium taken;
    ole::Result result = ole::S_OK;
    if (release)
        taken = *medium;
    else
        result = CopyMedium(&taken, medium, format, format);
    if (!ole::succeeded(result))
        return result;
    const int found = FindFormatEtc(format);
    if (found < 0) {
        entries_.append(qMakePair(*format, taken));
        return result;
    }
    auto& entry = entries_[found];
    entry.first = *format;
    ole::releaseStgMedium(&entry.second);
    entry.second = taken;
    return result;
}

ole::Result KOLEClipboardIObject::CopyMedium(ole::StgMedium* out, const ole::StgMedium* stored,
                                             const ole::FormatEtc* storedFormat,
                                             const ole::FormatEtc* requestedFormat)
{
    KOLEClipboardTrace::line(QStringLiteral("CopyMedium: "));
    if (!out || !stored || !storedFormat)
        return ole::E_INVALIDARG;
    *out = *stored;
    if (out->pUnkForRelease)
        out->pUnkForRelease->AddRef();
    switch (stored->tymed) {
    case ole::TYMED_NULL:
        return ole::S_FALSE;
    case ole::TYMED_HGLOBAL:
    case ole::TYMED_GDI:
    case ole::TYMED_MFPICT:
    case ole::TYMED_ENHMF:
        out->hGlobal = ole::duplicateData(stored->hGlobal);
        return ole::S_OK;
    case ole::TYMED_ISTREAM: {
        if (!stored->pstm || stored->pstm != static_cast<OleStream*>(stream_)) {
            // Not the list's stream (never stored by this program): a plain copy.
            if (out->pstm)
                out->pstm->AddRef();
            return ole::S_OK;
        }
        const auto refuse = [out](ole::Result result) {
            if (out->pUnkForRelease)
                out->pUnkForRelease->Release();
            *out = ole::StgMedium();
            return result;
        };
        // A consumer still holds the stream (the entry's own reference aside):
        // one file at a time.
        if (stream_->referenceCount() > 1)
            return refuse(ole::S_FALSE);
        std::uint32_t index = requestedFormat ? std::uint32_t(requestedFormat->lindex) : 0;
        if (index >= 0xFFFF)
            index = 0;
        if (index >= std::uint32_t(stream_->entryCount()))
            return refuse(ole::DV_E_LINDEX);
        stream_->setCurrentEntry(int(index));
        out->pstm->AddRef();
        return ole::S_OK;
    }
    case ole::TYMED_ISTORAGE:
        if (out->pstg)
            out->pstg->AddRef();
        return ole::S_OK;
    default:
        // File names and other kinds are never stored here.
        *out = ole::StgMedium();
        return ole::DV_E_TYMED;
    }
}

ole::Result KOLEClipboardIObject::EnumFormatEtc(std::uint32_t direction, OleFormatEnumerator** enumerator)
{
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::EnumFormatEtc"));
    if (!enumerator)
        return ole::E_INVALIDARG;
    if (direction != ole::DATADIR_GET)
        return ole::E_NOTIMPL;
    QVector<ole::FormatEtc> formats;
    for (const auto& entry : qAsConst(entries_))
        formats.append(entry.first);
    *enumerator = OleFormatEnumerator::create(formats);
    return ole::S_OK;
}

ole::Result KOLEClipboardIObject::DAdvise(const ole::FormatEtc* format, std::uint32_t advf, OleUnknown* sink,
                                          std::uint32_t* connection)
{
    Q_UNUSED(format)
    Q_UNUSED(advf)
    Q_UNUSED(sink)
    Q_UNUSED(connection)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::DAdvise"));
    return ole::E_NOTIMPL;
}

ole::Result KOLEClipboardIObject::DUnadvise(std::uint32_t connection)
{
    Q_UNUSED(connection)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::DUnadvise"));
    return ole::E_NOTIMPL;
}

ole::Result KOLEClipboardIObject::EnumDAdvise(OleUnknown** enumerator)
{
    Q_UNUSED(enumerator)
    KOLEClipboardTrace::line(QStringLiteral("KOLEClipboardIObject::EnumDAdvise"));
    return ole::E_NOTIMPL;
}
