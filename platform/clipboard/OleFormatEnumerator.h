#pragma once

#include "OleUnknown.h"

#include <QAtomicInteger>
#include <QVector>

// The standard enumerator of a data object's formats: copies of the formats in
// their order, handed out from a cursor.
class OleFormatEnumerator : public OleUnknown
{
public:
    // One reference, the caller's.
    static OleFormatEnumerator* create(const QVector<ole::FormatEtc>& formats);

    ole::Result QueryInterface(const QUuid& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // Up to count formats from the cursor; S_FALSE when fewer remained.
    ole::Result Next(std::uint32_t count, ole::FormatEtc* formats, std::uint32_t* fetched);
    ole::Result Skip(std::uint32_t count);
    ole::Result Reset();
    ole::Result Clone(OleFormatEnumerator** clone);

private:
    explicit OleFormatEnumerator(const QVector<ole::FormatEtc>& formats);
    ~OleFormatEnumerator() override;

    QAtomicInteger<std::uint32_t> references_{1};
    QVector<ole::FormatEtc> formats_;
    int cursor_ = 0;
};
