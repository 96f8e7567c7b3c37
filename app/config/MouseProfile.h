#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariantList>
#include <QVariantMap>

// The mouse profile document: the settings of one mouse for one configuration,
// in two forms over one key set. The local profile is patched key by key by the
// mouse configuration manager; the upload form is built in one pass from a full
// read of the mouse. Either form reads back into the flat device write map that
// the data pipeline writes to the mouse.
class MouseProfile
{
public:
    // The upload form of a full-read map. Only reads that succeeded contribute:
    // an entry that carries a "code" is used only when the code is "1", so a
    // failed read never turns into zeros that a later apply writes to the mouse.
    static QJsonObject fromFullRead(const QVariantMap& fullRead);
    // The device write map of a profile in either form.
    static QVariantMap toWriteMap(const QJsonObject& profile);

    // `openXY` (one flag per level, stored as "DPIXYOpen" when given): the levels
    // the user set to independent X/Y, which the mouse does not keep.
    static QJsonObject dpiObject(const QVariantList& dpiX, const QVariantList& dpiY, int curDpiGear, int size,
                                 const QVariantList& openXY = {});
    // A key entry from a device key map {"KeyID", "KeyType", "KeyInfo"}. The
    // parameters of kind 55 are the device's own and only kept in the upload form.
    static QJsonObject keyEntry(const QVariantMap& key, bool keepDeviceOnlyInfo);
    static QJsonObject macroEntry(const QVariantMap& macro);

    // The write-map forms of a key entry, a macro array and a "sensorMode" value.
    static QVariantMap keyMap(const QJsonObject& entry);
    static QVariantList macroList(const QJsonValue& macros);
    // The sensor mode per report-rate index, in index order, as far as it is
    // known: the list ends before the first index whose mode was never stored.
    static QVariantList sensorModeList(const QJsonValue& sensorMode);

    // The fields of a key's parameters for its kind, as in "KeyInfo".
    static QVariantMap keyInfoFields(int keyType, const QJsonObject& keyInfo, bool keepDeviceOnlyInfo);
};
