#include "ConfigNameField.h"

#include "BaseDevicePrivate.h"

using namespace BaseDevicePrivate;

namespace {
constexpr unsigned char Utf8ContinuationMask = 0xC0;
constexpr unsigned char Utf8Continuation = 0x80;
} // namespace

QByteArray ConfigNameField::encode(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() > Size) {
        // A multi-byte character that straddles the end of the field is left out
        // whole: half a character would read back as a replacement character.
        int cut = Size;
        while (cut > 0
               && (static_cast<unsigned char>(bytes.at(cut)) & Utf8ContinuationMask)
                   == Utf8Continuation)
            --cut;
        bytes.truncate(cut);
    }
    bytes.append(QByteArray(Size - bytes.size(), '\0'));
    return bytes;
}

QString ConfigNameField::decode(const QByteArray& field)
{
    QByteArray text = field.left(Size);
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return QString::fromUtf8(text).trimmed();
}

bool ConfigNameField::isNamed(const QByteArray& field)
{
    if (field.size() >= 1 && static_cast<unsigned char>(field.at(0)) == ErasedByte)
        return false;
    if (field.size() >= 2 && static_cast<unsigned char>(field.at(1)) == ErasedByte)
        return false;
    const QString text = decode(field);
    return !text.isEmpty() && !isFactoryMarker(text);
}

bool ConfigNameField::isFactoryMarker(const QString& text)
{
    return text == QLatin1String("CFG_TABLE_01") || text == QLatin1String("Default");
}

QString ConfigNameField::factoryName()
{
    return QStringLiteral("Factory Config");
}
