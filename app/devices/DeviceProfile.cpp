#include "DeviceProfile.h"

#include "Engine.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonParseError>

QString DeviceProfile::resourceRoot()
{
    return QStringLiteral(":/DeviceProfile");
}

QString DeviceProfile::profileFolder()
{
    return QDir(resourceRoot()).filePath(QStringLiteral("Device"));
}

QString DeviceProfile::fileName(const QString& deviceName)
{
    QString name = deviceName;
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return name + QStringLiteral(".json");
}

QString DeviceProfile::resourcePath(const QString& deviceName)
{
    return QDir(profileFolder()).filePath(fileName(deviceName));
}

bool DeviceProfile::load(const QString& deviceName, QJsonObject* profile, QString* parseError)
{
    QJsonParseError error{};
    const QJsonDocument document = Engine::readJsonFile(resourcePath(deviceName), &error);
    if (parseError)
        *parseError = error.error == QJsonParseError::NoError ? QString() : error.errorString();
    const bool ok = !document.isNull() && error.error == QJsonParseError::NoError
        && document.isObject();
    if (profile)
        *profile = ok ? document.object() : QJsonObject();
    return ok;
}

QString DeviceProfile::imageName(const QString& deviceName)
{
    QJsonObject profile;
    if (load(deviceName, &profile)) {
        const QString src = profile.value(QStringLiteral("image")).toObject()
                                .value(QStringLiteral("src")).toString();
        if (!src.isEmpty())
            return src;
    }
    return deviceName;
}

QString DeviceProfile::imageSource(const QString& deviceName)
{
    return QStringLiteral("qrc:/Image/Device/") + imageName(deviceName) + QStringLiteral(".png");
}

QString DeviceProfile::productSeries(const QString& deviceName)
{
    QJsonObject profile;
    load(deviceName, &profile);
    return profile.value(QStringLiteral("productSeries")).toString();
}

int DeviceProfile::configType(const QString& deviceName)
{
    QJsonObject profile;
    load(deviceName, &profile);
    return profile.value(QStringLiteral("configType")).toInt();
}
