#pragma once

#include <QJsonObject>
#include <QString>

// The built-in, read-only profile of one model: how the GUI draws and describes
// it. Profiles live in the resources as ":/DeviceProfile/Device/<name>.json",
// the model name with every blank replaced by "-". A model without a profile
// still works: readers get an empty object and the defaults below.
class DeviceProfile
{
public:
    static QString resourceRoot();       // ":/DeviceProfile"
    static QString profileFolder();      // ":/DeviceProfile/Device"
    static QString fileName(const QString& deviceName);
    static QString resourcePath(const QString& deviceName);

    // The profile document; false (and an empty object) when the resource is
    // missing, does not parse or is not an object. parseError receives the
    // parser's text when the file was there but did not parse.
    static bool load(const QString& deviceName, QJsonObject* profile,
                     QString* parseError = nullptr);

    // The base name of the model's pictures: "image"/"src", or the model name
    // itself when the profile or the member is missing.
    static QString imageName(const QString& deviceName);
    // "qrc:/Image/Device/<src>.png".
    static QString imageSource(const QString& deviceName);
    // "productSeries" (empty when missing) and "configType" (0 when missing).
    static QString productSeries(const QString& deviceName);
    static int configType(const QString& deviceName);
};
