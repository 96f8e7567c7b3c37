#include "OleFormatEnumerator.h"

OleFormatEnumerator* OleFormatEnumerator::create(const QVector<ole::FormatEtc>& formats)
{
    return new OleFormatEnumerator(formats);
}

OleFormatEnumerator::OleFormatEnumerator(const QVector<ole::FormatEtc>& formats)
    : formats_(formats)
{
}

OleFormatEnumerator::~OleFormatEnumerator() = default;

ole::Result OleFormatEnumerator::QueryInterface(const QUuid& iid, void** object)
{
    return answerInterface(this, ole::iidEnumFormatEtc(), iid, object);
}

std::uint32_t OleFormatEnumerator::AddRef()
{
    return ++references_;
}

std::uint32_t OleFormatEnumerator::Release()
{
    const std::uint32_t count = --references_;
    if (count == 0)
        delete this;
    return count;
}

ole::Result OleFormatEnumerator::Next(std::uint32_t count, ole::FormatEtc* formats, std::uint32_t* fetched)
{
    if (!formats)
        return ole::E_POINTER;
    std::uint32_t given = 0;
    while (given < count && cursor_ < formats_.size())
        formats[given++] = formats_.at(cursor_++);
    if (fetched)
        *fetched = given;
    return given == count ? ole::S_OK : ole::S_FALSE;
}

ole::Result OleFormatEnumerator::Skip(std::uint32_t count)
{
    const qint64 target = qint64(cursor_) + count;
    cursor_ = int(std::min<qint64>(target, formats_.size()));
    return target <= formats_.size() ? ole::S_OK : ole::S_FALSE;
}

ole::Result OleFormatEnumerator::Reset()
{
    cursor_ = 0;
    return ole::S_OK;
}

ole::Result OleFormatEnumerator::Clone(OleFormatEnumerator** clone)
{
    if (!clone)
        return ole::E_POINTER;
    auto* copy = new OleFormatEnumerator(formats_);
    copy->cursor_ = cursor_;
    *clone = copy;
    return ole::S_OK;
}
