#include "FotImage.h"

#include <QCryptographicHash>

FotImage::FotImage(QByteArray bytes) : m_bytes(std::move(bytes)) {}

QByteArray FotImage::guid() const
{
    return isValid() ? m_bytes.mid(GuidOffset, GuidBytes) : QByteArray();
}

QByteArray FotImage::digestPrefix() const
{
    return QCryptographicHash::hash(m_bytes, QCryptographicHash::Md5).left(4);
}
