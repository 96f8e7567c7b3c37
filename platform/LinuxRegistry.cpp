#include "LinuxRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

LinuxRegistry::LinuxRegistry(const QString& filePath)
    : m_filePath(filePath)
{
    if (m_filePath.isEmpty())
        m_filePath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                         .filePath(QStringLiteral("registry.ini"));
}

QString LinuxRegistry::groupOf(const QString& keyPath, View view) const
{
    const QString prefix = view == View::Bits64 ? QStringLiteral("64") : QStringLiteral("32");
    // The registry ignores case in key names; the file keeps them in lower case.
    return prefix + QLatin1Char('/') + normalizedPath(keyPath).toLower().replace(QLatin1Char('\\'), QLatin1Char('/'));
}

Registry::Value LinuxRegistry::read(const QString& keyPath, const QString& valueName, View view) const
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
    settings.beginGroup(groupOf(keyPath, view));
    if (settings.childKeys().isEmpty() && settings.childGroups().isEmpty())
        return value;
    if (!settings.contains(valueName)) {
        value.status = Status::ValueMissing;
        return value;
    }
    value.status = Status::Ok;
    value.data = settings.value(valueName);
    return value;
}

QStringList LinuxRegistry::childKeys(const QString& keyPath, View view) const
{
    if (!QFileInfo::exists(m_filePath))
        return {};
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(groupOf(keyPath, view));
    return settings.childGroups();
}
