/*
 * Supplies the parts of the registry interface that need no store: path clean-up, the conversion
 * of types, statuses and error codes, and the choice of the instance in use. The conversions work
 * on their arguments alone. The one piece of shared state is an atomic pointer, which install sets
 * and current reads, falling back to a LinuxRegistry.
 */
#include "Registry.h"

#include "LinuxRegistry.h"

#include <atomic>

Registry::~Registry() = default;

QString Registry::normalizedPath(const QString& keyPath)
{
    // Empty parts go first, so a leading separator cannot hide the root:
    // "/hkey_local_machine/SOFTWARE//VuqSoundKit" becomes "SOFTWARE\VuqSoundKit".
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
    case QMetaType::QStringList:
        return Type::MultiString;
    // Whatever is not listed, such as a bool, a double or an invalid QVariant, counts as a string.
    default:
        return Type::String;
    }
}

quint32 Registry::storedTypeOf(Type type)
{
    switch (type) {
    case Type::String:
        return RegSz;
    case Type::Dword:
        return RegDword;
    case Type::Binary:
        return RegBinary;
    case Type::MultiString:
        return RegMultiSz;
    default:
        return 0;
    }
}

int Registry::errorCodeOf(Status status, int errorCode)
{
    switch (status) {
    case Status::Ok:
        return 0;
    case Status::KeyMissing:
    case Status::ValueMissing:
        return ErrorFileNotFound;
    case Status::AccessDenied:
        return ErrorAccessDenied;
    case Status::OpenFailed:
    case Status::ReadFailed:
        // A failure that carries no code must not read as success: 0 becomes 1009, while 13 stays
        // 13.
        return errorCode != 0 ? errorCode : ErrorBadDatabase;
    }
    return ErrorBadDatabase;
}

QString Registry::errorText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("The operation completed successfully.");
    case ErrorFileNotFound:
        return QStringLiteral("The system cannot find the file specified.");
    case ErrorAccessDenied:
        return QStringLiteral("Access is denied.");
    case ErrorInvalidData:
        return QStringLiteral("The data is invalid.");
    case ErrorMoreData:
        return QStringLiteral("More data is available.");
    case ErrorNoMoreItems:
        return QStringLiteral("No more data is available.");
    case ErrorBadDatabase:
        return QStringLiteral("The configuration registry database is corrupt.");
    default:
        return QString();
    }
}

namespace {
std::atomic<Registry*> installedRegistry{nullptr};
}

Registry& Registry::current()
{
    // Pairs with the release in install: a thread that sees the pointer also sees the finished
    // object behind it.
    if (Registry* instance = installedRegistry.load(std::memory_order_acquire))
        return *instance;
    static LinuxRegistry system;
    return system;
}

void Registry::install(Registry* instance)
{
    // The pointer is not owned. The instance must live until another one is installed and no
    // reference from current is in use.
    installedRegistry.store(instance, std::memory_order_release);
}
