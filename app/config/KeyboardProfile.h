#pragma once

#include <QJsonObject>
#include <QLatin1String>
#include <QString>
#include <QVariantMap>
#include <QVector>

// The keyboard profile document: the settings of one keyboard for one onboard
// configuration, as one JSON object of setting groups. Two writers fill it in
// their own forms: the pages' saves patch one group at a time, and a full read
// of the keyboard becomes a whole document for the cloud. Two readers turn it
// back into the keyboard's device data map: one group at a time, or the whole
// document for the pipeline's keyboard write.
class KeyboardProfile
{
public:
    // The entry under which a per-key custom effect hands its colours to the
    // keyboard's custom effect update.
    static const QLatin1String SolidInfoListEntry;

    // A whole document from a full read of the keyboard (the cloud upload copy).
    static QJsonObject fromFullRead(const QVariantMap& dataMap);
    // Patches the group named by key with the values a page just wrote to the
    // keyboard, then stamps the device name and chip type.
    static void patchGroup(const QString& key, const QVariantMap& data, QJsonObject& profile,
                           const QString& deviceName, int chipType);
    // One page save: its group key and values.
    struct GroupSave
    {
        QString key;
        QVariantMap data;
    };
    // The saves of one user action in their order, as patchGroup one after the
    // other would leave the document; a run of saves of one per-key travel group
    // (one per selected key) patches that group's array once.
    static void patchGroups(const QVector<GroupSave>& saves, QJsonObject& profile, const QString& deviceName,
                            int chipType);
    // One group of a document in the device data map form; nothing for a key that
    // names no group or an empty document.
    static void readGroup(const QString& key, QVariantMap& result, const QJsonObject& profile);
    // The whole document as the device data map the keyboard write takes.
    static QVariantMap toDeviceData(const QJsonObject& profile);
};
