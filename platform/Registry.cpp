#include "Registry.h"

#include "LinuxRegistry.h"

#include <atomic>

Registry::~Registry() = default;

QString Registry::normalizedPath(const QString& keyPath)
{
    QStringList parts = QString(keyPath).replace(QLatin1Char('/'), QLatin1Char('\\'))
                            .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("HKEY_LOCAL_MACHINE"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    return parts.join(QLatin1Char('\\'));
}

QString Registry::cleanSubKey(const QString& subKey)
{
    return QString(subKey).replace(QLatin1Char('/'), QLatin1Char('\\'))
        .split(QLatin1Char('\\'), Qt::SkipEmptyParts)
        .join(QLatin1Char('\\'));
}

Registry::Type Registry::typeOf(const QVariant& data)
{
    switch (data.userType()) {
    case QMetaType::QByteArray:
        return Type::Binary;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Type::Dword;
    default:
        return Type::String;
    }
}

namespace {
std::atomic<Registry*> installedRegistry{nullptr};
}

Registry& Registry::current()
{
    if (Registry* instance = installedRegistry.load(std::memory_order_acquire))
        return *instance;
    static LinuxRegistry system;
    return system;
}

void Registry::install(Registry* instance)
{
    installedRegistry.store(instance, std::memory_order_release);
}
