#include "LinuxRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString KeyMarker = QStringLiteral(".key");
const QString DefaultValueName = QStringLiteral(".default");
const QString StringPrefix = QStringLiteral("sz:");
const QString DwordPrefix = QStringLiteral("dword:");
const QString BinaryPrefix = QStringLiteral("binary:");
const QString MultiPrefix = QStringLiteral("multi:");
const QString RawPrefix = QStringLiteral("raw");
} // namespace

LinuxRegistry::LinuxRegistry(const QString& filePath)
    : m_filePath(filePath)
{
    if (m_filePath.isEmpty())
        m_filePath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                         .filePath(QStringLiteral("registry.ini"));
}

QString LinuxRegistry::groupOf(Root root, const QString& subKey, View view)
{
    static const char* const roots[] = {"-hkcu", "", "-hkcr", "-hku", "-hkcc"};
    QString group = (view == View::Bits64 ? QStringLiteral("64") : QStringLiteral("32"))
        + QLatin1String(roots[int(root)]);
    const QString path = cleanSubKey(subKey).toLower().replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.isEmpty())
        group += QLatin1Char('/') + path;
    return group;
}

QString LinuxRegistry::storedName(const QString& valueName)
{
    return valueName.isEmpty() ? DefaultValueName : valueName;
}

bool LinuxRegistry::groupExists(QSettings& settings, const QString& group) const
{
    settings.beginGroup(group);
    const bool exists = !settings.childKeys().isEmpty() || !settings.childGroups().isEmpty();
    settings.endGroup();
    return exists;
}

Registry::Value LinuxRegistry::read(const QString& keyPath, const QString& valueName, View view) const
{
    return readValue(Root::LocalMachine, normalizedPath(keyPath), valueName, view);
}

QStringList LinuxRegistry::childKeys(const QString& keyPath, View view) const
{
    return subKeys(Root::LocalMachine, normalizedPath(keyPath), view);
}

Registry::Value LinuxRegistry::readValue(Root root, const QString& subKey, const QString& valueName, View view) const
{
    Value value;
    if (!QFileInfo::exists(m_filePath))
        return value;
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        value.status = Status::OpenFailed;
        value.errorCode = int(settings.status());
        return value;
    }
    const QString group = groupOf(root, subKey, view);
    if (!groupExists(settings, group))
        return value;
    settings.beginGroup(group);
    const QString name = storedName(valueName);
    if (!settings.contains(name)) {
        value.status = Status::ValueMissing;
        return value;
    }
    const QVariant stored = settings.value(name);
    value.status = Status::Ok;
    value.type = Type::String;
    value.data = stored;
    if (stored.userType() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text.startsWith(DwordPrefix)) {
            value.type = Type::Dword;
            value.data = text.mid(DwordPrefix.size()).toUInt();
        } else if (text.startsWith(BinaryPrefix)) {
            value.type = Type::Binary;
            value.data = QByteArray::fromHex(text.mid(BinaryPrefix.size()).toLatin1());
        } else if (text.startsWith(MultiPrefix)) {
            value.type = Type::MultiString;
            QStringList strings;
            const QByteArray bytes = QByteArray::fromHex(text.mid(MultiPrefix.size()).toLatin1());
            for (const QByteArray& part : bytes.split('\0'))
                strings.append(QString::fromUtf8(part));
            // Each string ends with its NUL: the last part is what follows the last one.
            strings.removeLast();
            value.data = strings;
        } else if (text.startsWith(RawPrefix) && text.indexOf(QLatin1Char(':')) > RawPrefix.size()) {
            const int colon = text.indexOf(QLatin1Char(':'));
            value.type = Type::Other;
            value.storedType = text.mid(RawPrefix.size(), colon - RawPrefix.size()).toUInt();
            value.data = QByteArray::fromHex(text.mid(colon + 1).toLatin1());
        } else if (text.startsWith(StringPrefix)) {
            value.data = text.mid(StringPrefix.size());
        }
    }
    if (value.storedType == 0)
        value.storedType = storedTypeOf(value.type);
    return value;
}

Registry::Status LinuxRegistry::markKeys(QSettings& settings, Root root, const QString& subKey, View view)
{
    // Every key on the way is marked, so that it keeps existing (and its name)
    // when its values go.
    const QStringList parts = cleanSubKey(subKey).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path = path.isEmpty() ? part : path + QLatin1Char('\\') + part;
        const QString marker = groupOf(root, path, view) + QLatin1Char('/') + KeyMarker;
        if (!settings.contains(marker))
            settings.setValue(marker, part);
    }
    settings.sync();
    return settings.status() == QSettings::NoError ? Status::Ok : Status::AccessDenied;
}

Registry::Status LinuxRegistry::writeValue(Root root, const QString& subKey, const QString& valueName, Type type,
                                           const QVariant& data, View view)
{
    QString text;
    switch (type) {
    case Type::Dword:
        text = DwordPrefix + QString::number(data.toUInt());
        break;
    case Type::Binary:
        text = BinaryPrefix + QString::fromLatin1(data.toByteArray().toHex());
        break;
    case Type::MultiString: {
        QByteArray bytes;
        for (const QString& string : data.toStringList())
            bytes += string.toUtf8() + '\0';
        text = MultiPrefix + QString::fromLatin1(bytes.toHex());
        break;
    }
    default:
        text = StringPrefix + data.toString();
        break;
    }
    return storeText(root, subKey, valueName, text, view);
}

Registry::Status LinuxRegistry::writeRawValue(Root root, const QString& subKey, const QString& valueName,
                                              quint32 storedType, const QByteArray& bytes, View view)
{
    return storeText(root, subKey, valueName,
                     RawPrefix + QString::number(storedType) + QLatin1Char(':') + QString::fromLatin1(bytes.toHex()),
                     view);
}

Registry::Status LinuxRegistry::setKeyOwner(Root root, const QString& subKey, const QString& owner, View view)
{
    Q_UNUSED(owner)
    return keyExists(root, subKey, view) ? Status::Ok : Status::KeyMissing;
}

Registry::Status LinuxRegistry::grantKeyAccess(Root root, const QString& subKey, const QString& trustee, View view)
{
    Q_UNUSED(trustee)
    return keyExists(root, subKey, view) ? Status::Ok : Status::KeyMissing;
}

QString LinuxRegistry::keyOwner(Root, const QString&, View) const
{
    return QString();
}

QStringList LinuxRegistry::keyAccess(Root, const QString&, View) const
{
    return {};
}

Registry::Status LinuxRegistry::storeText(Root root, const QString& subKey, const QString& valueName,
                                          const QString& text, View view)
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setValue(groupOf(root, subKey, view) + QLatin1Char('/') + storedName(valueName), text);
    return markKeys(settings, root, subKey, view);
}

Registry::Status LinuxRegistry::deleteValue(Root root, const QString& subKey, const QString& valueName, View view)
{
    if (!keyExists(root, subKey, view))
        return Status::KeyMissing;
    QSettings settings(m_filePath, QSettings::IniFormat);
    const QString name = groupOf(root, subKey, view) + QLatin1Char('/') + storedName(valueName);
    if (!settings.contains(name))
        return Status::ValueMissing;
    settings.remove(name);
    settings.sync();
    return Status::Ok;
}

bool LinuxRegistry::keyExists(Root root, const QString& subKey, View view) const
{
    if (!QFileInfo::exists(m_filePath))
        return false;
    QSettings settings(m_filePath, QSettings::IniFormat);
    return groupExists(settings, groupOf(root, subKey, view));
}

Registry::Status LinuxRegistry::createKey(Root root, const QString& subKey, View view)
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (cleanSubKey(subKey).isEmpty())
        return Status::Ok;
    return markKeys(settings, root, subKey, view);
}

Registry::Status LinuxRegistry::deleteKeyTree(Root root, const QString& subKey, View view)
{
    if (!keyExists(root, subKey, view))
        return Status::KeyMissing;
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.remove(groupOf(root, subKey, view));
    settings.sync();
    return settings.status() == QSettings::NoError ? Status::Ok : Status::AccessDenied;
}

QStringList LinuxRegistry::subKeys(Root root, const QString& subKey, View view) const
{
    if (!QFileInfo::exists(m_filePath))
        return {};
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(groupOf(root, subKey, view));
    QStringList names;
    for (const QString& child : settings.childGroups())
        names.append(settings.value(child + QLatin1Char('/') + KeyMarker, child).toString());
    return names;
}

QStringList LinuxRegistry::valueNames(Root root, const QString& subKey, View view) const
{
    if (!QFileInfo::exists(m_filePath))
        return {};
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(groupOf(root, subKey, view));
    QStringList names;
    for (const QString& name : settings.childKeys()) {
        if (name != KeyMarker)
            names.append(name == DefaultValueName ? QString() : name);
    }
    return names;
}
