#include "OleTypes.h"

#include "OleStream.h"

#include <QHash>
#include <QMutex>

namespace ole {

const QUuid& iidUnknown()
{
    static const QUuid id(QStringLiteral("{00000000-0000-0000-C000-000000000046}"));
    return id;
}

const QUuid& iidDataObject()
{
    static const QUuid id(QStringLiteral("{0000010E-0000-0000-C000-000000000046}"));
    return id;
}

const QUuid& iidStream()
{
    static const QUuid id(QStringLiteral("{0000000C-0000-0000-C000-000000000046}"));
    return id;
}

const QUuid& iidEnumFormatEtc()
{
    static const QUuid id(QStringLiteral("{00000103-0000-0000-C000-000000000046}"));
    return id;
}

GlobalHandle globalAlloc(const QByteArray& bytes)
{
    return new GlobalBlock{bytes};
}

void globalFree(GlobalHandle handle)
{
    delete handle;
}

GlobalHandle duplicateData(GlobalHandle handle)
{
    return handle ? new GlobalBlock{handle->bytes} : nullptr;
}

void releaseStgMedium(StgMedium* medium)
{
    if (!medium)
        return;
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else {
        switch (medium->tymed) {
        case TYMED_HGLOBAL:
        case TYMED_GDI:
        case TYMED_MFPICT:
        case TYMED_ENHMF:
            globalFree(medium->hGlobal);
            break;
        case TYMED_ISTREAM:
            if (medium->pstm)
                medium->pstm->Release();
            break;
        case TYMED_ISTORAGE:
            if (medium->pstg)
                medium->pstg->Release();
            break;
        default:
            break;
        }
    }
    *medium = StgMedium();
}

namespace {
struct FormatRegistry
{
    QMutex mutex;
    QHash<QString, ClipFormat> numbers;
    QHash<ClipFormat, QString> names;
    ClipFormat next = 0xC000;
};

FormatRegistry& registry()
{
    static FormatRegistry formats;
    return formats;
}
} // namespace

ClipFormat registerClipboardFormat(const QString& name)
{
    FormatRegistry& formats = registry();
    QMutexLocker lock(&formats.mutex);
    // The system compares format names without case.
    const QString key = name.toLower();
    auto found = formats.numbers.constFind(key);
    if (found != formats.numbers.constEnd())
        return found.value();
    const ClipFormat number = formats.next++;
    formats.numbers.insert(key, number);
    formats.names.insert(number, name);
    return number;
}

QString clipboardFormatName(ClipFormat format)
{
    FormatRegistry& formats = registry();
    QMutexLocker lock(&formats.mutex);
    return formats.names.value(format);
}

} // namespace ole
